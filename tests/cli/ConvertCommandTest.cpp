// lintorra-cli convert run as a process: exit codes, progress on standard
// output, the system's messages and the reasons of files not converted on
// standard error, the JSON lines, files and backups.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/IniFile.h"
#include "conversion/SettingsFile.h"
#include "tests/conversion/CensusFixtures.h"
#include "tests/conversion/ConversionFixtures.h"
#include "tests/hardening/FaultFixtures.h"

namespace {

using namespace convfixtures;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

using Result = testsupport::ProcessResult;

Result RunCli(const std::vector<std::string>& Args, const TempDir& Scratch) {
  std::vector<std::string> All = {LINTORRA_CLI_PATH, "convert"};
  All.insert(All.end(), Args.begin(), Args.end());
  return testsupport::RunProcess(All, Scratch);
}

int FirstLineColor(const fs::path& P) {
  TJwwData D;
  return D.FileIn(U16(P)) && !D.EntLine.empty() ? D.EntLine[0].att.nPenColor : 0;
}

// The lines as objects; what the saves changed besides the pens is left
// out here (ChangesOfTheSaveBesideThePens has it).
std::vector<nlohmann::json> JsonLines(const std::string& Out) {
  std::vector<nlohmann::json> Lines;
  std::istringstream In(Out);
  for (std::string Line; std::getline(In, Line);) {
    Lines.push_back(nlohmann::json::parse(Line));
    Lines.back().erase("changes");
  }
  return Lines;
}

// A file's line; a failed load's reason is the document's own words.
nlohmann::json FileLine(const fs::path& Source, const nlohmann::json& Destination, const char* Result,
                        const nlohmann::json& Problem, const nlohmann::json& Reason, const nlohmann::json& Backup) {
  const bool OwnWords = Problem == "not-recognised" || Problem == "incomplete";
  return {{"source", Source.string()}, {"destination", Destination}, {"result", Result},
          {"problem", Problem},        {"reason", Reason},           {"error", OwnWords ? Reason : nlohmann::json()},
          {"backup", Backup}};
}

// Source "src" with a.jww and b.jww (colour 2) and notes.txt, destination
// "dst", settings turning colour 2 into 3 and a combination row turning it
// into 7.
class ConvertCommandTest : public ::testing::Test {
 protected:
  ConvertCommandTest() {
    fs::create_directory(Src());
    fs::create_directory(Dst());
    WriteJww(Src() / "b.jww", 600, Pen(2, 1));
    WriteJww(Src() / "a.jww", 600, Pen(2, 1));
    WriteFileBytes(Src() / "notes.txt", {'x'});
    Settings_.ColorMap[2] = 3;
    Settings_.CombRows[3] = {.Enabled = true, .SrcColorIdx = 1, .SrcLtypeIdx = 0, .DstColor = 7};
  }

  fs::path Src() const { return Dir_ / "src"; }
  fs::path Dst() const { return Dir_ / "dst"; }
  std::string SetFile(const std::string& Name = "conv.set") {
    const fs::path P = Dir_ / Name;
    EXPECT_TRUE(WriteSettingsFile(U16(P), Settings_));
    return P.string();
  }
  std::string IniFile() {
    const fs::path P = Dir_ / "lintorra.ini";
    TIniState State;
    State.Settings = Settings_;
    EXPECT_TRUE(SaveIni(U16(P), State));
    return P.string();
  }
  std::string Progress(const std::string& Name) const {
    return "ファイル「" + (Src() / Name).string() + "」→「" + (Dst() / Name).string() + "」変換中です。\n";
  }

