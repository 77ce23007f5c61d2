// Runs over a project tree: the source folder and every subfolder below it,
// each converted (or looked at) into the same subfolder of the destination,
// as a run of its own with its checks and backups. Links to folders are not
// followed, and the destination is never walked into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/BatchDryRun.h"
#include "conversion/BatchRun.h"

// Every regular file of a folder, selected, in name order (NameOrderLess).
std::vector<TBatchEntry> FolderEntries(std::u16string_view Folder);

// The order in which a tree run takes the files of the tree, by their paths
// relative to it ("sub/a.jww"): folder by folder as TreeFolders lists them,
// each folder's files in name order.
bool RunOrderLess(std::u16string_view A, std::u16string_view B);

// How an entry of a tree run is named: the part of its Path below the
// folder Root ("sub/a.jww"), or Name where it has no path below Root.
std::u16string NameBelow(std::u16string_view Root, std::u16string_view Path, std::u16string_view Name);

// The folder Relative of the tree at Root (Root itself for an empty one).
std::u16string FolderOf(std::u16string_view Root, std::u16string_view Relative);

// One folder of a tree run: its path relative to the tree (empty for the
// top), and its entries.
struct TTreeFolder {
  std::u16string Relative;
  std::vector<TBatchEntry> Entries;
};

// The folders of the tree below Source that hold a file, Top (the entries
// of the top folder, chosen by the caller) first, then the subfolders in
// name order, each right before its own subfolders. Destination and what
// lies below it are left out.
std::vector<TTreeFolder> TreeFolders(std::u16string_view Source, std::u16string_view Destination,
                                     std::vector<TBatchEntry> Top);

// Whether Source and Destination can take part in a tree run: neither may
// hold the other, or the run would convert its own output.
bool TreesOverlap(std::u16string_view Source, std::u16string_view Destination);

struct TTreeOutcome : TBatchOutcome {
  // Folders whose destination could not be made, or is not a folder of its
  // own (a link, a file): their files were not converted. Relative paths.
  std::vector<std::u16string> FoldersNotMade;
  // Subfolders whose run was refused by its checks.
  int FoldersRefused = 0;
};

// The run of every folder into the same folder below Destination, made as
// needed. Started is that of the top folder's run, which comes first; the
// files of all runs are gathered in order.
TTreeOutcome RunTree(TBatchRun& Run, std::u16string_view Source, std::u16string_view Destination,
                     const std::vector<TTreeFolder>& Folders);

struct TTreeDryRun : TDryRunBatch {
  std::vector<std::u16string> FoldersNotMade;  // as TTreeOutcome's
};

// The dry run of the same tree: a destination folder that does not exist yet
// is taken as the run would make it (its files replace nothing), one that
// could not be made is named; nothing is made or written.
TTreeDryRun DryRunTree(TBatchDryRun& DryRun, std::u16string_view Source, std::u16string_view Destination,
                       const std::vector<TTreeFolder>& Folders, const TBatchDryRun::TEntryDone& EntryDone = {});
