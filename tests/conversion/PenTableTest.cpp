// The drawing's pen table as part of the settings: its text form, its place
// in the settings and INI files, what a conversion writes into drawings of
// each version (clamped as the header writer clamps), and the real drawings
// converted with the table of one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/TestSupport.h"
#include "conversion/Conversion.h"
#include "conversion/DryRun.h"
#include "conversion/IniFile.h"
#include "conversion/PenTable.h"
#include "conversion/SettingsFile.h"
#include "support/Func_2.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

using convfixtures::AddContent;
using convfixtures::InitJws;
using convfixtures::InitJww;
using convfixtures::Pen;
using F = TTableField;

// ---- The text form ----

TEST(PenTableText, KeysNameOnlyEntriesThatExist) {
  struct Case {
    const char16_t* Text;
    std::optional<TTableKey> Key;
  };
  const Case Cases[] = {
      {u"PenColor3", TTableKey{F::PenColor, 3}},
      {u"pencolor03", TTableKey{F::PenColor, 3}},
      {u"PrtWidth356", TTableKey{F::PrtWidth, 356}},
      {u"ColorName101", TTableKey{F::ColorName, 101}},
      {u"WidthUnit", TTableKey{F::WidthUnit, 0}},
      {u"LineWide12", TTableKey{F::LineWide, 12}},
      {u"LineDashes62", TTableKey{F::LineDashes, 62}},
      {u"PenColor10", std::nullopt},    // no pen 10
      {u"PenColor100", std::nullopt},   // nor colour 100
      {u"ColorName3", std::nullopt},    // pens have no names
      {u"LineUnit12", std::nullopt},    // random lines have a width instead
      {u"LinePattern1", std::nullopt},  // solid has no pattern
      {u"LineName19", std::nullopt},    // only SXF line types are named
      {u"WidthUnit1", std::nullopt},
      {u"PenColor-3", std::nullopt},
      {u"PenColor0x3", std::nullopt},
      {u"Pen3", std::nullopt},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Text));
    EXPECT_EQ(ReadTableKey(C.Text), C.Key);
    if (C.Key && std::u16string_view(C.Text).find(u'0') == std::u16string_view::npos &&
        std::u16string_view(C.Text) != u"pencolor03") {
      EXPECT_EQ(TableKeyText(*C.Key), C.Text);
    }
  }
}

TEST(PenTableText, ValuesReadAsTheyAreWritten) {
  struct Case {
    F Field;
    const char16_t* Text;
    std::optional<TTableValue> Value;
    const char16_t* Written;  // nullptr: as Text
  };
  const TDashLengths Dashed{6, 1.5};
  const Case Cases[] = {
      {F::PenColor, u"#FF0000", std::int32_t{0x0000FF}, nullptr},  // red is the low byte
      {F::PrtColor, u"#00c0C0", std::int32_t{0xC0C000}, u"#00C0C0"},
      {F::PenColor, u"16777215", std::int32_t{0xFFFFFF}, u"#FFFFFF"},
      {F::PenColor, u"-5", std::int32_t{-5}, nullptr},  // a drawing's stray word stays exact
      {F::PenColor, u"#GG0000", std::nullopt, nullptr},
      {F::PenColor, u"#FFF", std::nullopt, nullptr},
      {F::PrtWidth, u"２５", std::int32_t{25}, u"25"},
      {F::PrtWidth, u"2.5", std::nullopt, nullptr},
      {F::WidthUnit, u"-301", std::int32_t{-301}, nullptr},
      {F::LinePattern, u"0xC3C3C3C3", static_cast<std::int32_t>(0xC3C3C3C3u), nullptr},
      {F::LinePattern, u"255", std::int32_t{255}, u"0x000000FF"},
      {F::PointRadius, u"0.3", 0.3, nullptr},
      {F::PointRadius, u"1e-10", 1e-10, nullptr},
      {F::PointRadius, u"1e999", std::nullopt, nullptr},
      {F::PointRadius, u"0,3", std::nullopt, nullptr},
      {F::LineDashes, u"6,1.5", Dashed, u"6,1.5,0,0,0,0,0,0,0,0"},
      {F::LineDashes, u"1,2,3,4,5,6,7,8,9,10,11", std::nullopt, nullptr},
      {F::LineDashes, u"6,,1", std::nullopt, nullptr},
      {F::ColorName, u" 事務所の赤 ", std::u16string(u" 事務所の赤 "), nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Text));
    const std::optional<TTableValue> V = ReadTableValue(C.Field, C.Text);
    EXPECT_EQ(V, C.Value);
    if (V) {
      EXPECT_EQ(TableValueText(C.Field, *V), C.Written ? C.Written : C.Text);
    }
  }
  // Every double comes back to the same bits.
  for (const double D : {0.1, 1.0 / 3, 2.2250738585072014e-308, 1.7976931348623157e308, -0.0}) {
    const std::optional<TTableValue> Back = ReadTableValue(F::PointRadius, TableValueText(F::PointRadius, D));
    ASSERT_TRUE(Back);
    const double B = std::get<double>(*Back);
    EXPECT_EQ(std::memcmp(&B, &D, sizeof D), 0) << D;
  }
}

