// What a conversion's save changes in a file besides its pens: the few
// normalisations of the format, each of which the user is told about. The
// version raised, unused block definitions dropped, SXF table names written
// anew, texts rid of control characters and line-break markers, and the
// size before and after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TJwwData;
class TJwsData;
struct TTextCleaning;

struct TDroppedBlockDef {
  std::uint32_t Number = 0;
  std::u16string Name;       // as the file holds it
  std::int64_t Members = 0;  // member records
};

enum class TSxfTable { Color, Ltype };

// An SXF table entry whose name the saved file holds otherwise.
struct TSxfRename {
  TSxfTable Table = TSxfTable::Color;
  std::int32_t Index = 0;  // 0 ... 256 colours, 0 ... 32 line types
  std::u16string Before, After;
};

// The SXF names a save in version SavedVersion writes otherwise than the
// loaded drawing holds them (none below 4.20, which has no SXF tables).
std::vector<TSxfRename> SxfRenames(const TJwwData& Loaded, std::int32_t SavedVersion);

// A block definition's name as the drafting program shows it: without the
// internal suffix it adds to some ("名前@@SfigorgFlag@@4").
std::u16string BlockDisplayName(std::u16string_view Name);

struct TSaveChanges {
  std::int32_t VersionBefore = 0, VersionAfter = 0;
  std::uint64_t SizeBefore = 0, SizeAfter = 0;
  std::vector<TDroppedBlockDef> Dropped;
  std::int64_t SxfNamesWritten = 0;  // SXF table names the save writes anew
  std::int64_t TextsCleaned = 0;     // texts that lose control characters or line-break markers
  std::u16string FirstTextBefore, FirstTextAfter;

  // Nothing but pens changes (the size may still, for pens the version
  // stores otherwise).
  bool OnlyPens() const {
    return VersionAfter == VersionBefore && Dropped.empty() && SxfNamesWritten == 0 && TextsCleaned == 0;
  }
};

// The changes of many files added up.
struct TSaveChangesTotal {
  std::int64_t Files = 0;           // files counted
  std::int64_t OnlyPens = 0;        // of those, files whose save changed nothing but pens
  std::int64_t VersionsRaised = 0;  // files saved in a higher version
  std::int64_t BlocksDropped = 0, SxfNamesWritten = 0, TextsCleaned = 0;
  std::uint64_t SizeBefore = 0, SizeAfter = 0;

  void Add(const TSaveChanges& C);
};

// What a save in version SavedVersion will change in the loaded document
// (before its conversion): all but SizeAfter, which the save itself tells.
TSaveChanges SaveChangesOf(const TJwwData& Loaded, std::int32_t SavedVersion);
TSaveChanges SaveChangesOf(const TJwsData& Loaded, std::int32_t SavedVersion);

// A save that goes record by record notes each text it writes; with what
// the load cleaned (TJwBody::TextsCleanedOnLoad) that gives the texts of
// its changes.
void NoteTextTheSaveCleans(const std::u16string& Text, TTextCleaning& Saved);
void SetTextsCleaned(TSaveChanges& C, const TTextCleaning& Loaded, const TTextCleaning& Saved);

// "Ver.3.51 → 4.20、未使用ブロック定義 2 個（名前、…）を削除、…": the
// changes in a line of the result list; "ペンの変更のみ" for none.
std::u16string SaveChangesCaption(const TSaveChanges& C);
