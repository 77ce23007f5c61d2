// The dry run of a batch: the run's own checks, then every selected entry of
// the file list taken as the run would take it (skipped with the run's
// message, or loaded and converted in memory), with what each file would
// become. Nothing is backed up, written or extracted.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/BatchRun.h"
#include "conversion/ConvSettings.h"
#include "conversion/DrawingLoad.h"
#include "conversion/DryRun.h"

struct TDryRunEntry {
  std::u16string Caption;
  std::u16string Source, Destination;
  // A file of the destination name exists: the run would copy it to Backup
  // (never over a backup it made before in the run) and then replace it.
  bool ReplacesExisting = false;
  std::u16string Backup;
  // Why the run would skip the entry, or why it would give no output.
  TProblem Problem;
  TDryRun Run;  // when it would convert

  TFileResult Result() const { return ResultOf(Problem.Kind); }
  bool Skipped() const { return Result() == TFileResult::Skipped; }
  bool WouldConvert() const { return !Problem; }
  // The run's message for a skipped entry.
  std::u16string Message() const { return EntryMessage(Problem.Kind, Caption); }
};

// What the run would do with the entry, in the window's words: "対象外",
// the problem, or "変換（12 個変更＋保存時の変更）".
std::u16string DryRunStatus(const TDryRunEntry& E);
// Whether the file meets the settings, for the files the run would convert:
// "基準どおり", or "基準外: 12" with the pens and pen-table entries that
// would change; empty for the others.
std::u16string CheckVerdict(const TDryRunEntry& E);
// The verdict for a number of differences from the settings.
std::u16string VerdictText(std::int64_t Differences);

// Entries counted by what would become of them, and their pen changes.
struct TDryRunTotals {
  int Convert = 0, Failed = 0, Skipped = 0;
  TTransitionTally Transitions;
  TSaveChangesTotal Changes;  // of the files that would convert

  void Add(const TDryRunEntry& E);
  // Entries the run would hand to the conversion, as its final count.
  int Counted() const { return Convert + Failed; }
};

struct TDryRunBatch {
  bool Started = false;  // false when the run's checks refuse it
  std::vector<TDryRunEntry> Entries;
  TDryRunTotals Total;
};

class TBatchDryRun {
 public:
  // The run's messages go to Host, as a real run shows them; so do its
  // progress and stop requests.
  TBatchDryRun(const TConvSettings& Settings, TBatchRunHost& Host);

  // EntryDone is called after each selected entry, with the loader that
  // still holds the file (converted in memory) when it loaded. With
  // DestWouldBeMade the destination folder does not exist yet and a run of
  // a tree would make it: only the settings are checked.
  using TEntryDone = std::function<void(const TDryRunEntry&, const TDrawingLoader&)>;
  TDryRunBatch Run(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                   std::span<const TBatchEntry> Entries, const TEntryDone& EntryDone = {},
                   bool DestWouldBeMade = false);
  // The same look at each entry without a destination: whether each file
  // meets the settings (TDryRun::MeetsSettings). Only the settings are
  // checked; entries have no destination and no backup.
  TDryRunBatch Check(std::u16string_view SourceFolder, std::span<const TBatchEntry> Entries,
                     const TEntryDone& EntryDone = {});

 private:
  // The entries the run takes, each looked at; DestFolder empty for none.
  TDryRunBatch LookAtAll(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                         std::span<const TBatchEntry> Entries, const TEntryDone& EntryDone);
  // Backups holds the backups the run would have made before the entry.
  TDryRunEntry LookAt(std::u16string_view SourceFolder, std::u16string_view DestFolder, std::u16string_view Caption,
                      TBackupNames& Backups);

  TConvSettings Settings_;
  TBatchRunHost& Host_;
  TDrawingLoader Loader_;
};