TConvSettings SettingsWithTable() {
  TConvSettings S;
  S.ColorMap[1] = 2;
  S.PenTable.Set({F::WidthUnit, 0}, std::int32_t{-101});
  S.PenTable.Set({F::PenColor, 3}, std::int32_t{0x00C000});
  S.PenTable.Set({F::PrtWidth, 3}, std::int32_t{25});
  S.PenTable.Set({F::PointRadius, 3}, 0.25);
  S.PenTable.Set({F::ColorName, 105}, std::u16string(u"事務所の黄"));
  S.PenTable.Set({F::LinePattern, 3}, static_cast<std::int32_t>(0xC3C3C3C3u));
  S.PenTable.Set({F::LineDashes, 32}, TDashLengths{6, 1.5});
  return S;
}

TEST(PenTableText, SettingsAndIniFilesKeepTheTable) {
  const TConvSettings S = SettingsWithTable();
  const std::string Bytes = SettingsFileBytes(S);
  EXPECT_NE(Bytes.find("[PenTable]\r\nWidthUnit=-101\r\nPenColor3=#00C000\r\nPrtWidth3=25\r\nPointRadius3=0.25\r\n"),
            std::string::npos);
  TConvSettings Read;
  ASSERT_FALSE(ApplySettingsText(
      DecodeSettingsText(std::span(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size())), Read));
  EXPECT_EQ(Read.PenTable, S.PenTable);
  EXPECT_EQ(SettingsFileBytes(Read), Bytes);

  TIniState State;
  State.Settings = S;
  const std::string Ini = IniFileBytes(State);
  const TIniState Back =
      IniFromText(DecodeSettingsText(std::span(reinterpret_cast<const std::uint8_t*>(Ini.data()), Ini.size())));
  EXPECT_EQ(Back.Settings.PenTable, S.PenTable);

  // Without a table the files are as they always were: no section at all.
  TConvSettings Plain = S;
  Plain.PenTable.ClearAll();
  EXPECT_EQ(SettingsFileBytes(Plain).find("PenTable"), std::string::npos);
  EXPECT_EQ(SettingsFileBytes(Plain).size(), Bytes.find("[PenTable]"));
}

