// lintorra-cli check: whether drawings meet an office's settings, that is
// whether converting them would change no pen and no pen-table entry. For a
// build or archive step: exits 0 when every file meets them, 1 when some
// file does not, 2 when the settings cannot be used, 3 when a file cannot
// be read.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SettingsInput.h"
#include "cli/SourcePaths.h"
#include "conversion/BatchDryRun.h"
#include "report/DryRunReport.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitDiffers = 1;
constexpr int kExitUnreadable = 3;

struct CheckOptions {
  std::string Settings;
  std::vector<std::string> Paths;
  bool Json = false;
  bool Recursive = false;
};

// No window to show the run's messages in: they go to standard error.
class CheckHost : public TBatchRunHost {
 public:
  void ShowMessage(std::u16string_view Text) override { std::cerr << TerminalText(Text) << "\n"; }
  void ShowConfirmation(std::u16string_view Text) override { ShowMessage(Text); }
  void Beep() override {}
  void FocusDestinationButton() override {}
  void SetStatusText(std::u16string_view) override {}
  void FileDone(const TFileOutcome&) override {}
};

int RunCheck(const CheckOptions& O) {
  const std::optional<TConvSettings> Settings = ReadSettings(O.Settings, std::nullopt);
  if (!Settings) return kExitBadSettings;
  if (Settings->RefusesConversion()) {
    std::cerr << "lintorra-cli: " << O.Settings << ": the combination mode has no row ticked\n";
    return kExitBadSettings;
  }
  std::vector<fs::path> Paths;
  const bool FoldersRead = DrawingPaths(O.Paths, O.Recursive, Paths);
  CheckHost Host;
  TBatchDryRun Look(*Settings, Host);
  std::vector<TDryRunEntry> Entries;
  for (const fs::path& P : Paths) {
    const TBatchEntry Entry{FromPath(P.filename()), true};
    TDryRunBatch One = Look.Check(FromPath(P.parent_path()), std::span(&Entry, 1));
    for (TDryRunEntry& E : One.Entries) {
      E.Caption = FromPath(P);
      Entries.push_back(std::move(E));
    }
  }
  const TCheckCounts Counts = PrintCheck(Entries, O.Json);
  if (Counts.Unreadable > 0 || !FoldersRead) return kExitUnreadable;
  return Counts.Differ > 0 ? kExitDiffers : 0;
}

}  // namespace

void AddCheckCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<CheckOptions>();
  CLI::App* Cmd = App.add_subcommand(
      "check",
      "Check whether JWW/JWS files meet the settings: converting them would change no pen and no pen-table "
      "entry; exits 0 when every file meets them, 1 when some file does not, 2 when the settings cannot be used, "
      "3 when a file cannot be read");
  Cmd->add_option("--settings", O->Settings, "Settings file (*.set) or INI file (*.ini)")->required();
  Cmd->add_option("SOURCE", O->Paths, "Files, or folders whose .jww and .jws files are checked")->required();
  Cmd->add_flag("--json", O->Json, "Print one JSON document, each file as convert --dry-run --json gives it");
  Cmd->add_flag("--recursive", O->Recursive, "Also check the files of subfolders");
  Cmd->callback([O, &ExitCode] { ExitCode = RunCheck(*O); });
}
