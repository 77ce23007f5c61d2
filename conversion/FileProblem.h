// Why a file was not loaded, converted or saved: one vocabulary for every
// face and command. A problem is its kind and the document's or the system's
// own reason (documents/JwError.h); its words are English for the command
// line and Japanese for the window.
#pragma once

#include <string>
#include <string_view>

#include "documents/JwError.h"

enum class TFileProblem {
  None,
  NotDrawing,      // the extension names neither a JWW nor a JWS file (a run skips it)
  NotAFileName,    // the name holds a folder part (a run skips it)
  BackupFailed,    // the file already at the destination could not be backed up
  Unreadable,      // the file cannot be opened for reading
  NotRecognised,   // not a JWW or JWS file of an accepted version
  Incomplete,      // the file could not be read whole
  Refused,         // the settings refuse a conversion: the combination mode without an enabled row
  NotSaved,        // the converted document could not be saved
  ReadBackFailed,  // the saved file did not read back as written (and was removed)
};

struct TProblem {
  TFileProblem Kind = TFileProblem::None;
  TJwError Error;  // the document's or the system's own reason, where there is one

  explicit operator bool() const { return Kind != TFileProblem::None; }
};

// What became of a file in a run: converted, failed, or skipped (the run
// passes it by with a message and counts it as not converted).
enum class TFileResult { Converted, Failed, Skipped };
TFileResult ResultOf(TFileProblem P);

// "not-drawing", "unreadable" ...: the problem's key in JSON.
const char* ProblemId(TFileProblem P);
// The kind of problem in words: "could not be read whole".
std::string ProblemText(TFileProblem P);
std::u16string ProblemCaption(TFileProblem P);
// The kind followed by the document's own reason, when there is one, for a
// table: "could not be read whole (the entity list ends early at offset 48213)".
std::string ProblemText(const TProblem& P);
std::u16string ProblemCaption(const TProblem& P);
// The reason as precisely as it is known: the document's or the system's own
// words, else the kind. What a command prints and the JSON key "reason".
std::string ReasonText(const TProblem& P);

// Describe (documents/JwError.h) in Japanese, for the window.
std::u16string JapaneseDescription(const TJwError& E);

// "converted", "failed", "skipped".
std::string ResultWord(TFileResult R);
// "変換しました", "変換できませんでした", "スキップしました".
std::u16string JapaneseResult(TFileResult R);

// The first line of the run's messages for these problems (without the full
// stop), shared by the message and the reason.
inline constexpr std::u16string_view kUnsupportedExtension = u"このファイル拡張子（種類）の変換には対応していません";
inline constexpr std::u16string_view kBackupFailed = u"バックアップファイルを作成できませんでした";
inline constexpr std::u16string_view kNotAFileName = u"このファイル名は変換できません";
inline constexpr std::u16string_view kMsgNoCombination = u"[線色線種・組合せ変換] 変換指定が行われていません。";
