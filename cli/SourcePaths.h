// The drawings that subcommands taking files or folders read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Each argument that names a folder gives its .jww and .jws files (with
// Recursive those of its subfolders too, as a tree run takes them); any
// other argument is taken as a file. False, with the folder named on
// standard error, when a folder cannot be read whole.
bool DrawingPaths(const std::vector<std::string>& Args, bool Recursive, std::vector<std::filesystem::path>& Paths);
