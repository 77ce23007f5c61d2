/*
 * Carries out a batch conversion from a source folder into a destination folder and supplies the
 * messages and status texts the run shows. Before any file, CheckRunStart refuses an empty,
 * missing, unwritable or same-as-source destination, and settings that refuse conversion, each
 * with a message to the host. Each selected entry is then checked by name, an existing destination
 * file is copied to a backup name unique in the run, and the file is converted either record by
 * record or through a loaded document. ConvertEntries hands conversions to a worker pool with one
 * loader per worker and reports the results to the host strictly in list order.
 */
#include "conversion/BatchRun.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "conversion/DrawingLoad.h"
#include "support/FileIo.h"
#include "support/Func_2.h"
#include "support/WorkerPool.h"

namespace {

constexpr std::u16string_view kExtJww = u".jww";
constexpr std::u16string_view kExtJws = u".jws";
constexpr std::u16string_view kExtBackup = u".BAK";

// Both name one existing directory, however they are spelled (a trailing
// separator, "." components, a link).
bool SameDirectory(std::u16string_view A, std::u16string_view B) {
  // An empty path never matches, so an empty source is not taken as the destination.
  if (A.empty() || B.empty()) return false;
  std::error_code Ec;
  const bool Same = std::filesystem::equivalent(ToPath(A), ToPath(B), Ec);
  // An error, for example when either folder does not exist, counts as different.
  return Same && !Ec;
}

std::u16string MessageNaming(std::u16string_view First, std::u16string_view Caption) {
  std::u16string M(First);
  // The message, then a line naming the file, for example "…。\r\nファイル名：a.jww".
  M.append(u"。\r\nファイル名：").append(Caption);
  return M;
}

void Refuse(TBatchRunHost& Host, std::u16string_view Message) {
  Host.ShowMessage(Message);
  Host.FocusDestinationButton();
}

bool CheckFolders(TBatchRunHost& Host, std::u16string_view SourceFolder, std::u16string_view DestFolder,
                  TWriteCheck WriteCheck) {
  // The checks run in a fixed order and stop at the first failure, so the user sees only one
  // message.
  if (DestFolder.empty()) {
    Refuse(Host, kMsgNoDestination);
    return false;
  }
  if (!IsFolder(DestFolder)) {
    Refuse(Host, kMsgDestinationMissing);
    return false;
  }
  // Converting into the source folder would replace the source drawings, so
  // the same directory under another spelling is refused too.
  if (TextUpper(SourceFolder) == TextUpper(DestFolder) || SameDirectory(SourceFolder, DestFolder)) {
    Refuse(Host, kMsgSameFolder);
    return false;
  }
  // A nonzero result is an errno value, put into words by strerror.
  if (const int Error = FolderWriteError(DestFolder, WriteCheck)) {
    Refuse(Host, DestinationNotWritableMessage(Error));
    return false;
  }
  return true;
}

int SelectedCount(std::span<const TBatchEntry> Entries) {
  return static_cast<int>(
      std::count_if(Entries.begin(), Entries.end(), [](const TBatchEntry& E) { return E.Selected; }));
}

}  // namespace

std::u16string EntryMessage(TFileProblem Problem, std::u16string_view Caption) {
  switch (Problem) {
    case TFileProblem::NotDrawing:
      // For example, "plan.dxf" gets the unsupported message with a further line "拡張子：.dxf".
      return MessageNaming(kUnsupportedExtension, Caption) + u"\r\n　　拡張子：" + FileExtLower(Caption);
    case TFileProblem::NotAFileName: return MessageNaming(kNotAFileName, Caption);
    case TFileProblem::BackupFailed: return MessageNaming(kBackupFailed, Caption);
    // Other problems have no message here and give an empty text.
    default: return {};
  }
}

std::u16string DestinationNotWritableMessage(int Errno) {
  return u"保存先フォルダに書き込めません（" + FromUtf8(std::strerror(Errno)) + u"）。";
}

std::u16string ConvertingStatus(std::u16string_view Source, std::u16string_view Destination) {
  std::u16string M = u"ファイル「";
  M.append(Source).append(u"」→「").append(Destination).append(u"」変換中です。");
  return M;
}

std::u16string ConvertedCountStatus(int Converted, int NotConverted) {
  std::u16string S = IntToText(Converted) + std::u16string(kStatusConvertedSuffix);
  // For example, 10 and 2 give "10", the suffix, then "（2個のファイルは変換できませんでした）"; 0 adds nothing.
  if (NotConverted > 0) S += u"（" + IntToText(NotConverted) + u"個のファイルは変換できませんでした）";
  return S;
}

