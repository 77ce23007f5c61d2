// An office standard from the command line: settings --table-from writes a
// model drawing's pen table into a settings file, and check tells the
// drawings that meet the settings from those that do not, with the same
// transitions as the dry run, by its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/PenTable.h"
#include "conversion/SettingsFile.h"
#include "documents/JwwUnit.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::U16;
using Json = nlohmann::json;

testsupport::ProcessResult RunCli(const std::vector<std::string>& Args, const TempDir& Scratch) {
  std::vector<std::string> All = {LINTORRA_CLI_PATH};
  All.insert(All.end(), Args.begin(), Args.end());
  return testsupport::RunProcess(All, Scratch);
}

class StandardCommands : public testing::Test {
 protected:
  // SetUp writes three source drawings in sorted name order, so the commands' per-file JSON arrays
  // index them as a.jww at 0, b.jww at 1 and the figure c.jws at 2. It also writes a model whose
  // pen table differs from theirs.
  void SetUp() override {
    fs::create_directories(Source());
    fs::create_directories(Dest());
    convfixtures::WriteJww(Source() / "a.jww", 420, convfixtures::Pen(1, 1));
    convfixtures::WriteJww(Source() / "b.jww", 700, convfixtures::Pen(3, 2));
    convfixtures::WriteJws(Source() / "c.jws", 700, convfixtures::Pen(1, 1));
    // The model: a drawing whose pen table differs from the others'.
    TJwwData Model;
    convfixtures::InitJww(Model, 700);
    // Starting at 1 leaves entry 0 as InitJww set it. Every later entry gets the same values
    // except the fourth, 10 + K, so the model's table differs entry by entry from a freshly
    // initialised one.
    for (std::size_t K = 1; K < Model.EntCol.size(); ++K)
      Model.EntCol[K] = {0x102030, 2, 0x000000, static_cast<std::int32_t>(10 + K), 0.3};
    // A fatal failure here stops SetUp, and the test body does not run.
    ASSERT_TRUE(Model.FileOut(U16(ModelFile()), 700));
  }
  fs::path Source() const { return Scratch_ / "src"; }
  fs::path Dest() const { return Scratch_ / "dst"; }
  fs::path ModelFile() const { return Scratch_ / "model.jww"; }
  fs::path Standard() const { return Scratch_ / "standard.set"; }

  // Every path the tests use lives under this one scratch directory, which is also handed to each
  // CLI process.
  TempDir Scratch_;
};

