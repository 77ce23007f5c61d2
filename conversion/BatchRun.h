// The batch run behind the convert button, free of any widget: it checks the
// two folders and the settings, then backs up and converts each selected
// JWW or JWS entry of the file list in list order. Everything it shows goes
// through TBatchRunHost, which the main window implements with message
// boxes and its status bar, and lintorra-cli by printing.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "conversion/ConvSettings.h"
#include "conversion/Conversion.h"
#include "conversion/FileOutcome.h"
#include "support/FileIo.h"

class TDrawingLoader;

// The texts the run shows.
inline constexpr std::u16string_view kMsgNoDestination = u"保存先フォルダを指示して下さい。";
inline constexpr std::u16string_view kMsgDestinationMissing = u"保存先フォルダが存在しません。";
inline constexpr std::u16string_view kMsgSameFolder = u"保存先フォルダは参照フォルダと同じにしないで下さい。";
// "保存先フォルダに書き込めません（the system's reason）。"
std::u16string DestinationNotWritableMessage(int Errno);
inline constexpr std::u16string_view kStatusConvertedSuffix = u"個のファイルを変換しました。";

// The message of the run for an entry it did not convert before the
// conversion began ("このファイル拡張子（種類）の変換には対応していません。..."
// with the name and extension, the backup, the name); empty for the others.
std::u16string EntryMessage(TFileProblem Problem, std::u16string_view Caption);
inline std::u16string EntryMessage(const TFileOutcome& O) { return EntryMessage(O.Problem.Kind, O.Caption); }
// "ファイル「source」→「destination」変換中です。"
std::u16string ConvertingStatus(std::u16string_view Source, std::u16string_view Destination);
// The converted files counted, followed by "個のファイルを変換しました。",
// and by "（M個のファイルは変換できませんでした）" when M entries were not.
std::u16string ConvertedCountStatus(int Converted, int NotConverted = 0);

// What a run shows, implemented by its owner. Every call returns only when
// the owner is done with it (a message box waits for the user).
class TBatchRunHost {
 public:
  virtual ~TBatchRunHost() = default;
  // A plain message box with an OK button.
  virtual void ShowMessage(std::u16string_view Text) = 0;
  // A message box with the confirmation icon and a single OK button.
  virtual void ShowConfirmation(std::u16string_view Text) = 0;
  // The platform's default beep.
  virtual void Beep() = 0;
  // After a refusal over the folders: leads the user to the choice of the
  // destination folder.
  virtual void FocusDestinationButton() = 0;
  // Shows Text at once: the file in progress, then the final count; empty
  // clears it.
  virtual void SetStatusText(std::u16string_view Text) = 0;
  // After each selected entry, with what became of it. The window lists
  // them at the end of the run; the command line reports each at once.
  virtual void FileDone(const TFileOutcome& /*Outcome*/) {}
  // Done of Total selected entries looked at: 0 before the first, then after
  // each one.
  virtual void Progress(int /*Done*/, int /*Total*/) {}
  // Asked before each selected entry; true ends the run there, so a stop
  // takes effect after the file being converted.
  virtual bool StopRequested() { return false; }
};

// One entry of the file list: its caption (a file name with extension) and
// whether it is selected.
struct TBatchEntry {
  std::u16string Caption;
  bool Selected = false;
};

// The run's walk over the list: Take for each selected entry in list order,
// progress reported before the first and after each, a stop asked for
// before each.
void ForEachSelectedEntry(TBatchRunHost& Host, std::span<const TBatchEntry> Entries,
                          const std::function<void(const TBatchEntry&)>& Take);

struct TBatchOutcome {
  bool Started = false;             // false when a folder check or the settings refused the run
  std::vector<TFileOutcome> Files;  // every selected entry looked at, in list order

  int Count(TFileResult R) const;
  // As the final status text counts them.
  int Converted() const { return Count(TFileResult::Converted); }
  int NotConverted() const { return static_cast<int>(Files.size()) - Converted(); }
};

// The usual backup of the file at Destination: the destination with ".BAK"
// for its extension.
std::u16string UsualBackupName(std::u16string_view Destination);

// The backups of one run. The backup of the file at Destination is its usual
// one; but a backup made earlier in the same run is never replaced (a.jww
// and a.jws in one run would both back up to a.BAK): the later one takes the
// whole file name with ".BAK" appended (a.jws.BAK), then that with "(2)",
// "(3)" ... before ".BAK". A backup left by an earlier run is replaced as
// before.
class TBackupNames {
 public:
  std::u16string For(std::u16string_view Destination) const;
  // Backup now holds a copy made in this run.
  void Made(std::u16string_view Backup);

 private:
  std::unordered_set<std::u16string> Made_;  // upper case
};

// The checks a run makes before its first entry, each refusal shown as the
// run shows it: the two folders (the destination must exist and take files,
// support/FileIo.h), then the combination rows. A run tries a file; a dry
// run, which writes nothing, asks.
bool CheckRunStart(const TConvSettings& Settings, TBatchRunHost& Host, std::u16string_view SourceFolder,
                   std::u16string_view DestFolder, TWriteCheck WriteCheck = TWriteCheck::TryFile);
// The settings' part of those checks.
bool CheckRunSettings(const TConvSettings& Settings, TBatchRunHost& Host);
// Before a selected entry is backed up or converted: its extension and its
// name. The problem for an entry the run skips (NotDrawing, NotAFileName),
// else none. Shows nothing: the run reports the entry with the others.
TProblem CheckEntry(std::u16string_view Caption);

// One file converted by the active mode, nothing shown: record by record
// where that writes what the whole document would (ConvertRecordByRecord),
// else with the loader's documents: load, convert, save, check the save,
// clear. What each worker of a run does.
TProblem ConvertWith(TDrawingLoader& Loader, const TConvSettings& Settings, TSaveCheck Check,
                     std::u16string_view Source, std::u16string_view Destination, TSaveChanges* Changes = nullptr);

class TBatchRun {
 public:
  // The settings, loaders and host belong to the caller and must outlive
  // the run. The run writes only SrcColor/SrcLtype of the settings' rows.
  // Each loader is one worker's (with an image folder of its own): with two
  // or more, that many files are converted side by side. The checks, the
  // backups and everything the host is told stay on the calling thread in
  // list order, exactly as a run of one worker gives them: its messages,
  // status texts, outcomes and progress. An entry whose destination an
  // earlier one is still converting waits for it, so that its backup is the
  // file that earlier entry wrote. Check says what is done after each save.
  TBatchRun(TConvSettings& Settings, std::span<TDrawingLoader* const> Loaders, TBatchRunHost& Host,
            TSaveCheck Check = TSaveCheck::ReadBack);

  // Converts the selected entries from SourceFolder into DestFolder, as the
  // user gave them, in the order of Entries (the owner's file list as it is
  // shown).
  TBatchOutcome Run(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                    std::span<const TBatchEntry> Entries);

 private:
  // An entry's checks and backup; its problem is none when it is to be
  // converted.
  TFileOutcome PrepareEntry(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                            std::u16string_view Caption);
  void ConvertEntries(std::u16string_view SourceFolder, std::u16string_view DestFolder,
                      std::span<const TBatchEntry> Entries, TBatchOutcome& Outcome);
  // Copies the file at Destination to its backup; the backup's path, empty
  // when the copy failed.
  std::u16string BackUp(std::u16string_view Destination);

  TConvSettings& Settings_;
  std::vector<TDrawingLoader*> Loaders_;
  TBatchRunHost& Host_;
  TSaveCheck Check_;
  TBackupNames Backups_;
};