std::u16string UsualBackupName(std::u16string_view Destination) { return FileExtChange(Destination, kExtBackup); }

std::u16string TBackupNames::For(std::u16string_view Destination) const {
  std::u16string Path = UsualBackupName(Destination);
  // For "a.jww" the first name is "a.BAK"; if the run already made that, the next are "a.jww.BAK",
  // then "a.jww(2).BAK". Only names recorded by Made count, compared upper-cased.
  for (int N = 1; Made_.contains(TextUpper(Path)); ++N)
    Path = std::u16string(Destination) + (N == 1 ? u"" : u"(" + IntToText(N) + u")") + std::u16string(kExtBackup);
  return Path;
}

void TBackupNames::Made(std::u16string_view Backup) { Made_.insert(TextUpper(Backup)); }

int TBatchOutcome::Count(TFileResult R) const {
  return static_cast<int>(
      std::count_if(Files.begin(), Files.end(), [R](const TFileOutcome& O) { return O.Result() == R; }));
}

void ForEachSelectedEntry(TBatchRunHost& Host, std::span<const TBatchEntry> Entries,
                          const std::function<void(const TBatchEntry&)>& Take) {
  // Total is counted up front, so after a stop the progress ends below it.
  const int Total = SelectedCount(Entries);
  int Done = 0;
  Host.Progress(Done, Total);
  for (const TBatchEntry& E : Entries) {
    if (!E.Selected) continue;
    // A stop is honoured between entries; the entry in hand always finishes.
    if (Host.StopRequested()) break;
    Take(E);
    Host.Progress(++Done, Total);
  }
}

bool CheckRunStart(const TConvSettings& Settings, TBatchRunHost& Host, std::u16string_view SourceFolder,
                   std::u16string_view DestFolder, TWriteCheck WriteCheck) {
  // The settings check, with its beep, runs only when the folders pass.
  return CheckFolders(Host, SourceFolder, DestFolder, WriteCheck) && CheckRunSettings(Settings, Host);
}

bool CheckRunSettings(const TConvSettings& Settings, TBatchRunHost& Host) {
  if (!Settings.RefusesConversion()) return true;
  Host.Beep();
  Host.ShowConfirmation(kMsgNoCombination);
  return false;
}

TProblem CheckEntry(std::u16string_view Caption) {
  const std::u16string Ext = FileExtLower(Caption);
  // ".JWW" passes because the extension is lower-cased; the caption must also be a bare file name.
  if (Ext != kExtJww && Ext != kExtJws) return {TFileProblem::NotDrawing, {}};
  if (Caption.find(PathDelimChar()) != std::u16string_view::npos) return {TFileProblem::NotAFileName, {}};
  return {};
}

TProblem ConvertWith(TDrawingLoader& Loader, const TConvSettings& Settings, TSaveCheck Check,
                     std::u16string_view Source, std::u16string_view Destination, TSaveChanges* Changes) {
  // When the streaming conversion takes the file, its outcome stands; no value means the whole
  // drawing is loaded instead.
  if (std::optional<TProblem> Streamed = ConvertRecordByRecord(Settings, Source, Destination, Check, Changes))
    return std::move(*Streamed);
  TProblem P = Loader.Load(Source);
  if (!P) P = Loader.Visit([&](auto& Doc) { return ConvertLoaded(Doc, Settings, Destination, Check, Changes); });
  // Cleared on success and failure alike, so the loader holds no drawing between entries.
  Loader.Clear();
  return P;
}

TBatchRun::TBatchRun(TConvSettings& Settings, std::span<TDrawingLoader* const> Loaders, TBatchRunHost& Host,
                     TSaveCheck Check)
    : Settings_(Settings), Loaders_(Loaders.begin(), Loaders.end()), Host_(Host), Check_(Check) {}

TBatchOutcome TBatchRun::Run(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                             std::span<const TBatchEntry> Entries) {
  if (!CheckRunStart(Settings_, Host_, SourceFolder, DestFolder)) return {};
  // Derived once after the checks pass and before any entry is converted.
  Settings_.DeriveCombSources();
  // Reset each run, so names made by an earlier run do not shift this run's backups.
  Backups_ = {};
  TBatchOutcome Outcome{true, {}};
  ConvertEntries(SourceFolder, DestFolder, Entries, Outcome);
  Host_.SetStatusText(ConvertedCountStatus(Outcome.Converted(), Outcome.NotConverted()));
  return Outcome;
}

