/*
 * Reads only enough of a Jw_cad file to show it in a list. The extension picks the format. The
 * matching document object checks the format and then reads the header, either from the named file
 * or from bytes already in memory. The header's version and memo become display text.
 */
#include "documents/FileInfo.h"

#include "documents/ByteStream.h"
#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

// Example: 351 gives "Ver.3.51", and 305 gives minor "5", which is padded to "Ver.3.05".
std::u16string VersionName(std::int32_t Ver) {
  const std::u16string Minor = IntToText(Ver % 100);
  return u"Ver." + IntToText(Ver / 100) + u"." + (Minor.size() < 2 ? u"0" + Minor : Minor);
}

JwFileKind FileKindOf(std::u16string_view FileName) {
  const std::u16string E = FileExtLower(FileName);
  // The range is compared as strings, so ".bk10" falls between ".bk1" and ".bk9" and also counts
  // as JWW.
  if (E == u".jww" || E == u".bak" || E == u".jw$" || (E >= u".bk1" && E <= u".bk9")) return JwFileKind::Jww;
  if (E == u".jws") return JwFileKind::Jws;
  if (E == u".jwc") return JwFileKind::Jwc;
  if (E == u".jwk") return JwFileKind::Jwk;
  return JwFileKind::Other;
}

namespace {

// The two comment lines of a DOS-era header as one memo.
template <class TDoc>
std::u16string DosMemo(const TDoc& Doc) {
  // The two header lines are joined with one space before control characters and blanks are
  // stripped.
  return StripBlanks(CleanOutText(Doc.Enthd.comment1 + u" " + Doc.Enthd.comment2));
}

// ReadHeaderOf(Doc) reads the header into the document of the kind: the
// format check, then the header.
template <class Read>
void InfoOf(JwFileKind Kind, const Read& ReadHeaderOf, TJwwData& JWW, TJwsData& JWS, TJwcData& JWC, TJwkData& JWK,
            std::u16string& Version, std::u16string& Memo) {
  // Both outputs are cleared first, so a failed check or header read leaves them empty.
  Version.clear();
  Memo.clear();
  switch (Kind) {
    case JwFileKind::Jww:
      if (ReadHeaderOf(JWW)) {
        Version = IntToText(JWW.Enthd.jwVer);
        Memo = StripBlanks(CleanOutText(JWW.Enthd.strMemo));
      }
      break;
    case JwFileKind::Jws:
      if (ReadHeaderOf(JWS)) Version = IntToText(JWS.Enthd.jwVer);
      break;
    case JwFileKind::Jwc:
      if (ReadHeaderOf(JWC)) {
        Version = u"DOS";
        Memo = DosMemo(JWC);
      }
      break;
    case JwFileKind::Jwk:
      if (ReadHeaderOf(JWK)) {
        Version = u"DOS";
        Memo = DosMemo(JWK);
      }
      break;
    case JwFileKind::Other: break;
  }
}

}  // namespace

void FileInfoGet(std::u16string_view FileName, TJwwData& JWW, TJwsData& JWS, TJwcData& JWC, TJwkData& JWK,
                 std::u16string& Version, std::u16string& Memo) {
  // && runs the header read only when the format check passed.
  InfoOf(
      FileKindOf(FileName), [&](auto& Doc) { return Doc.FileCheck(FileName) && Doc.FileHeaderIn(FileName); }, JWW, JWS,
      JWC, JWK, Version, Memo);
}

void FileInfoGet(std::u16string_view FileName, std::span<const std::uint8_t> Bytes, TJwwData& JWW, TJwsData& JWS,
                 TJwcData& JWC, TJwkData& JWK, std::u16string& Version, std::u16string& Memo) {
  InfoOf(
      FileKindOf(FileName),
      [&](auto& Doc) {
        // Separate readers on the same bytes let the header read start at the beginning, whatever
        // the check consumed.
        ByteReader Check(Bytes), Header(Bytes);
        return Doc.CheckFrom(Check) && Doc.HeaderFrom(Header);
      },
      JWW, JWS, JWC, JWK, Version, Memo);
}
