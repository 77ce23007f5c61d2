/*
 * Maps each kind of file problem to its result, its JSON key, and its English and Japanese words,
 * and renders a TJwError in Japanese. The TProblem overloads append the error to the kind's words
 * in brackets, while ReasonText uses the error alone when there is one. JapaneseDescription
 * recurses through a read-back failure's cause. The system parts come from strerror, so their
 * wording is the C library's.
 */
#include "conversion/FileProblem.h"

#include <cstring>

#include "support/Func_2.h"

namespace {

std::u16string Number(std::uint64_t N) { return IntToText(static_cast<long long>(N)); }

// The brackets are full-width to match the other Japanese captions, e.g. offset 48213 gives （オフセット
// 48213）.
std::u16string AtOffset(std::uint64_t Offset) { return u"（オフセット " + Number(Offset) + u"）"; }

// The system's description in the user's language, as far as the system
// has it.
std::u16string SystemText(std::int64_t Errno) {
  // Errno is narrowed to int for strerror, and the library's text is wrapped in full-width
  // brackets.
  return u"（" + FromUtf8(std::strerror(static_cast<int>(Errno))) + u"）";
}

}  // namespace

// NotDrawing and NotAFileName are the only skips. Every other non-None kind, including
// BackupFailed and ReadBackFailed, counts as a failure.
TFileResult ResultOf(TFileProblem P) {
  switch (P) {
    case TFileProblem::None: return TFileResult::Converted;
    case TFileProblem::NotDrawing:
    case TFileProblem::NotAFileName: return TFileResult::Skipped;
    default: return TFileResult::Failed;
  }
}

// The switch names every enumerator, so the trailing empty key is reached only by a value outside
// the enum.
const char* ProblemId(TFileProblem P) {
  switch (P) {
    case TFileProblem::None: return "none";
    case TFileProblem::NotDrawing: return "not-drawing";
    case TFileProblem::NotAFileName: return "not-a-file-name";
    case TFileProblem::BackupFailed: return "backup-failed";
    case TFileProblem::Unreadable: return "unreadable";
    case TFileProblem::NotRecognised: return "not-recognised";
    case TFileProblem::Incomplete: return "incomplete";
    case TFileProblem::Refused: return "refused";
    case TFileProblem::NotSaved: return "not-saved";
    case TFileProblem::ReadBackFailed: return "read-back-failed";
  }
  return "";
}

// None breaks out to an empty text, as does any value the switch does not name.
std::string ProblemText(TFileProblem P) {
  switch (P) {
    case TFileProblem::None: break;
    case TFileProblem::NotDrawing: return "not a .jww or .jws file";
    case TFileProblem::NotAFileName: return "the name holds a folder part";
    case TFileProblem::BackupFailed: return "the file already in the destination cannot be backed up";
    case TFileProblem::Unreadable: return "cannot be opened for reading";
    case TFileProblem::NotRecognised: return "not a JWW or JWS file of a supported version";
    case TFileProblem::Incomplete: return "could not be read whole";
    case TFileProblem::Refused: return "the combination conversion has no enabled row";
    case TFileProblem::NotSaved: return "could not be saved";
    case TFileProblem::ReadBackFailed: return "the saved file did not read back as written";
  }
  return {};
}

std::u16string ProblemCaption(TFileProblem P) {
  switch (P) {
    case TFileProblem::None: break;
    case TFileProblem::NotDrawing: return u"JWW/JWS ファイルではありません。";
    case TFileProblem::NotAFileName: return std::u16string(kNotAFileName) + u"。";
    case TFileProblem::BackupFailed: return std::u16string(kBackupFailed) + u"。";
    case TFileProblem::Unreadable: return u"ファイルを開けません。";
    case TFileProblem::NotRecognised: return u"JWW/JWS ファイルとして読めません（形式またはバージョンが違います）。";
    case TFileProblem::Incomplete: return u"ファイルを最後まで読めませんでした。";
    case TFileProblem::Refused: return std::u16string(kMsgNoCombination);
    case TFileProblem::NotSaved: return u"変換後のファイルを保存できません。";
    case TFileProblem::ReadBackFailed: return u"保存したファイルを読み直すと内容が一致しません。";
  }
  return {};
}