TFileOutcome TBatchRun::PrepareEntry(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                                     std::u16string_view Caption) {
  TFileOutcome O;
  O.Caption = Caption;
  O.Source = PathJoin(SourceFolder, Caption);
  O.Problem = CheckEntry(Caption);
  if (O.Problem) return O;
  O.Destination = PathJoin(DestFolder, Caption);
  // Without its backup an existing destination file is never replaced.
  if (FileMayExist(O.Destination)) {
    O.Backup = BackUp(O.Destination);
    // errno is read right after the failed copy, before other calls can change it.
    if (O.Backup.empty()) O.Problem = {TFileProblem::BackupFailed, {TJwFault::CannotBackUp, 0, errno}};
  }
  return O;
}

std::u16string TBatchRun::BackUp(std::u16string_view Destination) {
  std::u16string Backup = Backups_.For(Destination);
  // A name is recorded only when its copy succeeded.
  if (!FileCopyKeepTime(Destination, Backup)) return {};
  Backups_.Made(Backup);
  return Backup;
}

namespace {

// What a worker gives back for one file.
struct TConverted {
  TProblem Problem;
  TSaveChanges Changes;
};

// An entry looked at but not yet reported.
struct TPending {
  TFileOutcome Outcome;
  std::shared_ptr<TConverted> Result;  // the worker's, once Done is ready
  std::future<void> Done;              // not valid for an entry that is not converted
};

}  // namespace

// The calling thread checks, backs up and reports each entry in list order;
// the pool converts. With one loader the pool has no thread and converts
// each entry on the caller as it is handed over, so a serial run goes
// through the very same steps.
void TBatchRun::ConvertEntries(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                               std::span<const TBatchEntry> Entries, TBatchOutcome& Outcome) {
  const int Total = SelectedCount(Entries);
  int Reported = 0;
  Host_.Progress(Reported, Total);
  const bool Parallel = Loaders_.size() > 1;
  TWorkerPool Pool(Parallel ? static_cast<int>(Loaders_.size()) : 0);
  // Enough entries ahead to keep every worker busy while the first waits.
  const std::size_t Ahead = Parallel ? 2 * Loaders_.size() : 1;
  std::deque<TPending> Pending;

  // The entry at the front is the one the user waits for.
  auto ShowFront = [&] {
    // Only a converting entry is shown; an entry with a problem has no future and shows nothing.
    if (!Pending.empty() && Pending.front().Done.valid())
      Host_.SetStatusText(ConvertingStatus(Pending.front().Outcome.Source, Pending.front().Outcome.Destination));
  };
  auto ReportFirst = [&] {
    TPending& P = Pending.front();
    if (P.Done.valid()) {
      // Waits for the worker, so the result is read only after it has been written.
      P.Done.get();
      P.Outcome.Problem = std::move(P.Result->Problem);
      if (!P.Outcome.Problem) P.Outcome.Changes = std::move(P.Result->Changes);
      Host_.SetStatusText(u"");
    }
    Outcome.Files.push_back(std::move(P.Outcome));
    Pending.pop_front();
    // The host is handed the outcome already stored in the batch.
    Host_.FileDone(Outcome.Files.back());
    Host_.Progress(++Reported, Total);
    ShowFront();
  };
  // Destinations are compared as a case-blind file system would see them.
  auto BeingConverted = [&](std::u16string_view Destination) {
    const std::u16string Key = TextUpper(Destination);
    return std::any_of(Pending.begin(), Pending.end(),
                       [&](const TPending& P) { return P.Done.valid() && TextUpper(P.Outcome.Destination) == Key; });
  };

  for (const TBatchEntry& E : Entries) {
    if (!E.Selected) continue;
    const std::u16string Destination = PathJoin(DestFolder, E.Caption);
    while (!Pending.empty() && (Pending.size() >= Ahead || BeingConverted(Destination))) ReportFirst();
    // Checked after draining and before preparing, so queued entries are still reported by the
    // final loop.
    if (Host_.StopRequested()) break;
    TPending& P = Pending.emplace_back();
    // Checking and backing up happen here, on the calling thread, in list order.
    P.Outcome = PrepareEntry(SourceFolder, DestFolder, E.Caption);
    // An entry with a problem stays queued without a future, so it is reported in its place in the
    // list.
    if (P.Outcome.Problem) continue;
    P.Result = std::make_shared<TConverted>();
    if (Pending.size() == 1) Host_.SetStatusText(ConvertingStatus(P.Outcome.Source, P.Outcome.Destination));
    P.Done =
        Pool.Submit([this, Result = P.Result, Source = P.Outcome.Source, Dest = P.Outcome.Destination](int Worker) {
          // The worker's index picks its own loader, so no two conversions share one.
          Result->Problem = ConvertWith(*Loaders_[static_cast<std::size_t>(Worker)], Settings_, Check_, Source, Dest,
                                        &Result->Changes);
        });
  }
  while (!Pending.empty()) ReportFirst();
}