TEST(PenTableText, AFileIsAWholeStandardAndItsFaultsAreNamed) {
  // Opening a file without a table leaves no table from before.
  TConvSettings S = SettingsWithTable();
  ASSERT_FALSE(ApplySettingsText(u"[JWW]\r\nC1=3\r\n", S));
  EXPECT_TRUE(S.PenTable.Empty());
  EXPECT_EQ(S.ColorMap[1], 3);
  // An empty value leaves the entry as the drawing has it.
  ASSERT_FALSE(ApplySettingsText(u"[PenTable]\r\nPenWidth2=3\r\nPenColor2=\r\n", S));
  EXPECT_EQ(S.PenTable.Size(), 1u);

  struct Case {
    const char16_t* Line;
    const char* Text;
  };
  for (const Case& C :
       {Case{u"PenColor3=red", "PenColor3=red: pen table, screen colour of pen 3 takes a colour #RRGGBB"},
        Case{u"PenColour3=#000000", "PenColour3=#000000: the key names no pen table entry"},
        Case{u"LineDashes33=a",
             "LineDashes33=a: pen table, segment lengths of SXF line type 3 (line "
             "type 33) takes up to ten real numbers separated by commas"}}) {
    TConvSettings T = SettingsWithTable();
    const std::optional<TSettingsKeyFault> Fault = ApplySettingsText(u"[PenTable]\r\n" + std::u16string(C.Line), T);
    ASSERT_TRUE(Fault) << C.Text;
    EXPECT_EQ(Fault->Text(), C.Text);
    EXPECT_FALSE(Fault->Caption().empty());
    EXPECT_EQ(T, SettingsWithTable()) << "a refused file changes nothing";
  }
}

// ---- Conversion ----

// Drawing values unlike any the settings give, in range for the writer; the
// SXF tables as a load leaves them, zero below 4.20.
void FillTables(TJwwData& D) {
  D.Enthd.nMaxDrawWid = 3;
  for (std::size_t K = 0; K < D.EntCol.size(); ++K)
    D.EntCol[K] = {0x010101 * static_cast<std::int32_t>(K), 2, 0x202020, 4, 0.5};
  for (TEntJwwLineTypeNo& L : D.EntLtp1) L = {0x0F0F0F0F, 8, 1, 10};
  if (D.Enthd.jwVer < 420) return;
  for (TEntJwwColorExNo& C : D.EntColS) C = {0x808080, 1, u"name", 0x808080, 1, 0.3};
  for (TEntJwwLineTypeExNo& L : D.EntLtpS) L = {0x0F0F0F0F, 8, 1, 10, u"lt", 2, {1, 1}};
}

