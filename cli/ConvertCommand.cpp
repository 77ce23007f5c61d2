// lintorra-cli convert: the batch run of the convert button, with the
// settings from an INI or settings file. Progress and the final count go to
// standard output, the run's messages and the reason of each file that was
// not converted to standard error; with --json standard output holds one
// object per file and a summary instead.
#include <algorithm>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/Commands.h"
#include "cli/SettingsInput.h"
#include "cli/WorkFolder.h"
#include "conversion/BatchDryRun.h"
#include "conversion/BatchRun.h"
#include "conversion/DrawingLoad.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/TreeRun.h"
#include "report/DryRunReport.h"
#include "report/PenReport.h"
#include "report/RunReport.h"
#include "support/Func_2.h"

namespace {

// Exit codes besides 0 (the run went through and converted every selected
// file).
constexpr int kExitRefused = 1;       // a folder check or the settings refused the run
constexpr int kExitNotConverted = 3;  // the run went through, but a selected file was not converted

constexpr std::u16string_view kMsgSourceMissing = u"参照フォルダが存在しません。";

int DefaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

struct ConvertOptions {
  std::string Settings;
  std::optional<std::string> Mode;
  std::string Source, Destination;
  std::vector<std::string> Names;
  bool DryRun = false;
  bool Json = false;
  bool NoVerify = false;
  bool Recursive = false;
  int Jobs = DefaultJobs();
};

void PrintMessage(std::u16string_view Text) { std::cerr << TerminalText(Text) << "\n"; }

std::string JsonLine(const nlohmann::ordered_json& J) {
  return J.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

class ConsoleHost : public TBatchRunHost {
 public:
  explicit ConsoleHost(bool Json) : Json_(Json) {}

  void ShowMessage(std::u16string_view Text) override { PrintMessage(Text); }
  void ShowConfirmation(std::u16string_view Text) override { PrintMessage(Text); }
  // No button to focus and nothing to beep for: the message says it all.
  void Beep() override {}
  void FocusDestinationButton() override {}
  // Progress and the count, unless standard output carries JSON.
  void SetStatusText(std::u16string_view Text) override {
    if (!Text.empty() && !Json_) std::cout << TerminalText(Text) << std::endl;
  }
  // Every file that was not converted is named with its reason.
  void FileDone(const TFileOutcome& O) override {
    if (const std::u16string Message = EntryMessage(O); !Message.empty()) PrintMessage(Message);
    if (O.Result() == TFileResult::Failed)
      std::cerr << "lintorra-cli: " << ToUtf8(O.Source) << ": " << EnglishReason(O) << "\n";
    if (Json_) std::cout << JsonLine(FileOutcomeJson(O)) << std::endl;
  }

  static nlohmann::ordered_json Summary(const TBatchOutcome& Outcome) {
    TSaveChangesTotal Changes;
    for (const TFileOutcome& O : Outcome.Files)
      if (O.Result() == TFileResult::Converted) Changes.Add(O.Changes);
    return {{"files", Outcome.Files.size()},
            {"converted", Outcome.Count(TFileResult::Converted)},
            {"failed", Outcome.Count(TFileResult::Failed)},
            {"skipped", Outcome.Count(TFileResult::Skipped)},
            {"changes", ChangesTotalJson(Changes)}};
  }

 private:
  bool Json_;
};

// One loader per worker, each extracting its images into a folder of its
// own inside the working folder.
class WorkerLoaders {
 public:
  WorkerLoaders(const std::u16string& WorkFolder, int Jobs) {
    // Without a working folder there is nowhere to make theirs.
    if (WorkFolder.empty()) return;
    for (int I = 0; I < Jobs; ++I) {
      const std::u16string Folder =
          Jobs == 1 ? WorkFolder : WithTrailingDelim(PathJoin(WorkFolder, u"job" + IntToText(I + 1)));
      if (!FolderCreate(Folder)) return;
      Owned_.push_back(std::make_unique<TDrawingLoader>(Folder));
      Loaders_.push_back(Owned_.back().get());
    }
  }
  bool Ok(int Jobs) const { return static_cast<int>(Loaders_.size()) == Jobs; }
  std::span<TDrawingLoader* const> All() const { return Loaders_; }

 private:
  std::vector<std::unique_ptr<TDrawingLoader>> Owned_;
  std::vector<TDrawingLoader*> Loaders_;
};

// Names each folder of a tree whose destination could not be made.
void ReportFoldersNotMade(const std::u16string& Destination, const std::vector<std::u16string>& Folders,
                          const char* Verb) {
  for (const std::u16string& Relative : Folders)
    std::cerr << "lintorra-cli: cannot make the folder " << ToUtf8(PathJoin(Destination, Relative))
              << " (or it is not a folder of its own); its files " << Verb << "\n";
}

int RunConversion(const ConvertOptions& O, TConvSettings& Settings, const std::u16string& Source,
                  const std::u16string& Destination, const std::vector<TTreeFolder>& Folders) {
  // Without a working folder the bound images of the drawings would be lost.
  TempWorkFolder Work;
  const WorkerLoaders Loaders(Work.Path(), O.Jobs);
  if (!Work.Ok() || !Loaders.Ok(O.Jobs)) {
    std::cerr << "lintorra-cli: cannot create a working folder\n";
    return kExitRefused;
  }
  ConsoleHost Host(O.Json);
  const TSaveCheck Check = O.NoVerify ? TSaveCheck::None : TSaveCheck::ReadBack;
  TBatchRun Run(Settings, Loaders.All(), Host, Check);
  const TTreeOutcome Outcome = RunTree(Run, Source, Destination, Folders);
  if (!Outcome.Started) return kExitRefused;
  ReportFoldersNotMade(Destination, Outcome.FoldersNotMade, "were not converted");
  const bool AllRan = Outcome.FoldersNotMade.empty() && Outcome.FoldersRefused == 0;
  if (O.Json) std::cout << JsonLine(ConsoleHost::Summary(Outcome)) << std::endl;
  else if (O.Recursive)
    std::cout << "in all: " << Outcome.Converted() << " converted, " << Outcome.NotConverted() << " not converted"
              << std::endl;
  return Outcome.NotConverted() > 0 || !AllRan ? kExitNotConverted : 0;
}

int RunConvert(const ConvertOptions& O) {
  std::optional<TConvSettings> Settings = ReadSettings(O.Settings, O.Mode);
  if (!Settings) return kExitBadSettings;
  if (const std::u16string_view Notice = VerRaiseNotice(Settings->VerRaise); !Notice.empty()) PrintMessage(Notice);

  const std::u16string Source = FromNativeName(O.Source);
  if (!IsFolder(Source)) {
    PrintMessage(kMsgSourceMissing);
    return kExitRefused;
  }
  std::vector<TBatchEntry> Entries;
  for (const std::string& Name : O.Names) Entries.push_back({FromNativeName(Name), true});
  if (O.Names.empty()) Entries = FolderEntries(Source);
  const std::u16string Destination = FromNativeName(O.Destination);
  // A tree converted into itself would convert its own output.
  if (O.Recursive && TreesOverlap(Source, Destination)) {
    std::cerr << "lintorra-cli: with --recursive, DEST_DIR must neither lie inside SOURCE_DIR nor hold it\n";
    return kExitRefused;
  }
  const std::vector<TTreeFolder> Folders =
      O.Recursive ? TreeFolders(Source, Destination, std::move(Entries)) : std::vector<TTreeFolder>{{u"", Entries}};
  if (O.DryRun) {
    // No working folder either: the dry run extracts no image.
    ConsoleHost Host(O.Json);
    TBatchDryRun DryRun(*Settings, Host);
    const TTreeDryRun Batch = DryRunTree(DryRun, Source, Destination, Folders);
    if (!Batch.Started) return kExitRefused;
    ReportFoldersNotMade(Destination, Batch.FoldersNotMade, "would not be converted");
    PrintDryRun(Batch, *Settings, O.Json);
    return 0;
  }

  return RunConversion(O, *Settings, Source, Destination, Folders);
}

}  // namespace

void AddConvertCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<ConvertOptions>();
  CLI::App* Cmd = App.add_subcommand(
      "convert",
      "Convert the pens of JWW/JWS files from SOURCE_DIR into DEST_DIR, backing up replaced files as .BAK; "
      "exits 1 when the folders or the settings refuse the run, 2 when the settings file cannot be used, "
      "3 when a selected file was not converted");
  Cmd->add_option("--settings", O->Settings, "Settings file (*.set) or INI file (*.ini)")->required();
  Cmd->add_option("--mode", O->Mode, "Conversion mode (default: the one the settings store)")
      ->check(CLI::IsMember({"individual", "combination"}));
  Cmd->add_option("SOURCE_DIR", O->Source, "Folder of the files to convert")->required();
  Cmd->add_option("DEST_DIR", O->Destination, "Folder the converted files are saved in")->required();
  auto* Names = Cmd->add_option("NAME", O->Names, "File names in SOURCE_DIR (default: every file, in name order)");
  auto* DryRun =
      Cmd->add_flag("--dry-run", O->DryRun, "Only show what the run would do to each file and its pens; write nothing");
  Cmd->add_flag("--json", O->Json,
                "One JSON object per file and line (source, destination, result, reason, backup), then the counts; "
                "with --dry-run one JSON document");
  Cmd->add_flag("--no-verify", O->NoVerify, "Do not read each saved file back to check that it reads the same")
      ->excludes(DryRun);
  Cmd->add_option("--jobs", O->Jobs, "Files converted side by side (default: the number of cores)")
      ->check(CLI::Range(1, 64))
      ->excludes(DryRun);
  Cmd->add_flag("--recursive", O->Recursive,
                "Also convert the files of every subfolder into the same subfolder of DEST_DIR (made as needed); "
                "links to folders are not followed")
      ->excludes(Names);
  Cmd->callback([O, &ExitCode] { ExitCode = RunConvert(*O); });
}
