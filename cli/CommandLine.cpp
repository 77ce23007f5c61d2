#include "cli/CommandLine.h"

#include <clocale>
#include <exception>
#include <iostream>
#include <string>

#include "documents/jwwtype.h"
#include "packaging/Version.h"
#include "support/ProcessMemory.h"

namespace {

// As sysexits.h's EX_SOFTWARE.
constexpr int kExitInternal = 70;

}  // namespace

int RunCommandLine(int argc, char** argv, const std::function<void(CLI::App&, int&)>& AddCommands) {
  std::setlocale(LC_ALL, "");
  KeepLargeBlocksMapped();
  JwwTypeInit();
  CLI::App App{"Lintorra: bulk pen conversion of Jw_cad drawings", "lintorra-cli"};
  App.set_version_flag("--version", std::string("lintorra-cli ") + kLintorraVersion);
  App.require_subcommand(1);
  int ExitCode = 0;
  AddCommands(App, ExitCode);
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