TEST(PenTableConversion, SetEntriesAreWrittenAsTheHeaderWriterClampsThem) {
  struct Entry {
    TTableKey Key;
    TTableValue Set;
    std::optional<TTableValue> At351, At420, At700;  // nothing: as the drawing had it
  };
  const std::u16string Name = u"事務所の黄";
  const Entry Entries[] = {
      {{F::PenColor, 3},
       std::int32_t{0x00C000},
       std::int32_t{0x00C000},
       std::int32_t{0x00C000},
       std::int32_t{0x00C000}},
      {{F::PenColor, 4}, std::int32_t{0x1000000}, std::int32_t{0}, std::int32_t{0}, std::int32_t{0}},
      {{F::PenWidth, 3}, std::int32_t{40}, std::int32_t{16}, std::int32_t{16}, std::int32_t{16}},
      {{F::PrtWidth, 3}, std::int32_t{0}, std::int32_t{1}, std::int32_t{1}, std::int32_t{1}},
      {{F::PrtWidth, 5}, std::int32_t{25}, std::int32_t{25}, std::int32_t{25}, std::int32_t{25}},
      {{F::PointRadius, 2}, 50.0, 10.0, 10.0, 10.0},
      {{F::WidthUnit, 0}, std::int32_t{-300}, std::int32_t{-101}, std::int32_t{-101}, std::int32_t{-300}},
      {{F::LinePattern, 3},
       static_cast<std::int32_t>(0xC3C3C3C3u),
       static_cast<std::int32_t>(0xC3C3C3C3u),
       static_cast<std::int32_t>(0xC3C3C3C3u),
       static_cast<std::int32_t>(0xC3C3C3C3u)},
      // SXF entries only where the file holds the SXF tables.
      {{F::PenColor, 105}, std::int32_t{0x00FFFF}, std::nullopt, std::int32_t{0x00FFFF}, std::int32_t{0x00FFFF}},
      {{F::ColorName, 105}, Name, std::nullopt, Name, Name},
      {{F::LineDashes, 32}, TDashLengths{6, 1.5}, std::nullopt, TDashLengths{6, 1.5}, TDashLengths{6, 1.5}},
      {{F::LineSegments, 32}, std::int32_t{2}, std::nullopt, std::int32_t{2}, std::int32_t{2}},
  };
  TConvSettings S;
  for (const Entry& E : Entries) S.PenTable.Set(E.Key, E.Set);
  for (const std::int32_t Ver : {351, 420, 700}) {
    SCOPED_TRACE("version " + std::to_string(Ver));
    TJwwData D;
    InitJww(D, Ver);
    FillTables(D);
    AddContent(D, Pen(1, 1));
    TJwwData Before;
    InitJww(Before, Ver);
    FillTables(Before);
    ASSERT_FALSE(ConvertAsSaved(D, S));
    for (const Entry& E : Entries) {
      SCOPED_TRACE(ToUtf8(TableKeyText(E.Key)));
      const std::optional<TTableValue>& Want = Ver == 351 ? E.At351 : Ver == 420 ? E.At420 : E.At700;
      EXPECT_EQ(DrawingTableValue(D, E.Key), Want ? Want : DrawingTableValue(Before, E.Key));
    }
    // Entries the settings leave alone keep the drawing's values.
    for (const TTableKey K : {TTableKey{F::PenColor, 5}, TTableKey{F::PrtWidth, 4}, TTableKey{F::LinePattern, 4}})
      EXPECT_EQ(DrawingTableValue(D, K), DrawingTableValue(Before, K));

    // Converted again, nothing changes: the drawing meets the settings.
    TDryRun Again;
    ASSERT_FALSE(DryRunOf(D, S, Again));
    EXPECT_TRUE(Again.Table.empty());
    EXPECT_TRUE(Again.MeetsSettings());
  }
}

TEST(PenTableConversion, TheDryRunListsEachChangedEntryAndAFigureHasNone) {
  TConvSettings S;
  S.PenTable.Set({F::PenColor, 3}, std::int32_t{0x00C000});
  S.PenTable.Set({F::PrtWidth, 3}, std::int32_t{4});  // as the drawing has it already
  TJwwData D;
  InitJww(D, 700);
  FillTables(D);
  TDryRun R;
  ASSERT_FALSE(DryRunOf(D, S, R));
  ASSERT_EQ(R.Table.size(), 1u);
  EXPECT_EQ(R.Table[0], (TTableChange{{F::PenColor, 3}, std::int32_t{0x030303}, std::int32_t{0x00C000}}));
  EXPECT_FALSE(R.MeetsSettings());
  EXPECT_EQ(R.Differences(), 1);

  TJwsData J;
  InitJws(J, 700);
  AddContent(J, Pen(1, 1));
  TDryRun Figure;
  ASSERT_FALSE(DryRunOf(J, S, Figure));
  EXPECT_TRUE(Figure.MeetsSettings());
}

// ---- The real drawings ----

// Pens 1..9 and the width unit as the file's own bytes give them, read
// without the document code: rows 1 to 25 of the header, walked by the
// format's field sizes and version gates.
struct RawPenTable {
  std::int32_t MaxDrawWid = 0;
  std::array<std::array<std::int32_t, 4>, 10> Pens{};  // colour, width, printer colour, printer width
  std::array<double, 10> Radius{};
};