  TempDir Dir_, Scratch_;
  TConvSettings Settings_;
};

// notes.txt is selected too and not converted: the run exits with 3.
TEST_F(ConvertCommandTest, ConvertsEveryFileOfTheFolderInNameOrder) {
  WriteFileBytes(Dst() / "a.jww", {'o', 'l', 'd'});
  const Result R = RunCli({"--settings", SetFile(), Src().string(), Dst().string()}, Scratch_);
  EXPECT_EQ(R.Exit, 3) << R.Err;
  EXPECT_EQ(R.Out, Progress("a.jww") + Progress("b.jww") +
                       "2個のファイルを変換しました。（1個のファイルは変換できませんでした）\n");
  EXPECT_EQ(R.Err, "このファイル拡張子（種類）の変換には対応していません。\nファイル名：notes.txt\n　　拡張子：.txt\n");
  EXPECT_EQ(FirstLineColor(Dst() / "a.jww"), 3);
  EXPECT_EQ(FirstLineColor(Dst() / "b.jww"), 3);
  EXPECT_EQ(ReadFileBytes(Dst() / "a.BAK"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// The mode comes from the file unless --mode names it; an INI file is read
// as at start-up.
TEST_F(ConvertCommandTest, ModeFromTheFileOrTheOption) {
  struct Case {
    const char* Name;
    bool Ini;
    std::int32_t Stored;
    std::vector<std::string> Mode;
    int Color;
  };
  const Case Cases[] = {
      {"settings file, individual", false, kModeIndividual, {}, 3},
      {"settings file, combination", false, kModeCombination, {}, 7},
      {"settings file, option", false, kModeIndividual, {"--mode", "combination"}, 7},
      {"INI file, combination", true, kModeCombination, {}, 7},
      {"INI file, option", true, kModeCombination, {"--mode", "individual"}, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Settings_.ConvMode = C.Stored;
    std::vector<std::string> Args = {"--settings", C.Ini ? IniFile() : SetFile()};
    Args.insert(Args.end(), C.Mode.begin(), C.Mode.end());
    Args.insert(Args.end(), {Src().string(), Dst().string(), "b.jww"});
    const Result R = RunCli(Args, Scratch_);
    EXPECT_EQ(R.Exit, 0) << R.Err;
    EXPECT_EQ(R.Out, Progress("b.jww") + "1個のファイルを変換しました。\n");
    EXPECT_EQ(FirstLineColor(Dst() / "b.jww"), C.Color);
  }
}

TEST_F(ConvertCommandTest, RefusedRunsExitWithOne) {
  const std::string Set = SetFile();
  Settings_.CombRows[3].Enabled = false;
  const std::string NoRows = SetFile("norows.set");
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Err;
  };
  const Case Cases[] = {
      {"empty destination", {"--settings", Set, Src().string(), ""}, "保存先フォルダを指示して下さい。\n"},
      {"missing destination",
       {"--settings", Set, Src().string(), (Dir_ / "none").string()},
       "保存先フォルダが存在しません。\n"},
      {"same folder",
       {"--settings", Set, Src().string(), Src().string() + "/"},
       "保存先フォルダは参照フォルダと同じにしないで下さい。\n"},
      {"missing source",
       {"--settings", Set, (Dir_ / "none").string(), Dst().string()},
       "参照フォルダが存在しません。\n"},
      {"no combination row",
       {"--settings", NoRows, "--mode", "combination", Src().string(), Dst().string()},
       "[線色線種・組合せ変換] 変換指定が行われていません。\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Result R = RunCli(C.Args, Scratch_);
    EXPECT_EQ(R.Exit, 1);
    EXPECT_EQ(R.Err, C.Err);
    EXPECT_EQ(R.Out, "");
    EXPECT_TRUE(fs::is_empty(Dst()));
  }
}

TEST_F(ConvertCommandTest, SettingsThatCannotBeUsedExitWithTwo) {
  WriteFileBytes(Dir_ / "bad.set",
                 {'[', 'J', 'W', 'W', ']', '\r', '\n', 'C', '5', '=', '1', '2', '3', '4', '5', '\r', '\n'});
  WriteFileBytes(Dir_ / "notes.txt", {'C', '5', '=', '2', '\r', '\n'});
  struct Case {
    const char* Name;
    std::string File;
    std::string Err;
  };
  const Case Cases[] = {
      {"missing settings file", (Dir_ / "none.set").string(), "cannot read"},
      {"missing INI file", (Dir_ / "none.ini").string(), "cannot read"},
      {"faulty value", (Dir_ / "bad.set").string(),
       "invalid value C5=12345: colour row 5 (線色 5), destination colour takes 0, 1-9 or 101-356"},
      {"no settings in it", (Dir_ / "notes.txt").string(), "holds no settings section"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Result R = RunCli({"--settings", C.File, Src().string(), Dst().string()}, Scratch_);
    EXPECT_EQ(R.Exit, 2);
    EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
    EXPECT_TRUE(fs::is_empty(Dst()));
  }
}

// A file that does not convert is not counted and is reported with its
// reason on standard error; the run went through, with exit code 3.
TEST_F(ConvertCommandTest, ReportsFilesThatDidNotConvert) {
  WriteFileBytes(Src() / "c.jww", {'n', 'o'});
  Settings_.WidthMap[1] = 25;
  const Result R = RunCli({"--settings", SetFile(), Src().string(), Dst().string(), "c.jww", "a.jww"}, Scratch_);
  EXPECT_EQ(R.Exit, 3);
  EXPECT_EQ(R.Out, Progress("c.jww") + Progress("a.jww") +
                       "1個のファイルを変換しました。（1個のファイルは変換できませんでした）\n");
  EXPECT_EQ(R.Err,
            "線幅指定を行いましたので、\nVer.3.51未満のデータはVer.3.51形式として保存されます。\n"
            "lintorra-cli: " +
                (Src() / "c.jww").string() + ": not a JWW file\n");
  EXPECT_FALSE(fs::exists(Dst() / "c.jww"));
  EXPECT_EQ(FirstLineColor(Dst() / "a.jww"), 3);
}

// --json: one object per file and line, then the counts, and nothing else on
// standard output. Good drawings, a cut one, a text file named as a drawing
// and one of another extension; an older result in the destination is
// backed up first. The sources stay as they were.
TEST_F(ConvertCommandTest, JsonLinesForEveryOutcome) {
  auto Cut = ReadFileBytes(Src() / "b.jww");
  Cut.resize(Cut.size() / 2);
  WriteFileBytes(Src() / "cut.jww", Cut);
  WriteFileBytes(Src() / "c.jww", {'n', 'o'});
  WriteFileBytes(Dst() / "a.jww", {'o', 'l', 'd'});
  const auto SourceA = ReadFileBytes(Src() / "a.jww");
  const Result R = RunCli({"--json", "--settings", SetFile(), Src().string(), Dst().string()}, Scratch_);
  EXPECT_EQ(R.Exit, 3) << R.Err;
  const nlohmann::json Null;
  const std::vector<nlohmann::json> Expected = {
      FileLine(Src() / "a.jww", (Dst() / "a.jww").string(), "converted", Null, Null, (Dst() / "a.BAK").string()),
      FileLine(Src() / "b.jww", (Dst() / "b.jww").string(), "converted", Null, Null, Null),
      FileLine(Src() / "c.jww", (Dst() / "c.jww").string(), "failed", "not-recognised", "not a JWW file", Null),
      FileLine(Src() / "cut.jww", (Dst() / "cut.jww").string(), "failed", "incomplete",
               "the header ends early at offset " + std::to_string(Cut.size()), Null),
      FileLine(Src() / "notes.txt", Null, "skipped", "not-drawing", "the extension .txt is not converted", Null),
      {{"files", 5}, {"converted", 2}, {"failed", 2}, {"skipped", 1}},
  };
  EXPECT_EQ(JsonLines(R.Out), Expected) << R.Out;
  EXPECT_EQ(ReadFileBytes(Src() / "a.jww"), SourceA);
  EXPECT_EQ(ReadFileBytes(Src() / "cut.jww"), Cut);
  EXPECT_EQ(ReadFileBytes(Dst() / "a.BAK"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(fs::exists(Dst() / "c.jww"));
  EXPECT_FALSE(fs::exists(Dst() / "cut.jww"));

  // Every selected file converted: 0; the backup of the earlier run is
  // replaced. --no-verify leaves out the read-back.
  const auto Converted = ReadFileBytes(Dst() / "a.jww");
  const Result Again =
      RunCli({"--json", "--no-verify", "--settings", SetFile(), Src().string(), Dst().string(), "a.jww"}, Scratch_);
  EXPECT_EQ(Again.Exit, 0) << Again.Err;
  EXPECT_EQ(JsonLines(Again.Out),
            (std::vector<nlohmann::json>{FileLine(Src() / "a.jww", (Dst() / "a.jww").string(), "converted", Null, Null,
                                                  (Dst() / "a.BAK").string()),
                                         {{"files", 1}, {"converted", 1}, {"failed", 0}, {"skipped", 0}}}));
  EXPECT_EQ(ReadFileBytes(Dst() / "a.BAK"), Converted);
}

// What a save changes besides the pens is told per file and in total: the
// version raised, unused block definitions dropped, SXF names written,
// texts that lose line-break markers, the size.
TEST_F(ConvertCommandTest, ChangesOfTheSaveBesideThePens) {
  fs::remove_all(Src());
  fs::create_directory(Src());
  {
    TJwwData D;
    InitJww(D, 351);
    AddContent(D, Pen(2, 1));
    D.EntMoji[0].str = u"line1#line2";
    ASSERT_TRUE(D.FileOut(U16(Src() / "a-plan.jww"), 351));
  }
  // A line break in the text, as the drafting program may have stored it:
  // a load takes it out.
  std::vector<std::uint8_t> Bytes = ReadFileBytes(Src() / "a-plan.jww");
  const std::string Text = "line1#line2";
  const auto At = std::search(Bytes.begin(), Bytes.end(), Text.begin(), Text.end());
  ASSERT_NE(At, Bytes.end());
  At[5] = '\n';
  WriteFileBytes(Src() / "a-plan.jww", Bytes);
  WriteFileBytes(Src() / "b-census.jww", censusfix::CensusDrawing(420));  // with an unused definition
  Settings_.ColorMap[2] = 103;                                            // an SXF colour: saved as 4.20
  const Result R = RunCli({"--json", "--settings", SetFile(), Src().string(), Dst().string()}, Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  std::vector<nlohmann::json> Lines;
  std::istringstream In(R.Out);
  for (std::string Line; std::getline(In, Line);) Lines.push_back(nlohmann::json::parse(Line)["changes"]);
  ASSERT_EQ(Lines.size(), 3u);
  const nlohmann::json& Plan = Lines[0];
  EXPECT_EQ(Plan["only_pens"], false);
  EXPECT_EQ(Plan["version"], (nlohmann::json{{"before", 351}, {"after", 420}}));
  EXPECT_EQ(Plan["size"]["before"], fs::file_size(Src() / "a-plan.jww"));
  EXPECT_EQ(Plan["size"]["after"], fs::file_size(Dst() / "a-plan.jww"));
  EXPECT_EQ(Plan["sxf_names_written"], 257 + 33);  // a drawing raised to 4.20 gets every SXF name
  EXPECT_EQ(Plan["texts_cleaned"],
            (nlohmann::json{{"count", 1}, {"first", {{"before", "line1\nline2"}, {"after", "line1line2"}}}}));
  EXPECT_TRUE(Plan["dropped_block_definitions"].empty());
  const nlohmann::json& Census = Lines[1];
  ASSERT_EQ(Census["dropped_block_definitions"].size(), 1u);
  EXPECT_EQ(Census["dropped_block_definitions"][0]["name"], "未使用");
  EXPECT_EQ(Census["version"]["after"], 420);
  const nlohmann::json& Total = Lines[2];
  EXPECT_EQ(Total["files"], 2);
  EXPECT_EQ(Total["versions_raised"], 1);
  EXPECT_EQ(Total["block_definitions_dropped"], 1);
  EXPECT_EQ(Total["texts_cleaned"], 1);
}

// A real figure's unused block definitions are named as the drafting
// program shows them, without the suffix it keeps internally.
TEST_F(ConvertCommandTest, ARealFiguresUnusedDefinitionsByTheirShownNames) {
  const auto Figures = testsupport::CorpusFiles("jws", ".jws");
  SKIP_WITHOUT_CORPUS(Figures);
  fs::remove_all(Src());
  fs::create_directory(Src());
  for (const auto& F : Figures)
    if (F.filename() == "1200.jws") fs::copy_file(F, Src() / "1200.jws");
  if (!fs::exists(Src() / "1200.jws")) GTEST_SKIP() << "1200.jws not in the corpus";
  const Result R = RunCli({"--json", "--settings", SetFile(), Src().string(), Dst().string()}, Scratch_);
  ASSERT_EQ(R.Exit, 0) << R.Err;
  const nlohmann::json C = nlohmann::json::parse(R.Out.substr(0, R.Out.find('\n')))["changes"];
  ASSERT_FALSE(C["dropped_block_definitions"].empty());
  for (const nlohmann::json& D : C["dropped_block_definitions"]) {
    EXPECT_EQ(D["name"].get<std::string>().find("@@"), std::string::npos) << D;
    EXPECT_EQ(D["stored_name"], D["name"].get<std::string>() + "@@SfigorgFlag@@4");
  }
  EXPECT_LT(C["size"]["after"], C["size"]["before"]);
}

// a.jws and a.jww both in the destination: each earlier content is kept in a
// backup of its own, and the JSON names both.
TEST_F(ConvertCommandTest, JsonNamesTheBackupsOfOneRun) {
  WriteJws(Src() / "a.jws", 600, Pen(2, 1));
  WriteFileBytes(Dst() / "a.jww", {'w'});
  WriteFileBytes(Dst() / "a.jws", {'s'});
  const Result R =
      RunCli({"--json", "--settings", SetFile(), Src().string(), Dst().string(), "a.jws", "a.jww"}, Scratch_);
  EXPECT_EQ(R.Exit, 0) << R.Err;
  const std::vector<nlohmann::json> Lines = JsonLines(R.Out);
  ASSERT_EQ(Lines.size(), 3u) << R.Out;
  EXPECT_EQ(Lines[0]["backup"], (Dst() / "a.BAK").string());
  EXPECT_EQ(Lines[1]["backup"], (Dst() / "a.jww.BAK").string());
  EXPECT_EQ(ReadFileBytes(Dst() / "a.BAK"), std::vector<std::uint8_t>{'s'});
  EXPECT_EQ(ReadFileBytes(Dst() / "a.jww.BAK"), std::vector<std::uint8_t>{'w'});
}

// A destination that takes no file refuses the run before any file is
// loaded, with one message.
TEST_F(ConvertCommandTest, ReadOnlyDestination) {
  const fs::path ReadOnly = Dir_ / "ro";
  faultfixtures::Tmpfs Disk(ReadOnly, MS_RDONLY, "size=64k");
  if (!Disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const auto Source = ReadFileBytes(Src() / "a.jww");
  for (const bool Json : {false, true}) {
    std::vector<std::string> Args = {"--settings", SetFile(), Src().string(), ReadOnly.string()};
    if (Json) Args.insert(Args.begin(), "--json");
    const Result R = RunCli(Args, Scratch_);
    EXPECT_EQ(R.Exit, 1);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, "保存先フォルダに書き込めません（Read-only file system）。\n");
  }
  EXPECT_EQ(ReadFileBytes(Src() / "a.jww"), Source);
}

}  // namespace