// The settings file must combine the base file's colour map with the model's whole pen table; both
// are read back through ReadSettingsFile.
TEST_F(StandardCommands, TheModelsTableMakesASettingsFileThatConvertedDrawingsMeet) {
  // The base's tables stay; the table is the model's whole one.
  TConvSettings Base;
  Base.ColorMap[1] = 5;
  ASSERT_TRUE(WriteSettingsFile(U16(Scratch_ / "base.set"), Base));
  auto R = RunCli({"settings", "--table-from", ModelFile().string(), "--base", (Scratch_ / "base.set").string(),
                   Standard().string()},
                  Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  TConvSettings Read;
  ASSERT_TRUE(ReadSettingsFile(U16(Standard()), Read));
  EXPECT_EQ(Read.ColorMap[1], 5);
  EXPECT_EQ(Read.PenTable, *PenTableOfFile(U16(ModelFile())));

  // Before the conversion no drawing meets the standard; a figure has no
  // table, and its pens change.
  R = RunCli({"check", "--json", "--settings", Standard().string(), Source().string()}, Scratch_);
  // Exit 1 means at least one drawing differs. The figure differs too, because the base's colour
  // map turns its pen colour 1 into 5, even though it has no table to compare.
  EXPECT_EQ(R.Exit, 1) << R.Err;
  const Json Before = Json::parse(R.Out);
  EXPECT_EQ(Before["total"], (Json{{"files", 3}, {"meet", 0}, {"differ", 3}, {"unreadable", 0}}));
  // Each file's transitions are the dry run's.
  R = RunCli({"convert", "--dry-run", "--json", "--settings", Standard().string(), Source().string(), Dest().string()},
             Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  const Json DryRun = Json::parse(R.Out);
  ASSERT_EQ(DryRun["files"].size(), 3u);
  // The comparison goes by index, so check and the dry run must list the files in the same order.
  for (std::size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(Before["files"][I]["transitions"], DryRun["files"][I]["transitions"]) << I;
    EXPECT_EQ(Before["files"][I]["pen_table"], DryRun["files"][I]["pen_table"]) << I;
  }
  EXPECT_FALSE(Before["files"][0]["pen_table"].empty());
  EXPECT_TRUE(Before["files"][2]["pen_table"].empty()) << "a figure has no pen table";

  // The census names the drawings whose pen table differs from the standard's.
  R = RunCli({"pens", "--json", "--settings", Standard().string(), Source().string()}, Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  const Json Census = Json::parse(R.Out);
  // Only the two .jww files can differ in their table, because the figure has none, which gives a
  // count of 2.
  EXPECT_EQ(Census["total"]["pen_table_differs"], 2);
  EXPECT_EQ(Census["files"][0]["pen_table_differences"], Before["files"][0]["pen_table"].size());
  // The census shows the file's own table values, and the model's value differs from these.
  EXPECT_EQ(Census["files"][0]["pen_table"]["PrtWidth1"], "1");
  EXPECT_FALSE(Census["files"][2].contains("pen_table")) << "a figure has none";

  // Converted, every file meets it.
  R = RunCli({"convert", "--settings", Standard().string(), Source().string(), Dest().string()}, Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  R = RunCli({"check", "--settings", Standard().string(), Dest().string()}, Scratch_);
  EXPECT_EQ(R.Exit, 0) << R.Out;
  EXPECT_NE(R.Out.find("Total: 3 file(s): 3 meet the settings, 0 do not, 0 cannot be read"), std::string::npos)
      << R.Out;
}

// Each case pairs a command with its exit status. Unusable settings give 2, an unreadable or
// absent drawing gives 3, a settings file that all drawings meet gives 0, and a model without a
// pen table gives 1.
TEST_F(StandardCommands, UnusableSettingsAndUnreadableFilesHaveTheirOwnExit) {
  TConvSettings Plain;
  ASSERT_TRUE(WriteSettingsFile(U16(Standard()), Plain));
  // A settings file whose single entry has a value that is not a number.
  testsupport::WriteFileBytes(Scratch_ / "bad.set", {'[', 'J', 'W', 'W', ']', '\n', 'C', '1', '=', 'x', '\n'});
  // Three bytes only, far too short to load as a drawing.
  testsupport::WriteFileBytes(Scratch_ / "broken.jww", {'J', 'w', 'w'});
  struct Case {
    std::vector<std::string> Args;
    int Exit;
  };
  const Case Cases[] = {
      {{"check", "--settings", (Scratch_ / "bad.set").string(), Source().string()}, 2},
      {{"check", "--settings", (Scratch_ / "none.set").string(), Source().string()}, 2},
      {{"check", "--settings", Standard().string(), (Scratch_ / "broken.jww").string()}, 3},
      {{"check", "--settings", Standard().string(), (Scratch_ / "missing.jww").string()}, 3},
      {{"check", "--settings", Standard().string(), Source().string()}, 0},  // keeps every pen
      {{"settings", "--table-from", (Source() / "c.jws").string(), (Scratch_ / "out.set").string()}, 1},
      {{"settings", "--table-from", ModelFile().string(), "--base", (Scratch_ / "bad.set").string(),
        (Scratch_ / "out.set").string()},
       2},
  };
  for (const Case& C : Cases) {
    const auto R = RunCli(C.Args, Scratch_);
    // The failure message names the command, its third argument and its last one, so the case can
    // be told from the others.
    EXPECT_EQ(R.Exit, C.Exit) << C.Args[0] << " " << C.Args[2] << " " << C.Args.back() << "\n" << R.Out << R.Err;
  }
  // Neither failing settings command may leave a partial output file behind.
  EXPECT_FALSE(fs::exists(Scratch_ / "out.set"));
}

// pens --by-layer: the counts of each layer with its names, in each form.
TEST_F(StandardCommands, PensByLayerNamesEachLayer) {
  TJwwData D;
  convfixtures::InitJww(D, 700);
  // Index group * 16 + layer: this names layer 8 of group 0, reported as "0-8".
  D.EntLay[0 * 16 + 8].aStrLayName = u"寸法";
  // Three lines, two on layer 8 and one on layer 3, so the expected counts are 2 and 1.
  for (const int Layer : {8, 8, 3}) {
    TEntJwwAttr A = convfixtures::Pen(2, 1);
    A.nLayer = static_cast<std::uint16_t>(Layer);
    convfixtures::AddRecord(D.EntNo, D.EntLine, kLine, A).end_x = 5;
  }
  const fs::path File = Scratch_ / "layers.jww";
  ASSERT_TRUE(D.FileOut(U16(File), 700));

  auto R = RunCli({"pens", "--by-layer", "--json", File.string()}, Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  const Json J = Json::parse(R.Out);
  const Json& Layers = J["files"][0]["layers"];
  // A linear search by id returns a null Json when the layer is absent, so a missing layer shows
  // up as a failed comparison.
  const auto Layer = [&](const std::string& Id) {
    for (const Json& L : Layers)
      if (L["layer"] == Id) return L;
    return Json();
  };
  EXPECT_EQ(Layer("0-8")["layer_name"], "寸法");
  EXPECT_EQ(Layer("0-8")["pens"][0]["count"], 2);
  EXPECT_EQ(Layer("0-3")["pens"][0]["count"], 1);
  // The header's pens are reported as a layer of their own.
  EXPECT_FALSE(Layer("header").is_null());
  EXPECT_EQ(J["total"]["layers"].size(), Layers.size());

  R = RunCli({"pens", "--by-layer", "--csv", File.string()}, Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  // rfind with position 0 only matches at the start, so this checks that the CSV begins with its
  // header row.
  EXPECT_EQ(R.Out.rfind("scope,file,layer,group_name,layer_name,where,kind,", 0), 0u) << R.Out;
  // The row for layer 0-8 has an empty group name, the layer's name, the drawing section, the line
  // kind, and the count 2 two columns later.
  EXPECT_NE(R.Out.find(",0-8,,寸法,drawing,line,,2,"), std::string::npos) << R.Out;

  R = RunCli({"pens", "--by-layer", File.string()}, Scratch_);
  EXPECT_NE(R.Out.find("layer 0-8 寸法:"), std::string::npos) << R.Out;
}

}  // namespace
