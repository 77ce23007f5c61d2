// lintorra-cli render: handed over whole to lintorra-render, which parses
// it, prints its help and exits as if lintorra-cli had drawn.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "packaging/InstallLayout.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitFailed = 1;  // as render's own: the picture could not be made

// Beside this program in the build tree; in the package's folder of helpers
// when installed. Never one of the working folder's: empty when this
// program's own folder is unknown.
fs::path RendererPath() {
  std::error_code E;
  const fs::path Self = fs::read_symlink("/proc/self/exe", E);
  if (E || !Self.is_absolute()) return {};
  const fs::path Folder = Self.parent_path();
  const fs::path Beside = Folder / "lintorra-render";
  return ::access(Beside.c_str(), X_OK) == 0 ? Beside : (Folder / kInstalledRenderer).lexically_normal();
}

int HandOver(const std::vector<std::string>& Args) {
  const fs::path Renderer = RendererPath();
  std::vector<std::string> Line{"lintorra-cli", "render"};
  Line.insert(Line.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (std::string& A : Line) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  ::execv(Renderer.c_str(), Argv.data());
  const int Error = errno;
  std::cerr << "lintorra-cli: render: cannot start " << (Renderer.empty() ? "lintorra-render" : Renderer.string())
            << ": " << std::strerror(Error) << "\n";
  return kExitFailed;
}

}  // namespace

void AddRenderHandOver(CLI::App& App, int& ExitCode) {
  CLI::App* Cmd = App.add_subcommand("render", kRenderDescription);
  // Everything after `render`, --help included, is the renderer's to read.
  Cmd->set_help_flag();
  Cmd->prefix_command();
  Cmd->callback([Cmd, &ExitCode] { ExitCode = HandOver(Cmd->remaining()); });
}
