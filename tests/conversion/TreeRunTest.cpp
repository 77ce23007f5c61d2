// The order of a tree run: the page sorts the paths of a picked folder by
// RunOrderLess and must take the files as a run over the folder does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/TreeRun.h"
#include "support/Func_2.h"

namespace {

using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteFileBytes;

TEST(TreeRun, RunOrderOfPathsIsTheOrderOfTheFoldersRuns) {
  TempDir Dir;
  const std::vector<std::string> Files = {"z.jww",   "A.jww",    "a-b/x.jww", "a/b/y.jws", "a/c.jww",
                                          "a/B.jww", "b/zz.jww", "b.jww",     "a/b/Y2.jww"};
  for (const std::string& F : Files) {
    std::filesystem::create_directories((Dir.path() / F).parent_path());
    WriteFileBytes(Dir.path() / F, {'x'});
  }
  const std::u16string Root = U16(Dir.path().string());
  std::vector<std::u16string> Walked;
  for (const TTreeFolder& F : TreeFolders(Root, U16((Dir.path() / "elsewhere").string()), FolderEntries(Root)))
    for (const TBatchEntry& E : F.Entries)
      Walked.push_back(F.Relative.empty() ? E.Caption : F.Relative + u"/" + E.Caption);

  std::vector<std::u16string> Sorted;
  for (const std::string& F : Files) Sorted.push_back(U16(F));
  std::sort(Sorted.begin(), Sorted.end(), RunOrderLess);
  EXPECT_EQ(Sorted, Walked);
}

}  // namespace
