// A conversion goes record by record from the file into the new one where
// that writes what the whole document would: whenever it does, the file,
// the changes it tells and its problem must be those of loading the file
// and converting it whole; where it cannot tell, the destination stays as it
// was and the caller converts the whole document.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/Conversion.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/DrawingLoad.h"
#include "conversion/LayerScope.h"
#include "conversion/SaveChanges.h"
#include "documents/JwwFixture.h"
#include "fuzz/Properties.h"
#include "support/FileIo.h"
#include "support/Func_2.h"

namespace {

using namespace convfixtures;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;
using fuzzprops::ChangesText;

struct TOutcome {
  TProblem Problem;
  std::optional<Bytes> File;  // none: no destination file
  std::string Changes;
};

std::optional<Bytes> FileIfAny(const std::filesystem::path& P) {
  if (!std::filesystem::exists(P)) return std::nullopt;
  return ReadFileBytes(P);
}

// Converts In both ways, into destinations that held "old".
struct TBothWays {
  std::optional<TOutcome> Streamed;  // none: declined
  TOutcome Whole;
  bool StreamedLeftTheOldFile = false;
};

TBothWays ConvertBothWays(const std::filesystem::path& In, const TConvSettings& S) {
  TempDir Dir, Images;
  const Bytes Old = {'o', 'l', 'd'};
  const auto StreamedOut = Dir / ("s" + In.extension().string());
  const auto WholeOut = Dir / ("w" + In.extension().string());
  WriteFileBytes(StreamedOut, Old);
  WriteFileBytes(WholeOut, Old);
  TBothWays R;
  TSaveChanges Changes;
  if (std::optional<TProblem> P = ConvertRecordByRecord(S, U16(In), U16(StreamedOut), TSaveCheck::ReadBack, &Changes))
    R.Streamed = TOutcome{*P, FileIfAny(StreamedOut), ChangesText(Changes)};
  else R.StreamedLeftTheOldFile = FileIfAny(StreamedOut) == Old;
  TDrawingLoader Loader(Images.u16());
  TSaveChanges WholeChanges;
  R.Whole.Problem = Loader.Load(U16(In));
  if (!R.Whole.Problem)
    R.Whole.Problem =
        Loader.Visit([&](auto& D) { return ConvertLoaded(D, S, U16(WholeOut), TSaveCheck::ReadBack, &WholeChanges); });
  R.Whole.File = FileIfAny(WholeOut);
  R.Whole.Changes = ChangesText(WholeChanges);
  return R;
}

// True means the whole conversion's file, changes and problem.
void ExpectSameAsWhole(const TBothWays& R, const std::string& What) {
  if (!R.Streamed) {
    EXPECT_TRUE(R.StreamedLeftTheOldFile) << What;
    return;
  }
  EXPECT_EQ(R.Streamed->Problem.Kind, R.Whole.Problem.Kind) << What;
  EXPECT_TRUE(R.Streamed->File == R.Whole.File) << What;
  if (!R.Whole.Problem) {
    EXPECT_EQ(R.Streamed->Changes, R.Whole.Changes) << What;
  }
}

// Records on layers 0-0, 1-2 (named "壁") and 2-3 of every kind, a block
// definition on layer 1-2, text to clean of control characters and
// line-break markers.
void DrawingWithLayersAndTexts(TJwwData& D, std::int32_t Ver) {
  InitJww(D, Ver);
  D.EntLay[1 * 16 + 2].aStrLayName = u"壁";
  for (const auto& [G, L] : {std::pair{0, 0}, {1, 2}, {2, 3}}) {
    TEntJwwAttr A = Pen(G + 1, L + 1, G * 10);
    A.nGLayer = static_cast<std::uint16_t>(G);
    A.nLayer = static_cast<std::uint16_t>(L);
    AddEachKind(D.Entities(), A);
  }
  D.EntMoji.back().str = u"一行目^m二行目";
  D.EntSunpo.back().Moji.str = u"12\n3";
  TEntJwwBlockDef& Def = D.EntBlockDef.emplace_back();
  Def.nNumber = 1;
  Def.strName = u"部品";
  TEntJwwAttr Member = Pen(3, 2, 5);
  Member.nGLayer = 1, Member.nLayer = 2;
  AddEachKind(Members(Def), Member);
  Def.N = static_cast<std::int32_t>(Def.mNo.size());
  TEntJwwBlock& Insert = AddRecord(D.EntNo, D.EntBlock, kBlock, Pen(1, 1));
  Insert.nNumber = 1;
  Insert.dBairitsuX = Insert.dBairitsuY = 1;
  D.MakeBlockTree();
}

TConvSettings Limited(TConvSettings S, std::u16string_view Scope) {
  S.IndividualLayers = *ReadLayerScope(Scope);
  for (int N = 1; N <= kCombRowCount; ++N) S.CombRows[N].Layers = *ReadLayerScope(Scope);
  return S;
}

TConvSettings WithoutBlocksOrRaise(TConvSettings S) {
  S.OptFlags[OptBlockColorWidth] = S.OptFlags[OptBlockLtype] = 0;
  S.VerRaise = 0;
  return S;
}

TConvSettings WithTable(TConvSettings S) {
  using F = TTableField;
  S.PenTable.Set({F::PenColor, 3}, std::int32_t{0x00C000});
  S.PenTable.Set({F::PrtWidth, 3}, std::int32_t{25});
  S.PenTable.Set({F::ColorName, 105}, std::u16string(u"事務所の黄"));
  return S;
}

TEST(ConvertRecordByRecord, WritesAndTellsWhatTheWholeConversionDoes) {
  const std::pair<const char*, TConvSettings> Settings[] = {
      {"individual, raised to 4.20", IndividualSettings()},
      {"combination, raised to 4.20", CombinationSettings()},
      {"individual without blocks or a raise", WithoutBlocksOrRaise(IndividualSettings())},
      {"combination without blocks or a raise", WithoutBlocksOrRaise(CombinationSettings())},
      {"individual on named and numbered layers", Limited(IndividualSettings(), u"\"壁\",2-*")},
      {"combination on named layers", Limited(CombinationSettings(), u"\"壁\"")},
      {"individual with a pen table", WithTable(IndividualSettings())},
  };
  TempDir Dir;
  std::vector<std::pair<std::string, std::filesystem::path>> Files;
  for (const std::int32_t Ver : {300, 351, 420, 600, 700}) {
    TJwwData D;
    DrawingWithLayersAndTexts(D, Ver);
    const auto Path = Dir / ("d" + std::to_string(Ver) + ".jww");
    ASSERT_TRUE(D.FileOut(U16(Path), Ver));
    Files.emplace_back("drawing " + std::to_string(Ver), Path);
  }
  for (const std::int32_t Ver : {230, 351, 700}) {
    const auto Path = Dir / ("f" + std::to_string(Ver) + ".jws");
    WriteJws(Path, Ver, Pen(2, 1, 3));
    Files.emplace_back("figure " + std::to_string(Ver), Path);
  }
  for (const auto& [What, S] : Settings) {
    for (const auto& [Name, Path] : Files) {
      const TBothWays R = ConvertBothWays(Path, S);
      EXPECT_TRUE(R.Streamed) << Name << ", " << What << ": goes record by record";
      ASSERT_FALSE(R.Whole.Problem) << Name << ", " << What;
      ExpectSameAsWhole(R, Name + ", " + What);
    }
  }
}

// What only the whole document can tell, or tell why it fails, is left to
// it; the destination stays as it was.
TEST(ConvertRecordByRecord, LeavesToTheWholeConversionWhatOnlyItCanTell) {
  TempDir Dir;
  struct Case {
    const char* What;
    std::function<void(const std::filesystem::path&)> Make;
  };
  const Case Cases[] = {
      {"a definition no insert uses",
       [](const std::filesystem::path& P) {
         WriteFileBytes(P, jwfix::BlockFile({0}, {{0, {}}, {1, {}}}));
       }},
      {"a file cut short",
       [](const std::filesystem::path& P) {
         WriteJww(P, 700, Pen(2, 1));
         Bytes B = ReadFileBytes(P);
         B.resize(B.size() / 2);
         WriteFileBytes(P, B);
       }},
      {"not a drawing", [](const std::filesystem::path& P) { WriteFileBytes(P, Bytes(300, 'x')); }},
      {"no file", [](const std::filesystem::path&) {}},
  };
  for (const Case& C : Cases) {
    const auto Path = Dir / (std::string(C.What) + ".jww");
    C.Make(Path);
    const TBothWays R = ConvertBothWays(Path, IndividualSettings());
    EXPECT_FALSE(R.Streamed) << C.What;
    ExpectSameAsWhole(R, C.What);
  }
}

// A drawing of many write blocks, whose read-back follows the write: a disk
// that stores another byte or fewer bytes in its middle, or a sync that
// fails, fails the conversion, and no file is left.
TEST(ConvertRecordByRecord, ACorruptedWriteIsCaughtWhileTheReadBackFollowsIt) {
  TempDir Dir;
  const auto In = Dir / "in.jww";
  {
    TJwwData D;
    InitJww(D, 700);
    for (int I = 0; I < 100000; ++I) AddRecord(D.EntNo, D.EntLine, kLine, Pen(2, 1)).end_x = I;
    D.MakeBlockTree();
    ASSERT_TRUE(D.FileOut(U16(In), 700));
  }
  ASSERT_GE(std::filesystem::file_size(In), std::uint64_t{4} << 20) << "large enough to be followed";
  const std::uint64_t Middle = std::filesystem::file_size(In) / 2;
  const auto InMiddle = [Middle](std::uint64_t Offset, std::span<std::uint8_t> Data) {
    return Offset <= Middle && Middle < Offset + Data.size();
  };
  struct Case {
    const char* What;
    TWriteTamper Tamper;
    int SyncFault;
    TFileProblem Expected;
  };
  const Case Cases[] = {
      {"a byte changed",
       [&](std::uint64_t Offset, std::span<std::uint8_t> Data) {
         if (InMiddle(Offset, Data)) Data[Middle - Offset] ^= 0x10;
         return Data.size();
       },
       0, TFileProblem::ReadBackFailed},
      {"a short write reported whole",
       [&](std::uint64_t Offset, std::span<std::uint8_t> Data) {
         return InMiddle(Offset, Data) ? Data.size() - 1 : Data.size();
       },
       0, TFileProblem::ReadBackFailed},
      {"the sync fails", {}, EIO, TFileProblem::NotSaved},
  };
  const auto Out = Dir / "out" / "in.jww";
  std::filesystem::create_directory(Dir / "out");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    WriteFileBytes(Out, Bytes{'o', 'l', 'd'});
    SetFileWriteTamperHook(C.Tamper);
    SetFileStepFaultHook([&](FileStep S) { return S == FileStep::Sync ? C.SyncFault : 0; });
    const std::optional<TProblem> P = ConvertRecordByRecord(IndividualSettings(), U16(In), U16(Out));
    SetFileWriteTamperHook({});
    SetFileStepFaultHook({});
    ASSERT_TRUE(P);
    EXPECT_EQ(P->Kind, C.Expected);
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "out")) << "neither the file nor a temporary one is left";
  }
  const std::optional<TProblem> Sound = ConvertRecordByRecord(IndividualSettings(), U16(In), U16(Out));
  ASSERT_TRUE(Sound);
  EXPECT_EQ(Sound->Kind, TFileProblem::None);
}

// Every real drawing and figure, in both modes: whenever it goes record by
// record, it writes and tells what the whole conversion does.
TEST(ConvertRecordByRecord, RealDrawingsConvertAsWhole) {
  auto Paths = testsupport::CorpusFiles("jww", ".jww");
  const auto Figures = testsupport::CorpusFiles("jws", ".jws");
  Paths.insert(Paths.end(), Figures.begin(), Figures.end());
  if (Paths.empty()) GTEST_SKIP() << "no corpus";
  for (const auto& Path : Paths)
    for (const TConvSettings& S : {IndividualSettings(), Limited(CombinationSettings(), u"\"*\",0-*")})
      ExpectSameAsWhole(ConvertBothWays(Path, S), Path.filename().string());
}

}  // namespace
