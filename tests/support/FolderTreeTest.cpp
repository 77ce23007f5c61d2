// Project trees on real temporary folders: the walk's order, links that are
// not followed, and folders made only below their root.
#include "support/FolderTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "support/Func_2.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::U16;

namespace {

// The tree mixes both letter cases, a link to a folder outside the root and a plain file, so the
// expected list shows that only real folders appear, as paths relative to the root, each followed
// by its own subfolders.
TEST(SubfolderPaths, EachFolderThenItsOwnInNameOrderWithoutLinksOrTheExcluded) {
  TempDir Dir;
  const fs::path Root = Dir / "root";
  for (const char* Sub : {"b/x", "a/z", "a/y", "B", "out/deep"}) fs::create_directories(Root / Sub);
  fs::create_directories(Dir / "elsewhere/inside");
  fs::create_directory_symlink(Dir / "elsewhere", Root / "a/link");
  testsupport::WriteFileBytes(Root / "a/file.jww", {1});

  // The window's name order: ASCII letters without regard to case first.
  const std::vector<std::u16string> Expected{u"a", u"a/y", u"a/z", u"B", u"b", u"b/x"};
  // The second argument leaves out that folder's whole branch, so neither out nor out/deep is
  // listed.
  EXPECT_EQ(SubfolderPaths(U16(Root), U16(Root / "out")), Expected);
  // Without the exclusion, out/deep comes last: out sorts after a, B and b, and a child follows
  // its folder.
  EXPECT_EQ(SubfolderPaths(U16(Root)).back(), u"out/deep");
  // A root that does not exist gives an empty list.
  EXPECT_TRUE(SubfolderPaths(U16(Dir / "missing")).empty());
}

TEST(MakeFolderBelow, MakesMissingPartsButNeverThroughALinkOrAFile) {
  TempDir Dir;
  const fs::path Root = Dir / "dest";
  fs::create_directories(Root / "kept");
  fs::create_directories(Dir / "outside");
  fs::create_directory_symlink(Dir / "outside", Root / "link");
  testsupport::WriteFileBytes(Root / "file", {1});

  EXPECT_TRUE(MakeFolderBelow(U16(Root), u"kept/new/deeper"));
  EXPECT_TRUE(fs::is_directory(Root / "kept/new/deeper"));
  // Each path either passes through a link or a file already in the root, or climbs above the root
  // with "..", and each must fail.
  for (const char16_t* Bad : {u"link/sub", u"file/sub", u"../escape", u"kept/../../escape"}) {
    SCOPED_TRACE(ToUtf8(Bad));
    EXPECT_FALSE(MakeFolderBelow(U16(Root), Bad));
  }
  // Neither the link's target nor the parent of the root may gain a folder from the refused paths.
  EXPECT_TRUE(fs::is_empty(Dir / "outside"));
  EXPECT_FALSE(fs::exists(Dir / "escape"));
}

// The folders are compared as the same place on disk, so a link to a and a spelling through b/..
// both count; a folder is never within its own child, and a missing one is within nothing.
TEST(FolderWithin, TheSameFolderOrOneBelowItThroughAnySpelling) {
  TempDir Dir;
  fs::create_directories(Dir / "a/b");
  fs::create_directory_symlink(Dir / "a", Dir / "alias");
  EXPECT_TRUE(FolderWithin(U16(Dir / "a/b"), U16(Dir / "a")));
  EXPECT_TRUE(FolderWithin(U16(Dir / "alias/b"), U16(Dir / "a")));
  EXPECT_TRUE(FolderWithin(U16(Dir / "a"), U16(Dir / "a/b/..")));
  EXPECT_FALSE(FolderWithin(U16(Dir / "a"), U16(Dir / "a/b")));
  EXPECT_FALSE(FolderWithin(U16(Dir / "missing"), U16(Dir / "a")));
}

}  // namespace