// E.g. Incomplete with an error becomes "could not be read whole (" plus Describe of the error
// plus ")". Without an error it is the kind's words alone.
std::string ProblemText(const TProblem& P) {
  return P.Error ? ProblemText(P.Kind) + " (" + Describe(P.Error) + ")" : ProblemText(P.Kind);
}

// The Japanese counterpart uses full-width brackets and JapaneseDescription in place of Describe.
std::u16string ProblemCaption(const TProblem& P) {
  return P.Error ? ProblemCaption(P.Kind) + u"（" + JapaneseDescription(P.Error) + u"）" : ProblemCaption(P.Kind);
}

// Unlike ProblemText, the error replaces the kind rather than following it, so the most specific
// reason is the one printed.
std::string ReasonText(const TProblem& P) { return P.Error ? Describe(P.Error) : ProblemText(P.Kind); }

std::u16string JapaneseDescription(const TJwError& E) {
  // Detail is converted from UTF-8 once up front and used by the faults that name a format, a
  // record type or an image.
  const std::u16string Detail = FromUtf8(E.Detail);
  switch (E.Fault) {
    case TJwFault::None: return {};
    case TJwFault::CannotOpen:
      // A target that is not a regular file gets its own words without system text. Otherwise
      // Value is taken as the system error number.
      return IsNotRegularFile(E.Value) ? u"通常のファイルではありません"
                                       : u"ファイルを開けません" + SystemText(E.Value);
    case TJwFault::ReadFailed:
      // ReadFailed puts the offset and the system's text inside one bracket pair, separated by a
      // full-width colon.
      return u"ファイルを読み込めません（オフセット " + Number(E.Offset) + u"：" +
             FromUtf8(std::strerror(static_cast<int>(E.Value))) + u"）";
    case TJwFault::NotOfFormat: return Detail + u"ファイルではありません";
    // For this fault Value holds the version number read, not an error number.
    case TJwFault::VersionNotSupported: return u"バージョン " + IntToText(E.Value) + u" には対応していません";
    case TJwFault::HeaderEndsEarly: return u"ヘッダーが途中で終わっています" + AtOffset(E.Offset);
    case TJwFault::EntityListEndsEarly: return u"図形データが途中で終わっています" + AtOffset(E.Offset);
    case TJwFault::BlockListEndsEarly: return u"ブロック定義が途中で終わっています" + AtOffset(E.Offset);
    case TJwFault::UnknownRecordType: return u"不明なデータ種類「" + Detail + u"」があります" + AtOffset(E.Offset);
    case TJwFault::OutOfMemory: return u"メモリが足りません";
    case TJwFault::NotLoaded: return u"図面が読み込まれていません";
    case TJwFault::ImageUnreadable: return u"画像ファイル「" + Detail + u"」を読み込めません";
    case TJwFault::CannotWrite: return u"保存先に書き込めません" + SystemText(E.Value);
    case TJwFault::ReadBackDiffers: return u"保存したファイルを読み直すと内容が一致しません" + AtOffset(E.Offset);
    case TJwFault::ReadBackUnreadable: return u"保存したファイルを読み直せません" + SystemText(E.Value);
    case TJwFault::ReadBackNotLoaded:
      // The cause is described recursively after a full-width colon. Without a cause the text ends
      // at the fault's words.
      return u"保存したファイルを読み込み直せません" + (E.Cause ? u"：" + JapaneseDescription(*E.Cause) : u"");
    case TJwFault::SavedBytesChanged: return u"保存したファイルの内容が書き込んだ内容と一致しません";
    // A zero Value adds no system text, leaving only the shared backup message.
    case TJwFault::CannotBackUp: return std::u16string(kBackupFailed) + (E.Value ? SystemText(E.Value) : u"");
  }
  return {};
}

// Skipped breaks out of the switch, so it and any unnamed value both read "skipped".
// JapaneseResult falls through the same way.
std::string ResultWord(TFileResult R) {
  switch (R) {
    case TFileResult::Converted: return "converted";
    case TFileResult::Failed: return "failed";
    case TFileResult::Skipped: break;
  }
  return "skipped";
}

std::u16string JapaneseResult(TFileResult R) {
  switch (R) {
    case TFileResult::Converted: return u"変換しました";
    case TFileResult::Failed: return u"変換できませんでした";
    case TFileResult::Skipped: break;
  }
  return u"スキップしました";
}
