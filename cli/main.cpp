// lintorra-cli: the command-line face of the core, for scripting and
// inspection.
#include <clocale>
#include <exception>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "documents/jwwtype.h"
#include "packaging/Version.h"

namespace {

// As sysexits.h's EX_SOFTWARE.
constexpr int kExitInternal = 70;

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  JwwTypeInit();
  CLI::App App{"Lintorra: bulk pen conversion of Jw_cad drawings", "lintorra-cli"};
  App.set_version_flag("--version", std::string("lintorra-cli ") + kLintorraVersion);
  App.require_subcommand(1);
  int ExitCode = 0;
  AddInfoCommand(App, ExitCode);
  AddResaveCommand(App, ExitCode);
  AddConvertCommand(App, ExitCode);
#if LINTORRA_RENDER
  AddRenderCommand(App, ExitCode);
#endif
  AddPensCommand(App, ExitCode);
  AddCheckCommand(App, ExitCode);
  AddSettingsCommand(App, ExitCode);
  try {
    CLI11_PARSE(App, argc, argv);
  } catch (const std::exception& E) {
    // A failure no command foresaw (memory running out in the middle of a
    // file) ends the program as a failure, named, never as an abort.
    std::cerr << "lintorra-cli: " << E.what() << "\n";
    return kExitInternal;
  }
  return ExitCode;
}
