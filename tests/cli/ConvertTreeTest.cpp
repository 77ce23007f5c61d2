// lintorra-cli convert --recursive and --jobs as a process: a project tree
// converted into a tree of the same shape, never through a link and never
// into itself, and the same output with one worker or several.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/SettingsFile.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

using namespace convfixtures;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

// Lists every entry below Root relative to it, folders ending in "/", sorted so that trees compare
// regardless of walk order; a link to a folder is listed with a slash but not entered, since the
// iterator does not follow links by default.
std::vector<std::string> Tree(const fs::path& Root) {
  std::vector<std::string> Names;
  for (const fs::directory_entry& E : fs::recursive_directory_iterator(Root))
    Names.push_back(fs::relative(E.path(), Root).string() + (E.is_directory() ? "/" : ""));
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Searches again from the start after each replacement, so every occurrence of From is replaced.
void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
  for (std::size_t At; (At = S.find(From)) != std::string::npos;) S.replace(At, From.size(), To);
}

// "src" holding drawings at three depths, a folder without drawings and a
// link to a folder outside the tree.
class ConvertTreeTest : public ::testing::Test {
 protected:
  // The fixture builds a tree where outside/far.jww can be reached only through the link
  // plans/linked, and src/empty holds nothing to convert; the tests expect neither to appear in a
  // destination.
  ConvertTreeTest() {
    for (const char* Folder : {"src/plans/parts", "src/empty", "outside"}) fs::create_directories(Dir_ / Folder);
    WriteJww(Src() / "top.jww", 600, Pen(2, 1));
    WriteJww(Src() / "plans/1F.jww", 600, Pen(2, 1));
    WriteJws(Src() / "plans/parts/door.jws", 600, Pen(2, 1));
    WriteFileBytes(Src() / "plans/parts/readme.txt", {'x'});
    WriteJww(Dir_ / "outside/far.jww", 600, Pen(2, 1));
    // The link sits inside the source tree, so a walk that followed links would pick up far.jww.
    fs::create_directory_symlink(Dir_ / "outside", Src() / "plans/linked");
    // The settings turn colour 2 into 3 and nothing else.
    TConvSettings S;
    S.ColorMap[2] = 3;
    EXPECT_TRUE(WriteSettingsFile(U16(SetFile()), S));
  }
  fs::path Src() const { return Dir_ / "src"; }
  fs::path SetFile() const { return Dir_ / "conv.set"; }
  // The options go between the settings file and the two folders, which always come last, source
  // first.
  testsupport::ProcessResult Convert(const fs::path& Dest, std::vector<std::string> Options) {
    std::vector<std::string> Args = {LINTORRA_CLI_PATH, "convert", "--settings", SetFile().string()};
    Args.insert(Args.end(), Options.begin(), Options.end());
    Args.push_back(Src().string());
    Args.push_back(Dest.string());
    return testsupport::RunProcess(Args, Scratch_);
  }

  TempDir Dir_, Scratch_;
};

