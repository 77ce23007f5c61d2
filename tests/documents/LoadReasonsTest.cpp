// The reason a failed check, load or save keeps: for cut and damaged files
// the words and the offset where reading stopped, for the system's refusals
// its error, on all four document classes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "common/TestSupport.h"
#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "documents/JwsUnit.h"
#include "documents/JwwFixture.h"
#include "documents/JwwUnit.h"
#include "documents/LegacyHeaderFixtures.h"

using namespace jwfix;
namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteFileBytes;

namespace {

// Copies the first N bytes. N must not exceed B's size: Prefix(B, 5) keeps five bytes of the
// eight-byte "JwwData." signature.
ByteVec Prefix(const ByteVec& B, std::size_t N) { return ByteVec(B.begin(), B.begin() + static_cast<long>(N)); }

// Returns the offset of the first match. On a miss it records a test failure naming the text and
// returns B.size().
std::size_t Find(const ByteVec& B, std::string_view Text) {
  const auto It = std::search(B.begin(), B.end(), Text.begin(), Text.end());
  EXPECT_NE(It, B.end()) << Text;
  return static_cast<std::size_t>(It - B.begin());
}

// Overwrites From's bytes in place, so the length stays the same. Each use swaps eight bytes for
// eight, such as "CDataSen" for "CDataXyz".
ByteVec Replaced(ByteVec B, std::string_view From, std::string_view To) {
  std::memcpy(B.data() + Find(B, From), To.data(), To.size());
  return B;
}

// Stores Ver in host byte order at At. For JWW drawings that is offset 8, right after the
// eight-byte signature, which is why a cut at 10 falls inside the version.
ByteVec WithVersion(ByteVec B, std::size_t At, std::int32_t Ver) {
  std::memcpy(B.data() + At, &Ver, sizeof Ver);
  return B;
}

// Loads from memory rather than a file, so a case sees only the parser's reason. It folds success
// and failure into one string that a case compares whole.
template <class TDoc>
std::string LoadReason(const ByteVec& Bytes) {
  TDoc Doc;
  ByteReader R{std::span<const std::uint8_t>(Bytes)};
  if (Doc.LoadFrom(R)) return "loaded";
  return Describe(Doc.LastError());
}

// The suffix every cut or damaged case adds to its reason, naming where reading stopped.
std::string At(std::size_t Offset) { return " at offset " + std::to_string(Offset); }

TEST(LoadReasons, CutAndDamagedDrawings) {
  const Drawing D = CanonicalDrawing(600);
  const ByteVec& B = D.bytes;
  // Sen + 9 lands three bytes into the class name, which starts six bytes after the tag. Sen + 20
  // lands past the name, inside the record.
  const std::size_t Sen = Find(B, "CDataSen") - 6;   // the tag begins before schema and length
  const std::size_t Def = Find(B, "CDataList") + 9;  // the first definition's record
  struct Case {
    const char* Name;
    ByteVec Bytes;
    std::string Reason;
  };
  // For each cut, the reported offset equals the cut length, since reading stops at the end of the
  // bytes: Prefix(B, 10) gives "at offset 10". Damage inside a record is reported at the tag start
  // Sen. Unprintable bytes are escaped as hex: 0x01, the quote as 0x22 and the backslash as 0x5C.
  const Case Cases[] = {
      {"empty", {}, "not a JWW file"},
      {"cut in the signature", Prefix(B, 5), "not a JWW file"},
      {"another signature", Replaced(B, "JwwData.", "JwsData."), "not a JWW file"},
      {"cut in the version", Prefix(B, 10), "the header ends early" + At(10)},
      {"version too new", WithVersion(B, 8, 710), "version 710 is not supported"},
      {"version too old", WithVersion(B, 8, 219), "version 219 is not supported"},
      {"cut in the header", Prefix(B, D.headerEnd / 2), "the header ends early" + At(D.headerEnd / 2)},
      // The header's last value read in part is taken, as readers are tolerant.
      {"cut in the header's last value", Prefix(B, D.headerEnd - 3),
       "the entity list ends early" + At(D.headerEnd - 3)},
      {"no entity count", Prefix(B, D.headerEnd), "the entity list ends early" + At(D.headerEnd)},
      {"cut in a record", Prefix(B, Sen + 20), "the entity list ends early" + At(Sen + 20)},
      {"cut in a class name", Prefix(B, Sen + 9), "the entity list ends early" + At(Sen + 9)},
      {"cut in the block definitions", Prefix(B, Def + 4), "the block definitions end early" + At(Def + 4)},
      {"unknown record type", Replaced(B, "CDataSen", "CDataXyz"), "an unknown record type \"CDataXyz\"" + At(Sen)},
      {"unprintable class name", Replaced(B, "CDataSen", "CData\x01\"\\"),
       "an unknown record type \"CData\\x01\\x22\\x5C\"" + At(Sen)},
      {"whole", B, "loaded"},
  };
  // The case name goes into the failure message, so a mismatch shows which input broke.
  for (const Case& C : Cases) EXPECT_EQ(LoadReason<TJwwData>(C.Bytes), C.Reason) << C.Name;
}

TEST(LoadReasons, CutAndDamagedFigures) {
  JwFile F(420);
  WriteJwsHeader(F, CanonicalJwsHeader());
  // Taken before the body is written, so it marks where the header ends and the entity list
  // begins.
  const std::size_t HeaderEnd = F.bytes().size();
  WriteCanonicalBody(F);
  const ByteVec& B = F.bytes();
  struct Case {
    const char* Name;
    ByteVec Bytes;
    std::string Reason;
  };
  const Case Cases[] = {
      {"a drawing's signature", Replaced(B, "JwsData", "JwwData"), "not a JWS file"},
      {"cut in the filler", Prefix(B, 100), "the header ends early" + At(100)},
      {"version too new", WithVersion(B, 200, 800), "version 800 is not supported"},
      {"cut in the header", Prefix(B, HeaderEnd - 8), "the header ends early" + At(HeaderEnd - 8)},
      {"no entity count", Prefix(B, HeaderEnd), "the entity list ends early" + At(HeaderEnd)},
      {"whole", B, "loaded"},
  };
  for (const Case& C : Cases) EXPECT_EQ(LoadReason<TJwsData>(C.Bytes), C.Reason) << C.Name;
}

// The checks of the file list and the batch run, the loads from a path and
// the saves keep their reason too; success leaves none.
TEST(LoadReasons, ChecksLoadsAndSavesOfFiles) {
  // Each fixture triggers one refusal: a folder and a FIFO with drawing names, a two-byte text, a
  // version 710 drawing, a cut JWC file and a JWK figure.
  TempDir Dir;
  const ByteVec Jww = CanonicalDrawing(600).bytes;
  WriteFileBytes(Dir / "a.jww", Jww);
  WriteFileBytes(Dir / "v710.jww", WithVersion(Jww, 8, 710));
  WriteFileBytes(Dir / "text.jws", {'n', 'o'});
  fs::create_directory(Dir / "folder.jww");
  using legacyfixtures::Concat;
  using legacyfixtures::NumberRecord;
  using legacyfixtures::TitleRecord;
  const Bytes Jwc = Concat({TitleRecord(legacyfixtures::kJwcSignatureBytes, "a", "b"), NumberRecord("1")});
  // Cut at 300 bytes, so FileHeaderIn must stop there and report that offset.
  WriteFileBytes(Dir / "short.jwc", Prefix(Jwc, 300));
  WriteFileBytes(Dir / "sym.jwk",
                 Concat({TitleRecord(legacyfixtures::kJwkSignatureBytes, "a", "b"), NumberRecord("1")}));

  // A FIFO is not a regular file, and FileIn must refuse it with that reason.
  ASSERT_EQ(::mkfifo((Dir / "fifo.jww").c_str(), 0600), 0);
  TJwwData JWW;
  TJwsData JWS;
  TJwcData JWC;
  TJwkData JWK;
  struct Case {
    const char* Name;
    std::function<bool()> Run;
    // A reference to the document whose LastError the case reads. The four documents are shared,
    // so the cases depend on their order: "save" relies on the earlier "load" of a.jww.
    const TJwLastError& Doc;
    std::string Reason;
  };
  // JWS is saved without ever loading and must refuse. The first JWW check fails, and the next JWW
  // check of a.jww expects "", so a success must clear an earlier reason.
  const Case Cases[] = {
      {"check of a missing file", [&] { return JWW.FileCheck(U16(Dir / "none.jww")); }, JWW,
       "cannot open the file: No such file or directory"},
      {"check of a folder", [&] { return JWW.FileCheck(U16(Dir / "folder.jww")); }, JWW, "not a regular file"},
      {"load of a FIFO", [&] { return JWW.FileIn(U16(Dir / "fifo.jww")); }, JWW, "not a regular file"},
      {"check of a new version", [&] { return JWW.FileCheck(U16(Dir / "v710.jww")); }, JWW,
       "version 710 is not supported"},
      {"check of a drawing", [&] { return JWW.FileCheck(U16(Dir / "a.jww")); }, JWW, ""},
      {"check of a text", [&] { return JWS.FileCheck(U16(Dir / "text.jws")); }, JWS, "not a JWS file"},
      {"header of a missing file", [&] { return JWS.FileHeaderIn(U16(Dir / "none.jws")); }, JWS,
       "cannot open the file: No such file or directory"},
      {"load of a missing file", [&] { return JWW.FileIn(U16(Dir / "none.jww")); }, JWW,
       "cannot open the file: No such file or directory"},
      {"load of a new version", [&] { return JWW.FileIn(U16(Dir / "v710.jww")); }, JWW, "version 710 is not supported"},
      {"save of a document never loaded", [&] { return JWS.FileOut(U16(Dir / "out.jws"), 420); }, JWS,
       "the document was not loaded whole"},
      {"load", [&] { return JWW.FileIn(U16(Dir / "a.jww")); }, JWW, ""},
      {"save into a missing folder", [&] { return JWW.FileOut(U16(Dir / "none" / "out.jww"), 600); }, JWW,
       "cannot write the destination: No such file or directory"},
      {"save over a folder", [&] { return JWW.FileOut(U16(Dir / "folder.jww"), 600); }, JWW,
       "cannot write the destination: Is a directory"},
      {"save", [&] { return JWW.FileOut(U16(Dir / "out.jww"), 600); }, JWW, ""},
      {"check of a figure as a JWC file", [&] { return JWC.FileCheck(U16(Dir / "sym.jwk")); }, JWC, "not a JWC file"},
      {"JWC header cut", [&] { return JWC.FileHeaderIn(U16(Dir / "short.jwc")); }, JWC,
       "the header ends early" + At(300)},
      {"JWK header of a missing file", [&] { return JWK.FileHeaderIn(U16(Dir / "none.jwk")); }, JWK,
       "cannot open the file: No such file or directory"},
      {"JWK check", [&] { return JWK.FileCheck(U16(Dir / "sym.jwk")); }, JWK, ""},
  };
  for (const Case& C : Cases) {
    const bool Ok = C.Run();
    // Ok is true exactly when no reason is expected, which ties the return value to LastError.
    EXPECT_EQ(Ok, C.Reason.empty()) << C.Name;
    EXPECT_EQ(Describe(C.Doc.LastError()), C.Reason) << C.Name;
  }
  // A reset of the content keeps the reason for the owner to read.
  EXPECT_FALSE(JWW.FileIn(U16(Dir / "v710.jww")));
  // Frees the content after the failed load. The next line checks that this reset leaves the
  // reason in place.
  JwwDataFree(JWW);
  EXPECT_EQ(Describe(JWW.LastError()), "version 710 is not supported");
}

}  // namespace
