// What lintorra-cli and its renderer run: the command line with the given
// subcommands, one of which must be named.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

// The exit code of the subcommand that ran, or of a line it could not parse.
int RunCommandLine(int argc, char** argv, const std::function<void(CLI::App&, int&)>& AddCommands);