// The expected tree has no empty/ and no plans/linked, does not hold readme.txt, and keeps the
// older plans/1F.jww as plans/1F.BAK.
TEST_F(ConvertTreeTest, ConvertsEveryFolderIntoTheSameFolderBelowTheDestination) {
  fs::create_directories(Dir_ / "dst/plans");
  WriteFileBytes(Dir_ / "dst/plans/1F.jww", {'o', 'l', 'd'});
  const auto R = Convert(Dir_ / "dst", {"--recursive", "--jobs", "1"});
  EXPECT_EQ(R.Exit, 3) << R.Err;  // readme.txt is not a drawing
  EXPECT_EQ(Tree(Dir_ / "dst"), (std::vector<std::string>{"plans/", "plans/1F.BAK", "plans/1F.jww", "plans/parts/",
                                                          "plans/parts/door.jws", "top.jww"}));
  EXPECT_EQ(ReadFileBytes(Dir_ / "dst/plans/1F.BAK"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  // There are three conversions (top, 1F, door); far.jww, reached only through the link, is not
  // counted.
  EXPECT_NE(R.Out.find("in all: 3 converted, 1 not converted"), std::string::npos) << R.Out;
  EXPECT_NE(R.Err.find("readme.txt"), std::string::npos) << R.Err;
}

TEST_F(ConvertTreeTest, SeveralWorkersGiveWhatOneGives) {
  fs::create_directories(Dir_ / "one");
  fs::create_directories(Dir_ / "many");
  const auto One = Convert(Dir_ / "one", {"--recursive", "--jobs", "1", "--json"});
  const auto Many = Convert(Dir_ / "many", {"--recursive", "--jobs", "4", "--json"});
  std::string Out = Many.Out, Err = Many.Err;
  // Only the destination root differs between the two runs, so it is rewritten in both streams;
  // after that, the lines must match one for one, order included, with four workers as with one.
  ReplaceAll(Out, (Dir_ / "many").string(), (Dir_ / "one").string());
  ReplaceAll(Err, (Dir_ / "many").string(), (Dir_ / "one").string());
  EXPECT_EQ(Many.Exit, One.Exit);
  EXPECT_EQ(Out, One.Out);
  EXPECT_EQ(Err, One.Err);
  EXPECT_EQ(Tree(Dir_ / "many"), Tree(Dir_ / "one"));
  // Folder entries are recognised by their trailing slash and have no bytes to compare.
  for (const std::string& Name : Tree(Dir_ / "one")) {
    if (Name.back() != '/') {
      EXPECT_EQ(ReadFileBytes(Dir_ / "many" / Name), ReadFileBytes(Dir_ / "one" / Name)) << Name;
    }
  }
}

// The dry run and the census of a tree take the very files the run
// converts, in its order, and write nothing.
TEST_F(ConvertTreeTest, DryRunAndPensTakeTheTreeAsTheRunDoes) {
  // An older 1F.jww in the destination gives the dry run a file it would replace.
  fs::create_directories(Dir_ / "dst/plans");
  WriteFileBytes(Dir_ / "dst/plans/1F.jww", {'o', 'l', 'd'});
  const auto Before = Tree(Dir_ / "dst");
  const auto Dry = Convert(Dir_ / "dst", {"--recursive", "--dry-run", "--json"});
  ASSERT_EQ(Dry.Exit, 0) << Dry.Err;
  EXPECT_EQ(Tree(Dir_ / "dst"), Before);
  // The dry run prints one JSON document, while the real run prints one object per line.
  const nlohmann::json D = nlohmann::json::parse(Dry.Out);
  const auto Real = Convert(Dir_ / "dst", {"--recursive", "--json"});
  std::vector<nlohmann::json> Lines;
  std::istringstream In(Real.Out);
  for (std::string Line; std::getline(In, Line);) Lines.push_back(nlohmann::json::parse(Line));
  // The real run prints one more line than the dry run, holding the totals.
  ASSERT_EQ(D["files"].size() + 1, Lines.size());
  std::vector<std::string> Drawings;
  for (std::size_t I = 0; I < D["files"].size(); ++I) {
    const nlohmann::json& F = D["files"][I];
    SCOPED_TRACE(F.dump());
    EXPECT_EQ(F["result"], Lines[I]["result"]);
    // A skipped file is compared only by its result.
    if (F["result"] == "skipped") continue;
    EXPECT_EQ(F["source"], Lines[I]["source"]);
    EXPECT_EQ(F["destination"], Lines[I]["destination"]);
    // Replacing an existing file must match a backup in the real run; here that is only
    // plans/1F.jww.
    EXPECT_EQ(F["replaces_existing"], !Lines[I]["backup"].is_null());
    Drawings.push_back(F["source"]);
  }
  // The order is the one both runs share: top.jww, then plans/1F.jww, then plans/parts/door.jws.
  EXPECT_EQ(Drawings, (std::vector<std::string>{(Src() / "top.jww").string(), (Src() / "plans/1F.jww").string(),
                                                (Src() / "plans/parts/door.jws").string()}));
  EXPECT_EQ(D["total"]["skipped"], 1);  // readme.txt

  // The pens census over the same tree must count the same drawings in the same order.
  const auto Pens =
      testsupport::RunProcess({LINTORRA_CLI_PATH, "pens", "--recursive", "--json", Src().string()}, Scratch_);
  ASSERT_EQ(Pens.Exit, 0) << Pens.Err;
  const nlohmann::json Census = nlohmann::json::parse(Pens.Out);
  std::vector<std::string> Counted;
  for (const nlohmann::json& F : Census["files"]) Counted.push_back(F["path"]);
  EXPECT_EQ(Counted, Drawings);
}

TEST_F(ConvertTreeTest, NeverWritesThroughALinkOrIntoItsOwnTree) {
  // A destination subfolder that is a link to somewhere else is not used.
  fs::create_directories(Dir_ / "dst");
  fs::create_directories(Dir_ / "elsewhere");
  // dst/plans is a link, so the run cannot make its own plans folder there; the files below it are
  // reported as not converted (exit 3), while top.jww is still written.
  fs::create_directory_symlink(Dir_ / "elsewhere", Dir_ / "dst/plans");
  const auto R = Convert(Dir_ / "dst", {"--recursive"});
  EXPECT_EQ(R.Exit, 3);
  EXPECT_NE(R.Err.find("cannot make the folder"), std::string::npos) << R.Err;
  // The dry run warns about the same folder on standard error.
  const auto Dry = Convert(Dir_ / "dst", {"--recursive", "--dry-run"});
  EXPECT_NE(Dry.Err.find("its files would not be converted"), std::string::npos) << Dry.Err;
  EXPECT_TRUE(fs::is_empty(Dir_ / "elsewhere"));
  EXPECT_TRUE(fs::exists(Dir_ / "dst/top.jww"));

  // A destination inside the source, or holding it, is refused before anything is written.
  fs::create_directories(Src() / "out");
  // Src()/out lies inside the source, and Dir_ holds it; each case must exit with 1 and leave the
  // whole scratch tree unchanged.
  for (const fs::path& Dest : {Src() / "out", Dir_.path()}) {
    const auto Before = Tree(Dir_.path());
    const auto Refused = Convert(Dest, {"--recursive"});
    EXPECT_EQ(Refused.Exit, 1) << Dest;
    EXPECT_NE(Refused.Err.find("must neither lie inside SOURCE_DIR nor hold it"), std::string::npos);
    EXPECT_EQ(Tree(Dir_.path()), Before);
  }
}

}  // namespace
