// lintorra-cli: the command-line face of the core, for scripting and
// inspection.
#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
  return RunCommandLine(argc, argv, [](CLI::App& App, int& ExitCode) {
    AddInfoCommand(App, ExitCode);
    AddResaveCommand(App, ExitCode);
    AddConvertCommand(App, ExitCode);
#if LINTORRA_RENDER
    AddRenderHandOver(App, ExitCode);
#endif
    AddPensCommand(App, ExitCode);
    AddCheckCommand(App, ExitCode);
    AddSettingsCommand(App, ExitCode);
  });
}
