/*
 * Converts a whole tree folder by folder. TreeFolders lists the caller's top entries first, then
 * each subfolder that holds a regular file. RunTree and DryRunTree then pass each folder to the
 * batch run, with source and destination paths built by FolderOf. The top folder's Started decides
 * whether anything further runs, and a refused top ends the walk at once. A subfolder whose
 * destination cannot be had is recorded by relative path and skipped. RunOrderLess and NameBelow
 * give files their tree-relative order and name.
 */
#include "conversion/TreeRun.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "support/FolderTree.h"
#include "support/Func_2.h"

namespace fs = std::filesystem;

// The folder part decides first, so all files of one folder sort before those of another, and the
// name only breaks ties within a folder.
bool RunOrderLess(std::u16string_view A, std::u16string_view B) {
  const std::size_t SlashA = A.rfind(u'/'), SlashB = B.rfind(u'/');
  const std::u16string_view FolderA = SlashA == A.npos ? u"" : A.substr(0, SlashA);
  const std::u16string_view FolderB = SlashB == B.npos ? u"" : B.substr(0, SlashB);
  if (FolderA != FolderB) return PathOrderLess(FolderA, FolderB);
  // Without a slash, Slash is npos and npos + 1 wraps to 0, so substr(0) yields the whole path as
  // the name: "a.jww" and "sub/a.jww" compare folder "" with "sub".
  return NameOrderLess(A.substr(SlashA + 1), B.substr(SlashB + 1));
}

std::u16string NameBelow(std::u16string_view Root, std::u16string_view Path, std::u16string_view Name) {
  const std::u16string Top = WithTrailingDelim(Root);
  // A Path outside Top, or equal to Top with nothing after it, falls back to Name.
  return std::u16string(Path.starts_with(Top) && Path.size() > Top.size() ? Path.substr(Top.size()) : Name);
}

std::u16string FolderOf(std::u16string_view Root, std::u16string_view Relative) {
  return Relative.empty() ? std::u16string(Root) : PathJoin(Root, Relative);
}

std::vector<TBatchEntry> FolderEntries(std::u16string_view Folder) {
  std::vector<TBatchEntry> Entries;
  std::error_code Ec;
  // An error opening or advancing the listing ends it quietly, keeping the files found so far.
  for (fs::directory_iterator It(ToPath(Folder), Ec), End; !Ec && It != End; It.increment(Ec)) {
    std::error_code TypeEc;
    // An entry whose type cannot be read counts as no regular file; each file found is marked with
    // true.
    if (It->is_regular_file(TypeEc)) Entries.push_back({FromPath(It->path().filename()), true});
  }
  std::sort(Entries.begin(), Entries.end(),
            [](const TBatchEntry& A, const TBatchEntry& B) { return NameOrderLess(A.Caption, B.Caption); });
  return Entries;
}

std::vector<TTreeFolder> TreeFolders(std::u16string_view Source, std::u16string_view Destination,
                                     std::vector<TBatchEntry> Top) {
  // The top folder is kept even with no entries; a subfolder with none is dropped below.
  std::vector<TTreeFolder> Folders{{u"", std::move(Top)}};
  for (std::u16string& Relative : SubfolderPaths(Source, Destination)) {
    std::vector<TBatchEntry> Entries = FolderEntries(FolderOf(Source, Relative));
    if (!Entries.empty()) Folders.push_back({std::move(Relative), std::move(Entries)});
  }
  return Folders;
}

bool TreesOverlap(std::u16string_view Source, std::u16string_view Destination) {
  return IsFolder(Destination) && (FolderWithin(Destination, Source) || FolderWithin(Source, Destination));
}

TTreeOutcome RunTree(TBatchRun& Run, std::u16string_view Source, std::u16string_view Destination,
                     const std::vector<TTreeFolder>& Folders) {
  TTreeOutcome Outcome;
  for (const TTreeFolder& F : Folders) {
    const bool Top = F.Relative.empty();
    // The top is Destination itself and is never made here.
    if (!Top && !MakeFolderBelow(Destination, F.Relative)) {
      Outcome.FoldersNotMade.push_back(F.Relative);
      continue;
    }
    TBatchOutcome Sub = Run.Run(FolderOf(Source, F.Relative), FolderOf(Destination, F.Relative), F.Entries);
    if (Top) {
      Outcome.Started = Sub.Started;
      // A refused top run stops the whole tree, so no subfolder runs after it.
      if (!Sub.Started) return Outcome;
    } else if (!Sub.Started) {
      ++Outcome.FoldersRefused;
    }
    for (TFileOutcome& File : Sub.Files) Outcome.Files.push_back(std::move(File));
  }
  return Outcome;
}

TTreeDryRun DryRunTree(TBatchDryRun& DryRun, std::u16string_view Source, std::u16string_view Destination,
                       const std::vector<TTreeFolder>& Folders, const TBatchDryRun::TEntryDone& EntryDone) {
  TTreeDryRun Outcome;
  for (const TTreeFolder& F : Folders) {
    const bool Top = F.Relative.empty();
    // Missing tells the dry run that the folder would be made fresh, so its files replace nothing;
    // Blocked is skipped as the real run would skip it.
    const TFolderBelow Found = Top ? TFolderBelow::Exists : FolderBelow(Destination, F.Relative);
    if (Found == TFolderBelow::Blocked) {
      Outcome.FoldersNotMade.push_back(F.Relative);
      continue;
    }
    const TDryRunBatch Sub = DryRun.Run(FolderOf(Source, F.Relative), FolderOf(Destination, F.Relative), F.Entries,
                                        EntryDone, Found == TFolderBelow::Missing);
    if (Top) {
      Outcome.Started = Sub.Started;
      if (!Sub.Started) return Outcome;
    }
    for (const TDryRunEntry& E : Sub.Entries) {
      Outcome.Entries.push_back(E);
      Outcome.Total.Add(E);
    }
  }
  return Outcome;
}
