// The subcommands of lintorra-cli. Each registers itself on the application
// and sets exitCode when it runs.
#pragma once

#include <CLI/CLI.hpp>

void AddInfoCommand(CLI::App& App, int& ExitCode);
void AddResaveCommand(CLI::App& App, int& ExitCode);
void AddConvertCommand(CLI::App& App, int& ExitCode);
// Drawing needs Qt: lintorra-render draws (AddRenderCommand), and
// lintorra-cli hands its render subcommand over to it (AddRenderHandOver),
// so that no other command loads Qt. The WebAssembly build has neither.
void AddRenderCommand(CLI::App& App, int& ExitCode);
void AddRenderHandOver(CLI::App& App, int& ExitCode);
inline constexpr char kRenderDescription[] =
    "Draw a JWW drawing or JWS figure into OUT (.png, .svg or .pdf), as it is or as a conversion with --settings "
    "would write it. A PDF is one page at 1:1: the drawing's sheet when its ink fits the sheet; for a figure or "
    "a drawing that leaves its sheet, the smallest of A4 to A0 that holds its ink, or a page of its extents "
    "when none does. Exits 1 when the file does not load or the picture cannot be written, 2 when the settings "
    "file cannot be used";
void AddPensCommand(CLI::App& App, int& ExitCode);
void AddCheckCommand(CLI::App& App, int& ExitCode);
void AddSettingsCommand(CLI::App& App, int& ExitCode);
