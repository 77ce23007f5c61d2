/*
 * Walks a batch's selected entries as a real run would, but only loads and converts each drawing
 * in memory, recording per entry its paths, backup name, problem and dry-run result, and adding
 * them to the totals. Run applies the run's start checks first, or only the settings check when
 * the destination would be made; Check applies only the settings check and gives entries no
 * destination. Both go through LookAtAll, which reuses one loader, hands it to the caller's
 * callback and clears it before the next entry. The status and verdict texts put an entry into the
 * window's wording.
 */
#include "conversion/BatchDryRun.h"

#include "support/Func_2.h"

void TDryRunTotals::Add(const TDryRunEntry& E) {
  switch (E.Result()) {
    case TFileResult::Converted:
      ++Convert;
      // Save changes are totalled only for files that would convert.
      Changes.Add(E.Run.Changes);
      break;
    case TFileResult::Failed: ++Failed; break;
    case TFileResult::Skipped: ++Skipped; break;
  }
  // Transitions are added for every entry; one that would not convert has its Run left empty or
  // reset.
  Transitions.Add(E.Run.Transitions);
}

TBatchDryRun::TBatchDryRun(const TConvSettings& Settings, TBatchRunHost& Host) : Settings_(Settings), Host_(Host) {}

TDryRunBatch TBatchDryRun::Run(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                               std::span<const TBatchEntry> Entries, const TEntryDone& EntryDone,
                               bool DestWouldBeMade) {
  const bool Accepted = DestWouldBeMade
                            ? CheckRunSettings(Settings_, Host_)
                            : CheckRunStart(Settings_, Host_, SourceFolder, DestFolder, TWriteCheck::AskOnly);
  // A refusal gives an empty batch whose Started is false.
  if (!Accepted) return {};
  return LookAtAll(SourceFolder, DestFolder, Entries, EntryDone);
}

TDryRunBatch TBatchDryRun::Check(std::u16string_view SourceFolder, std::span<const TBatchEntry> Entries,
                                 const TEntryDone& EntryDone) {
  if (!CheckRunSettings(Settings_, Host_)) return {};
  return LookAtAll(SourceFolder, u"", Entries, EntryDone);
}

TDryRunBatch TBatchDryRun::LookAtAll(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                                     std::span<const TBatchEntry> Entries, const TEntryDone& EntryDone) {
  TDryRunBatch Batch;
  Batch.Started = true;
  TBackupNames Backups;
  ForEachSelectedEntry(Host_, Entries, [&](const TBatchEntry& E) {
    // Backups spans the whole batch, so two entries with the same destination get distinct backup
    // names, as in a real run.
    TDryRunEntry& Entry = Batch.Entries.emplace_back(LookAt(SourceFolder, DestFolder, E.Caption, Backups));
    if (Entry.Skipped()) Host_.ShowMessage(Entry.Message());
    Batch.Total.Add(Entry);
    if (EntryDone) EntryDone(Entry, Loader_);
    // The callback has seen the loaded drawing; clearing here leaves the loader empty before the
    // next entry.
    Loader_.Clear();
  });
  return Batch;
}

TDryRunEntry TBatchDryRun::LookAt(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                                  std::u16string_view Caption, TBackupNames& Backups) {
  TDryRunEntry Entry;
  Entry.Caption = Caption;
  // A rejected name returns before any path is set, so Source and Destination stay empty.
  if ((Entry.Problem = CheckEntry(Caption))) return Entry;
  Entry.Source = PathJoin(SourceFolder, Caption);
  if (!DestFolder.empty()) Entry.Destination = PathJoin(DestFolder, Caption);
  Entry.ReplacesExisting = !DestFolder.empty() && FileMayExist(Entry.Destination);
  if (Entry.ReplacesExisting) {
    Entry.Backup = Backups.For(Entry.Destination);
    // Recorded as made although nothing is copied, so a later entry with the same destination is
    // given the next name.
    Backups.Made(Entry.Backup);
  }
  Entry.Problem = Loader_.Load(Entry.Source);
  if (!Entry.Problem) {
    // The run's checks have refused a combination without rows already.
    Entry.Problem = Loader_.Visit([&](auto& Doc) { return DryRunOf(Doc, Settings_, Entry.Run); });
    // A failed conversion keeps no partial result to be tallied.
    if (Entry.Problem) Entry.Run = {};
  }
  return Entry;
}

std::u16string CheckVerdict(const TDryRunEntry& E) {
  if (!E.WouldConvert()) return {};
  return VerdictText(E.Run.Differences());
}

std::u16string VerdictText(std::int64_t Differences) {
  // For example, 0 gives "基準どおり" and 12 gives "基準外: 12".
  return Differences == 0 ? u"基準どおり" : u"基準外: " + IntToText(Differences);
}

std::u16string DryRunStatus(const TDryRunEntry& E) {
  if (E.Skipped()) return u"対象外";
  if (!E.WouldConvert()) return ProblemCaption(E.Problem.Kind);
  const std::int64_t N = E.Run.Transitions.Records();
  const std::u16string Pens = N == 0 ? u"ペンの変更なし" : IntToText(N) + u" 個変更";
  // For example, 12 records with other save changes give "変換（12 個変更＋保存時の変更）"; none with only pen
  // changes gives "変換（変更なし）".
  if (!E.Run.Changes.OnlyPens()) return u"変換（" + Pens + u"＋保存時の変更）";
  return N == 0 ? u"変換（変更なし）" : u"変換（" + Pens + u"）";
}
