/*
 * Expands command-line arguments into the drawing files to read. A folder gives its files ending
 * in .jww or .jws, compared lower-cased, and with Recursive those of the whole tree that
 * TreeFolders lists. Any other argument, whether it exists or not, passes through as a file. A
 * folder counts as unread when a directory iterator cannot open it, but the files listed for it
 * are still added.
 */
#include "cli/SourcePaths.h"

#include <iostream>
#include <system_error>

#include "conversion/TreeRun.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;

bool IsDrawingName(const fs::path& P) {
  const std::u16string Ext = FileExtLower(FromPath(P.filename()));
  return Ext == u".jww" || Ext == u".jws";
}

// The JWW and JWS files of a folder; false when the folder cannot be read.
bool FolderFiles(const fs::path& Folder, bool Recursive, std::vector<fs::path>& Files) {
  const std::u16string Root = FromPath(Folder);
  std::error_code Ec;
  // The iterator is made only to learn whether the folder opens; the listing itself comes from
  // FolderEntries.
  fs::directory_iterator Readable(Folder, Ec);
  const std::vector<TTreeFolder> Folders =
      Recursive ? TreeFolders(Root, {}, FolderEntries(Root)) : std::vector<TTreeFolder>{{u"", FolderEntries(Root)}};
  for (const TTreeFolder& F : Folders)
    for (const TBatchEntry& E : F.Entries)
      if (IsDrawingName(ToPath(E.Caption))) Files.push_back(ToPath(PathJoin(FolderOf(Root, F.Relative), E.Caption)));
  return !Ec;
}

}  // namespace

bool DrawingPaths(const std::vector<std::string>& Args, bool Recursive, std::vector<fs::path>& Paths) {
  bool AllRead = true;
  for (const std::string& A : Args) {
    const fs::path Path = ToPath(FromNativeName(A));
    std::error_code Ec;
    // A path whose status cannot be read, such as a missing one, counts as no directory and is
    // passed on as a file for the command to report.
    if (!fs::is_directory(Path, Ec)) {
      Paths.push_back(Path);
    } else if (!FolderFiles(Path, Recursive, Paths)) {
      std::cerr << "lintorra-cli: " << A << ": the folder cannot be read whole\n";
      AllRead = false;
    }
  }
  // False when any folder failed, yet the paths of every argument are still gathered.
  return AllRead;
}
