/*
 * Lists a tree's subfolders depth-first, checks or makes a relative folder path below a root, and
 * tests whether one folder lies inside another, all through std::filesystem with error codes so
 * nothing throws. SubfolderPaths recurses through Walk, which reads each level with SubfolderNames
 * and skips the excluded folder together with all below it. FolderBelow and MakeFolderBelow share
 * WalkBelow and differ only in whether a missing part gets created.
 */
#include "support/FolderTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "support/Func_2.h"

namespace fs = std::filesystem;

namespace {

// The names of Folder's subfolders in name order; links are not folders here.
std::vector<std::u16string> SubfolderNames(const fs::path& Folder) {
  std::vector<std::u16string> Names;
  std::error_code Ec;
  // An error opening or advancing the listing ends it with the names read so far.
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec))
    if (It->is_directory(Ec) && !It->is_symlink(Ec)) Names.push_back(FromPath(It->path().filename()));
  std::sort(Names.begin(), Names.end(), NameOrderLess);
  return Names;
}

bool SameFolder(const fs::path& A, const fs::path& B) {
  std::error_code Ec;
  return fs::equivalent(A, B, Ec);
}

void Walk(const fs::path& Root, const std::u16string& Relative, const fs::path& Exclude,
          std::vector<std::u16string>& Paths) {
  for (const std::u16string& Name : SubfolderNames(Root / ToPath(Relative))) {
    const std::u16string Sub = Relative.empty() ? Name : PathJoin(Relative, Name);
    // equivalent compares file identity, so Exclude matches however it is spelled; on error it is
    // false and nothing is skipped.
    if (!Exclude.empty() && SameFolder(Root / ToPath(Sub), Exclude)) continue;
    Paths.push_back(Sub);
    Walk(Root, Sub, Exclude, Paths);
  }
}

}  // namespace

std::vector<std::u16string> SubfolderPaths(std::u16string_view Root, std::u16string_view Exclude) {
  std::vector<std::u16string> Paths;
  Walk(ToPath(Root), {}, Exclude.empty() ? fs::path() : ToPath(Exclude), Paths);
  return Paths;
}

namespace {

// Walks Root/Relative part by part; a missing part is handed to Missing,
// which makes it (true: the walk goes on) or not.
TFolderBelow WalkBelow(std::u16string_view Root, std::u16string_view Relative,
                       const std::function<bool(const fs::path&)>& Missing) {
  fs::path Folder = ToPath(Root);
  for (const fs::path& Part : ToPath(Relative)) {
    // A ".", ".." or rooted part could leave Root, so it blocks before anything is touched.
    if (Part == "." || Part == ".." || Part.has_root_path()) return TFolderBelow::Blocked;
    Folder /= Part;
    std::error_code Ec;
    const fs::file_status S = fs::symlink_status(Folder, Ec);
    if (S.type() == fs::file_type::not_found) {
      if (!Missing(Folder)) return TFolderBelow::Missing;
    } else if (S.type() != fs::file_type::directory) {
      return TFolderBelow::Blocked;
    }
  }
  return TFolderBelow::Exists;
}

}  // namespace

TFolderBelow FolderBelow(std::u16string_view Root, std::u16string_view Relative) {
  return WalkBelow(Root, Relative, [](const fs::path&) { return false; });
}

bool MakeFolderBelow(std::u16string_view Root, std::u16string_view Relative) {
  return WalkBelow(Root, Relative, [](const fs::path& Folder) {
           std::error_code Ec;
           // create_directory is false when the folder already exists; the symlink_status check
           // accepts a folder made meanwhile but not a link.
           return fs::create_directory(Folder, Ec) || fs::is_directory(fs::symlink_status(Folder, Ec));
         }) == TFolderBelow::Exists;
}

bool FolderWithin(std::u16string_view Inner, std::u16string_view Outer) {
  std::error_code Ec;
  const fs::path O = fs::canonical(ToPath(Outer), Ec);
  if (Ec) return false;
  for (fs::path P = fs::canonical(ToPath(Inner), Ec); !Ec && !P.empty(); P = P.parent_path()) {
    if (SameFolder(P, O)) return true;
    // A root's parent is itself, so the climb stops there.
    if (P == P.parent_path()) break;
  }
  return false;
}
