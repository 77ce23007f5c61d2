// The core as a JavaScript module (embind): what the web page asks of it,
// one file at a time, on bytes in memory. Every answer is the core's own:
// the JSON shapes of lintorra-cli, the problems in its vocabulary with the
// window's Japanese words beside them. Nothing of a file outlives the call
// that was given it; the images bound into a drawing pass through a folder
// of the module's own memory file system and are removed with it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "PagePreview.h"
#include "PageSettings.h"
#include "PageSettingsDialog.h"
#include "conversion/BatchDryRun.h"
#include "conversion/BatchRun.h"
#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "conversion/PenCensus.h"
#include "conversion/PenNames.h"
#include "conversion/RunResults.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsFile.h"
#include "conversion/SettingsText.h"
#include "conversion/TreeRun.h"
#include "documents/FileInfo.h"
#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "documents/jwctype.h"
#include "documents/jwwtype.h"
#include "packaging/Version.h"
#include "report/DryRunReport.h"
#include "report/PageConversion.h"
#include "report/PenReport.h"
#include "report/RunReport.h"
#include "support/Csv.h"
#include "support/Func_2.h"

namespace {

using emscripten::val;
using Json = nlohmann::ordered_json;

// Where a conversion's loader extracts the images bound into a drawing;
// made once (a look into the module's file system costs as much as the
// conversion of a small figure), and nothing removes it.
const std::u16string& ImageFolder() {
  static const std::u16string Folder = [] {
    constexpr char16_t kImageFolder[] = u"/lintorra-images/";
    FolderCreate(kImageFolder);
    return std::u16string(kImageFolder);
  }();
  return Folder;
}

std::vector<std::uint8_t> BytesOf(const val& Array) {
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(Array);
}

std::string JsonText(const Json& J) { return J.dump(-1, ' ', false, Json::error_handler_t::replace); }

// {ok, error (English), caption (Japanese), ver_raise, notice, mode,
// text (the settings as a settings file holds them)}.
std::string SettingsInfo(std::string Text, std::string Mode) {
  const TReadSettings& R = ReadSettings(Text, Mode);
  if (R.Fault)
    return JsonText(Json{{"ok", false}, {"error", R.Fault->Text()}, {"caption", ToUtf8(R.Fault->Caption())}});
  const TConvSettings& S = *R.Settings;
  return JsonText(Json{{"ok", true},
                       {"ver_raise", S.VerRaise},
                       {"notice", ToUtf8(VerRaiseNotice(S.VerRaise))},
                       {"mode", ModeName(S)},
                       {"refused", S.RefusesConversion() ? ToUtf8(kMsgNoCombination) : std::string()},
                       {"text", SettingsFileBytes(S).substr(3)}});  // without the byte-order mark
}

// What the file list shows: {type, ok, version, memo}.
val FileHeader(std::string Name, val Bytes) {
  const std::vector<std::uint8_t> Data = BytesOf(Bytes);
  TJwwData JWW;
  TJwsData JWS;
  TJwcData JWC;
  TJwkData JWK;
  std::u16string Version, Memo;
  const std::u16string FileName = FromUtf8(Name);
  FileInfoGet(FileName, Data, JWW, JWS, JWC, JWK, Version, Memo);
  val Out = val::object();
  Out.set("type", std::string(FileKindId(FileKindOf(FileName))));
  Out.set("ok", !Version.empty());
  Out.set("version", ToUtf8(Version));
  Out.set("memo", ToUtf8(Memo));
  return Out;
}

// One file of `pens --json`, with the reason in Japanese ("caption") too.
std::string Census(std::string Name, val Bytes) {
  TDrawingLoader Loader;
  const std::vector<std::uint8_t> Data = BytesOf(Bytes);
  const std::u16string FileName = FromUtf8(Name);
  TFileCensus F;
  F.Problem = Loader.Load(Data, FileKindOf(FileName));
  if (!F.Problem) {
    F.Jww = Loader.IsJww();
    Loader.Visit([&](const auto& Doc) {
      F.Version = Doc.Enthd.jwVer;
      F.Census = CensusOf(Doc);
    });
  }
  Json J = FileCensusJson(Name, F);
  if (F.Problem) J["caption"] = ToUtf8(ProblemCaption(F.Problem));
  // The window's words for the places and kinds, row by row.
  if (J.contains("pens")) {
    std::size_t I = 0;
    for (const TPenCount& R : F.Census.Rows()) {
      J["pens"][I]["where_caption"] = ToUtf8(PenWhereName(R.Key.Where));
      J["pens"][I++]["kind_caption"] = ToUtf8(PenKindName(R.Key.Kind, R.Key.Item));
    }
  }
  return JsonText(J);
}

// One file of `convert --dry-run --json` as the run into Destination would
// take it; ReplacesExisting and Backup say what the destination holds.
std::string DryRun(std::string Name, val Bytes, std::string SettingsText, std::string Mode, std::string Destination,
                   bool ReplacesExisting, std::string Backup) {
  TDryRunEntry E;
  E.Caption = FromUtf8(Name);
  E.Source = E.Caption;
  const TReadSettings& R = ReadSettings(SettingsText, Mode);
  if (!R.Settings) return JsonText(Json{{"name", Name}, {"outcome", "refused"}, {"error", R.Fault->Text()}});
  if (!(E.Problem = CheckEntry(E.Caption))) {
    E.Destination = FromUtf8(Destination);
    E.ReplacesExisting = ReplacesExisting;
    E.Backup = FromUtf8(Backup);
    TDrawingLoader Loader;
    E.Problem = Loader.Load(BytesOf(Bytes), FileKindOf(E.Caption));
    if (!E.Problem) E.Problem = Loader.Visit([&](auto& Doc) { return DryRunOf(Doc, *R.Settings, E.Run); });
  }
  Json J = DryRunEntryJson(E);
  J["caption"] = ToUtf8(E.Problem ? JapaneseReason(TFileOutcome{E.Caption, E.Source, {}, {}, E.Problem, {}})
                                  : SaveChangesCaption(E.Run.Changes));
  J["status"] = ToUtf8(DryRunStatus(E));
  return JsonText(J);
}

TFileOutcome EntryOutcome(const std::string& Name, const std::string& Source, const std::string& Destination,
                          const std::string& Backup) {
  TFileOutcome O;
  O.Caption = FromUtf8(Name);
  O.Source = FromUtf8(Source);
  O.Destination = FromUtf8(Destination);
  O.Backup = FromUtf8(Backup);
  return O;
}

// A conversion into memory with the read-back check, of the file Source
// into Destination after its old file went to Backup (empty: none): {json
// (PageOutcomeJson), bytes (the converted file, null when it was not converted)}.
val Convert(std::string Name, val Bytes, std::string SettingsText, std::string Mode, bool Verify, std::string Source,
            std::string Destination, std::string Backup) {
  std::vector<std::uint8_t> Saved;
  const TReadSettings& R = ReadSettings(SettingsText, Mode);
  const TFileOutcome O = ConvertForPage(EntryOutcome(Name, Source, Destination, Backup), BytesOf(Bytes),
                                        R.Settings ? &*R.Settings : nullptr, Verify, ImageFolder(), Saved);
  val Out = val::object();
  Out.set("json", PageOutcomeJson(O));
  Out.set("bytes",
          O.Problem ? val::null() : val(emscripten::typed_memory_view(Saved.size(), Saved.data())).call<val>("slice"));
  return Out;
}

// The error numbers of what a browser's file system reports.
int ErrorNumber(const std::string& Name) {
  static const std::pair<const char*, int> kNumbers[] = {{"EACCES", EACCES}, {"ENOENT", ENOENT}, {"ENOSPC", ENOSPC},
                                                         {"EROFS", EROFS},   {"EISDIR", EISDIR}, {"EBUSY", EBUSY},
                                                         {"EIO", EIO},       {"EEXIST", EEXIST}};
  for (const auto& [Id, Number] : kNumbers)
    if (Name == Id) return Number;
  return EIO;
}

// What the page itself found wrong with an entry: its source could not be
// read ("unreadable"), its old file not backed up ("backup-failed"), its
// output not written ("not-saved") or not read back as written
// ("read-back-failed"); Errno is the error's name ("EACCES").
std::string Failure(std::string Name, std::string Source, std::string Destination, std::string Backup,
                    std::string Problem, std::string Errno) {
  TFileOutcome O = EntryOutcome(Name, Source, Destination, Backup);
  const int Number = ErrorNumber(Errno);
  if (Problem == ProblemId(TFileProblem::Unreadable))
    O.Problem = {TFileProblem::Unreadable, {TJwFault::CannotOpen, 0, Number}};
  else if (Problem == ProblemId(TFileProblem::BackupFailed))
    O.Problem = {TFileProblem::BackupFailed, {TJwFault::CannotBackUp, 0, Number}};
  else if (Problem == ProblemId(TFileProblem::ReadBackFailed))
    O.Problem = {TFileProblem::ReadBackFailed, {TJwFault::SavedBytesChanged}};
  else O.Problem = {TFileProblem::NotSaved, {TJwFault::CannotWrite, 0, Number}};
  return PageOutcomeJson(O);
}

// A settings file's bytes as text, however it was encoded.
std::string DecodeSettings(val Bytes) { return ToUtf8(DecodeSettingsText(BytesOf(Bytes))); }

// One line of a CSV file (with its CR LF).
std::string CsvLineOf(val Fields) {
  std::vector<std::u16string> Texts;
  for (const std::string& F : emscripten::vecFromJSArray<std::string>(Fields)) Texts.push_back(FromUtf8(F));
  return ToUtf8(CsvLine(Texts));
}

// The backup of a file at Destination when the backups in Made were made
// earlier in the run: its usual name, or one of its own.
std::string BackupName(std::string Destination, val Made) {
  TBackupNames Names;
  for (const std::string& B : emscripten::vecFromJSArray<std::string>(Made)) Names.Made(FromUtf8(B));
  return ToUtf8(Names.For(FromUtf8(Destination)));
}

// The run's message for a file it skips ("このファイル拡張子（種類）の変換には
// 対応していません。..."), empty for one it converts.
std::string EntryMessageOf(std::string Name) {
  const std::u16string Caption = FromUtf8(Name);
  return ToUtf8(EntryMessage(CheckEntry(Caption).Kind, Caption));
}

// Paths relative to a picked folder ("sub/a.jww") in the order a run over
// the folder and its subfolders takes them.
val RunOrder(val Paths) {
  std::vector<std::u16string> Sorted;
  for (const std::string& P : emscripten::vecFromJSArray<std::string>(Paths)) Sorted.push_back(FromUtf8(P));
  std::stable_sort(Sorted.begin(), Sorted.end(), RunOrderLess);
  val Out = val::array();
  for (const std::u16string& P : Sorted) Out.call<void>("push", ToUtf8(P));
  return Out;
}

// "3個のファイルを変換しました。（2個のファイルは変換できませんでした）".
std::string CountStatus(int Converted, int NotConverted) {
  return ToUtf8(ConvertedCountStatus(Converted, NotConverted));
}

std::string Version() { return kLintorraVersion; }

}  // namespace

EMSCRIPTEN_BINDINGS(lintorra_core) {
  JwwTypeInit();
  JwcTypeInit();
  emscripten::function("version", &Version);
  emscripten::function("fileHeader", &FileHeader);
  emscripten::function("census", &Census);
  emscripten::function("settingsInfo", &SettingsInfo);
  emscripten::function("dryRun", &DryRun);
  emscripten::function("convert", &Convert);
  emscripten::function("backupName", &BackupName);
  emscripten::function("entryMessage", &EntryMessageOf);
  emscripten::function("failure", &Failure);
  emscripten::function("decodeSettings", &DecodeSettings);
  emscripten::function("csvLine", &CsvLineOf);
  emscripten::function("runOrder", &RunOrder);
  emscripten::function("countStatus", &CountStatus);
  emscripten::function("settingsDialogOpen", &SettingsDialogOpen);
  emscripten::function("settingsDialogAccept", &SettingsDialogAccept);
  emscripten::function("settingsDialogRange", &SettingsDialogRange);
  emscripten::function("previewOpen", &PreviewOpen);
  emscripten::function("previewDraw", &PreviewDraw);
  emscripten::function("previewClose", &PreviewClose);
}
