/*
 * Tests the two ways settings files are read, and the dialog model's save and open on top of them.
 * LoadIni takes each value as it stands and lists faults alongside. ReadSettingsFile checks each
 * value the way the dialog checks a cell. If any value is refused, the whole file is refused and
 * the settings are left untouched. The fixture writes each text as UTF-8 with a byte order mark
 * into a fresh temporary folder and hands back its UTF-16 path. Writing the same name again
 * overwrites the earlier file, so the loops reuse a.set.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "conversion/IniFile.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsFile.h"
#include "conversion/SettingsFixtures.h"
#include "support/Func_2.h"

namespace {

using namespace settingsfixtures;
using testsupport::TempDir;

// Each test gets its own TempDir, so the files a test writes vanish with it and never meet another
// test's files.
class SettingsFileTest : public testing::Test {
 protected:
  TempDir Dir_;
  std::u16string Path(const std::string& Name) const { return testsupport::U16(Dir_ / Name); }
  std::u16string Write(const std::string& Name, std::string_view Utf8Text) {
    testsupport::WriteFileBytes(Dir_ / Name, Utf8Bom(Utf8Text));
    return Path(Name);
  }
  // Keeps only the settings from LoadIni and drops whatever else the load reports, so a value is
  // seen exactly as the INI reader stored it.
  TConvSettings ReadAsIni(std::string_view Text) { return LoadIni(Write("a.ini", Text)).Settings; }
  TConvSettings ReadAsSettingsFile(std::string_view Text) {
    TConvSettings S;
    EXPECT_TRUE(ReadSettingsFile(Write("a.set", Text), S));
    return S;
  }
};

// The INI file takes every value as it stands; a settings file reads a
// value as the dialog reads a cell and refuses one the dialog would not take
// (nullopt here).
TEST_F(SettingsFileTest, KeysThatOnlyOneOfTheTwoReadersTakes) {
  using TField = std::int32_t (*)(const TConvSettings&);
  // Each accessor turns one field into an int32_t, so cases about different fields fit in one
  // table; the lambdas capture nothing and so convert to the plain function pointer TField.
  const TField Color1 = [](const TConvSettings& S) { return S.ColorMap[1]; };
  const TField Switch1 = [](const TConvSettings& S) { return S.OptFlags[1]; };
  const TField Row1On = [](const TConvSettings& S) { return std::int32_t{S.CombRows[1].Enabled}; };
  const TField Row1Color = [](const TConvSettings& S) { return S.CombRows[1].SrcColorIdx; };
  const TField Row1Ltype = [](const TConvSettings& S) { return S.CombRows[1].SrcLtypeIdx; };
  const TField Mode = [](const TConvSettings& S) { return S.ConvMode; };
  // Marks a case where ReadSettingsFile must return false rather than yield a value.
  const std::nullopt_t Refused = std::nullopt;
  struct Case {
    const char* Text;
    TField Field;
    std::int32_t Ini;
    std::optional<std::int32_t> SetFile;
  };
  // For example, "C01=5": LoadIni leaves ColorMap[1] at 0 because the key is not exactly C1, while
  // the settings file reads the leading zero away and stores 5. "C315=2" is stored as 2 by LoadIni
  // but reads 0 from a settings file.
  const Case Cases[] = {
      {"[JWW]\nC1=5", Color1, 5, 5},
      {"[JWW]\nC01=5", Color1, 0, 5},
      {"[JWW]\nC+1=5", Color1, 0, 5},
      {"C1=5", Color1, 0, 5},  // before any header: [Form] / [JWW]
      {"[Set]\nC1=5", Color1, 0, 0},
      {"[JWW]\n[Form]\nC1=5", Color1, 0, 5},  // [Form] is no header of a settings file
      {"[JWW]\n[Comp]\nC1=5", Color1, 0, 5},
      {"[JWW]\nC1=５", Color1, 0, 5},       // full-width digits, as the dialog reads them
      {"[JWW]\nC1= 105 ", Color1, 0, 105},  // blanks around
      {"[JWW]\nC1=abc", Color1, 0, Refused},
      {"[JWW]\nC1=", Color1, 0, 0},  // empty reads 0, as in the dialog
      {"[JWW]\nC1=10", Color1, 10, Refused},
      {"[JWW]\nC400=5", Color1, 0, Refused},  // no such row
      {"[JWW]\nC315=1", Switch1, 1, 1},
      {"[JWW]\nC315=2", Switch1, 2, 0},
      {"[JWW]\nC315=-1", Switch1, -1, 0},
      {"[JWW]\nC0315=1", Switch1, 0, 1},
      {"[JWW]\nC315=yes", Switch1, 0, Refused},
      {"[Set]\nCVNO=1", Mode, 1, 1},
      {"[Set]\nCVNO=5", Mode, 5, Refused},
      {"[Set]\nCVNO=-1", Mode, -1, Refused},
      {"[JWW1]\nFL1=1", Row1On, 1, 1},
      {"[JWW1]\nFL1=true", Row1On, 1, Refused},
      {"[JWW1]\nFL1=on", Row1On, 1, Refused},
      {"[JWW1]\nFL1=○", Row1On, 1, Refused},
      {"[JWW1]\nFL1=01", Row1On, 0, 1},
      {"[JWW1]\nFL01=1", Row1On, 0, 1},
      {"[JWW1]\nFL11=1", Row1On, 0, Refused},
      {"[JWW1]\nCN1=264", Row1Color, 264, 264},
      {"[JWW1]\nCN01=4", Row1Color, 0, 4},
      {"[JWW1]\nCN1=265", Row1Color, 265, Refused},
      {"[JWW1]\nCN1=-1", Row1Color, -1, Refused},
      {"[JWW1]\nCN1=7\nCN1=999", Row1Color, 999, Refused},
      {"[JWW1]\nLN1=48", Row1Ltype, 48, 48},
      {"[JWW1]\nLN1=49", Row1Ltype, 49, Refused},
      {"[JWW1]\nCL1=356", [](const TConvSettings& S) { return S.CombRows[1].DstColor; }, 356, 356},
      {"[JWW1]\nCL1=500", [](const TConvSettings& S) { return S.CombRows[1].DstColor; }, 500, Refused},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(C.Field(ReadAsIni(C.Text)), C.Ini);
    TConvSettings S;
    // Sentinel that no case's text touches: it must stay 77 after an accepted read too, showing
    // that keys missing from a settings file keep their earlier values.
    S.WidthMap[9] = 77;  // a refused file leaves the settings as they were
    const bool Read = ReadSettingsFile(Write("a.set", C.Text), S);
    // The read succeeds exactly when the case gives an expected value, so every Refused row must
    // return false.
    EXPECT_EQ(Read, C.SetFile.has_value());
    if (C.SetFile) {
      EXPECT_EQ(C.Field(S), *C.SetFile);
    }
    EXPECT_EQ(S.WidthMap[9], 77);
  }
}

// A refused value is named with its key, the row it stands for and what it
// takes, for the command line and for the window; the INI file names it too
// and takes it as it stands.
TEST_F(SettingsFileTest, ARefusedValueIsNamedWithWhatItTakes) {
  // Message is what Text() gives for the command line; Caption is what Caption() gives for the
  // window.
  struct Case {
    const char* Text;
    const char* Message;
    const char16_t* Caption;
  };
  const Case Cases[] = {
      {"[JWW]\nC5=abc", "C5=abc: colour row 5 (線色 5), destination colour takes 0, 1-9 or 101-356",
       u"「C5=abc」：線色・線幅設定 5行目 変換後線色番号は 0～9、101～356 の整数です"},
      {"[JWW]\nW3=30001", "W3=30001: colour row 3 (線色 3), width takes -1 to 30000",
       u"「W3=30001」：線色・線幅設定 3行目 線幅は -1～30000 の整数です"},
      {"[JWW]\nC270=8x", "C270=8x: line type row 5 (線種5:一点鎖線１), destination takes 0, 1-9, 11-19 or 31-62",
       u"「C270=8x」：線種設定 5行目 変換後線種番号は 0～9、11～19、31～62 の整数です"},
      {"[JWW1]\nWD2=-2", "WD2=-2: combination row 2, destination width takes -1 to 30000",
       u"「WD2=-2」：組合せ変換 2行目 変換先線幅は -1～30000 の整数です"},
      {"[JWW]\nW266=5", "W266=5: the key names no row (keys C1-C322, W1-W265 and FL1-WD10)",
       u"「W266=5」：キーは C1～C322、W1～W265、FL1～WD10 のどれかです"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TConvSettings S;
    std::optional<TSettingsKeyFault> Fault;
    EXPECT_FALSE(ReadSettingsFile(Write("a.set", C.Text), S, &Fault));
    ASSERT_TRUE(Fault);
    EXPECT_EQ(Fault->Text(), C.Message);
    EXPECT_EQ(Fault->Caption(), C.Caption);
  }
  std::vector<TSettingsKeyFault> Faults;
  // With a fault list, LoadIni records C5 and C6 in file order yet still stores the values: abc
  // becomes 0, 10 is kept as 10 despite its fault, and C7=3 raises none.
  const TIniState Ini = LoadIni(Write("a.ini", "[JWW]\nC5=abc\nC6=10\nC7=3\n"), &Faults);
  ASSERT_EQ(Faults.size(), 2u);
  EXPECT_EQ(Faults[0].Key, u"C5");
  EXPECT_EQ(Faults[1].Key, u"C6");
  EXPECT_EQ(Ini.Settings.ColorMap[5], 0);
  EXPECT_EQ(Ini.Settings.ColorMap[6], 10);
  EXPECT_EQ(Ini.Settings.ColorMap[7], 3);
}

TEST_F(SettingsFileTest, TheWindowKeysAreNotRead) {
  TConvSettings S;
  S.SetFileName = u"/keep.set";
  // FNAM and FLD1 do not make the read fail, but SetFileName keeps the value it had before.
  EXPECT_TRUE(ReadSettingsFile(Write("a.set", "[Set]\nFNAM=/other.set\nFLD1=/x\n"), S));
  EXPECT_EQ(S.SetFileName, u"/keep.set");
}

// A model that differs from a fresh one in every kind of control. Colour cells hold ColorOfRow(R)
// on every fourth row, widths hold R on every sixth row, and line types are set on even rows. The
// page and the combination rows 1, 5 and 10 are also set, using limits the table above accepts
// (264, 48, 356, 62, 30000).
TSettingsDialogModel ChangedModel() {
  TSettingsDialogModel M;
  for (int R = 1; R <= kColorRows; ++R) {
    M.ColorCells[R] = IntToText(R % 4 == 0 ? ColorOfRow(R) : 0);
    M.WidthCells[R] = IntToText(R % 6 == 0 ? R : -1);
  }
  for (int R = 1; R <= kLtypeRows; ++R) M.LtypeCells[R] = IntToText(R % 2 == 0 ? LtypeOfRow(R) : 0);
  M.Checks = {false, true, false, false, true, true, false, false, true};
  M.Page = kCombinationPage;
  M.Rows[1] = {true, 264, 48, {u"356", u"62", u"30000"}};
  M.Rows[5] = {false, 9, 18, {u"101", u"46", u"0"}};
  M.Rows[10] = {true, 0, 0, {u"0", u"0", u"-1"}};
  return M;
}

TEST_F(SettingsFileTest, SaveWritesTheFixedLayoutAndOpensToTheSameControls) {
  const TSettingsDialogModel Saved = ChangedModel();
  ASSERT_TRUE(Saved.SaveFile(Path("a.set")));
  const auto Lines = CrLfLines(testsupport::ReadFileBytes(Dir_ / "a.set"));
  // The file always has kSettingsFileLineCount CRLF lines with its keys in the fixed order
  // AddTableAndRowSections lists, whatever the values are.
  ASSERT_EQ(Lines.size(), static_cast<std::size_t>(kSettingsFileLineCount));
  std::vector<std::string> Expected;
  AddTableAndRowSections(Expected, true);
  EXPECT_EQ(KeysOf(Lines), Expected);
  // Checks[1] is true and Checks[2] false, so C315=1 and C316=0. CVNO=1 stands for the combination
  // page, and FL1=1 for the enabled combination row 1.
  EXPECT_EQ(Lines[315], "C315=1");
  EXPECT_EQ(Lines[316], "C316=0");
  EXPECT_EQ(Lines[589], "CVNO=1");
  EXPECT_EQ(Lines[591], "FL1=1");

  TSettingsDialogModel Opened;
  ASSERT_EQ(Opened.OpenFile(Path("a.set")), TOpenResult::Opened);
  EXPECT_EQ(Opened, Saved);
}

TEST_F(SettingsFileTest, OpenStartsFromTheResetControlsAndKeepsThePage) {
  TSettingsDialogModel M = ChangedModel();
  // OpenFile first resets the controls to a fresh model, keeping only Page, then applies the file.
  // For example, $65 is read as hex 0x65 = 101, an empty W1 reads 0, and full-width 25 reads 25.
  ASSERT_EQ(M.OpenFile(Write("a.set", "[JWW]\nC1=$65\nC2= 7\nW1=\nW2=２５\nC315=1\n")), TOpenResult::Opened);
  TSettingsDialogModel Expected;
  Expected.Page = kCombinationPage;
  Expected.ColorCells[1] = u"101";  // cells get the value in decimal
  Expected.ColorCells[2] = u"7";
  Expected.WidthCells[1] = u"0";
  Expected.WidthCells[2] = u"25";
  Expected.Checks[1] = true;
  EXPECT_EQ(M, Expected);

  // CVNO=0 selects the individual page; it is the only key in this file.
  ASSERT_EQ(M.OpenFile(Write("b.set", "[Set]\nCVNO=0\n")), TOpenResult::Opened);
  EXPECT_EQ(M.Page, kIndividualPage);
  // A value the dialog would not take leaves the controls as they were.
  const TSettingsDialogModel Before = M;
  std::optional<TSettingsKeyFault> Fault;
  // C3=5 comes before the bad CVNO=7 yet is not applied either, because the whole file is checked
  // before any control changes; the fault names the refused key.
  ASSERT_EQ(M.OpenFile(Write("c.set", "[JWW]\nC3=5\n[Set]\nCVNO=7\n"), &Fault), TOpenResult::Refused);
  EXPECT_EQ(M, Before);
  ASSERT_TRUE(Fault);
  EXPECT_EQ(Fault->Key, u"CVNO");
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadLeavesTheResetControls) {
  TSettingsDialogModel M = ChangedModel();
  // An unreadable file differs from a refused one: the reset has already happened, so the controls
  // are the fresh defaults and only Page survives.
  EXPECT_EQ(M.OpenFile(Path("missing.set")), TOpenResult::Unreadable);
  TSettingsDialogModel Expected;
  Expected.Page = kCombinationPage;
  EXPECT_EQ(M, Expected);
}

TEST_F(SettingsFileTest, AFailedSaveIsReported) {
  // Saving into a folder that does not exist fails, and SaveFile does not create the folder.
  EXPECT_FALSE(ChangedModel().SaveFile(testsupport::U16(Dir_ / "missing" / "a.set")));
  EXPECT_FALSE(std::filesystem::exists(Dir_ / "missing"));
}

}  // namespace

namespace {

// The settings files the project holds: one the program wrote, which reads
// and writes back byte for byte, and the example office standard, which is
// written by hand (keys left out keep their defaults) and reads to the same
// settings after a save.
TEST(SettingsFiles, TheProjectsFilesReadAndWriteBack) {
  // LINTORRA_SOURCE_DIR is a preprocessor definition naming the source tree, where the committed
  // seed and example files live.
  const std::filesystem::path Source = LINTORRA_SOURCE_DIR;
  const std::filesystem::path Written = Source / "fuzz" / "seeds" / "SettingsFileFuzz" / "settings.set";
  const std::vector<std::uint8_t> Bytes = testsupport::ReadFileBytes(Written);
  TConvSettings S;
  ASSERT_TRUE(ReadSettingsFile(testsupport::U16(Written), S));
  const std::string Again = SettingsFileBytes(S);
  // Reading then writing must give back the file's exact bytes, layout and line ends included.
  EXPECT_EQ(std::vector<std::uint8_t>(Again.begin(), Again.end()), Bytes);

  TConvSettings Example;
  std::optional<TSettingsKeyFault> Fault;
  ASSERT_TRUE(ReadSettingsFile(testsupport::U16(Source / "docs" / "office-standard.set"), Example, &Fault))
      << (Fault ? Fault->Text() : "unreadable");
  EXPECT_EQ(Example.PenTable.Size(), 31u);
  EXPECT_FALSE(Example.IndividualLayers.All());
  TConvSettings Back;
  // Drops the first three bytes, the UTF-8 byte order mark, so the text can be applied to a fresh
  // TConvSettings that must then equal Example.
  ASSERT_FALSE(ApplySettingsText(FromUtf8(SettingsFileBytes(Example).substr(3)), Back));
  EXPECT_EQ(Back, Example);
}

}  // namespace