class RawReader {
 public:
  explicit RawReader(const std::vector<std::uint8_t>& B) : B_(B) {}
  void Skip(std::size_t N) { Pos_ += N; }
  std::uint32_t U(std::size_t N) {
    std::uint32_t V = 0;
    for (std::size_t I = 0; I < N; ++I) V |= static_cast<std::uint32_t>(B_.at(Pos_ + I)) << (8 * I);
    Pos_ += N;
    return V;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U(4)); }
  double F64() {
    std::uint64_t Lo = U(4), Hi = U(4), Bits = Hi << 32 | Lo;
    double D;
    std::memcpy(&D, &Bits, sizeof D);
    return D;
  }
  void Str() {
    std::uint32_t N = U(1);
    std::size_t Unit = 1;
    if (N == 0xFF) {
      N = U(2);
      if (N == 0xFFFE) {
        Unit = 2;
        N = U(1);
        if (N == 0xFF) N = U(2);
      }
      if (N == 0xFFFF) N = U(4);
    }
    Skip(N * Unit);
  }

 private:
  const std::vector<std::uint8_t>& B_;
  std::size_t Pos_ = 0;
};

RawPenTable ReadRawPenTable(const std::filesystem::path& File) {
  const std::vector<std::uint8_t> Bytes = testsupport::ReadFileBytes(File);
  RawReader R(Bytes);
  R.Skip(8);
  const std::int32_t Ver = R.I32();
  R.Str();                             // memo
  R.Skip(8 + 16 * 148 + 56 + 20 + 4);  // rows 4 to 8
  RawPenTable T;
  T.MaxDrawWid = R.I32();
  R.Skip(24 + 8 + 40);  // rows 10 to 12
  for (int I = 0; I < 256 + 16; ++I) R.Str();
  R.Skip(16 + 4 + 8 + (Ver >= 300 ? 16 : 0) + 4 + 48 + (Ver >= 231 ? 8 * 28 + 56 : 4 * 24) + 80 + 8);
  for (auto& P : T.Pens) P[0] = R.I32(), P[1] = R.I32();
  for (std::size_t K = 0; K < 10; ++K) T.Pens[K][2] = R.I32(), T.Pens[K][3] = R.I32(), T.Radius[K] = R.F64();
  return T;
}

TEST(PenTableCorpus, EveryDrawingCarriesTheTableTakenFromOne) {
  const auto Files = testsupport::CorpusFiles("jww", ".jww");
  SKIP_WITHOUT_CORPUS(Files);
  // The model: one drawing as the office's template.
  TJwwData Model;
  ASSERT_TRUE(Model.FileIn(testsupport::U16(Files.back())));
  TConvSettings S;
  S.PenTable = DrawingPenTable(Model);
  const RawPenTable Want = ReadRawPenTable(Files.back());
  testsupport::TempDir Out;
  int Differed = 0;
  for (const auto& File : Files) {
    SCOPED_TRACE(File.filename().string());
    const RawPenTable Source = ReadRawPenTable(File);
    Differed += !std::equal(Source.Pens.begin() + 1, Source.Pens.end(), Want.Pens.begin() + 1);
    TJwwData D;
    ASSERT_TRUE(D.FileIn(testsupport::U16(File)));
    const auto Dest = Out / File.filename().string();
    ASSERT_FALSE(ConvertLoaded(D, S, testsupport::U16(Dest)));
    const RawPenTable Got = ReadRawPenTable(Dest);
    // Pens 1..9; entry 0 is the background, no pen.
    for (std::size_t K = 1; K < 10; ++K) {
      EXPECT_EQ(Got.Pens[K], Want.Pens[K]) << "pen " << K;
      EXPECT_EQ(Got.Radius[K], Want.Radius[K]) << "pen " << K;
    }
    // The width unit as the output's version can hold it.
    EXPECT_EQ(Got.MaxDrawWid, D.Enthd.jwVer <= 420 && Want.MaxDrawWid < -101 ? -101 : Want.MaxDrawWid);
  }
  EXPECT_GT(Differed, 0) << "the corpus should hold drawings of other tables";
}

}  // namespace
