// What a conversion would do to one loaded file, found without writing
// anything: the real conversion runs on the document in memory, the result
// is saved into memory as a run would save it and read back, and the pens of
// the file read back are paired with the pens of the source, record for
// record. So the changes include what the writer does to what it saves
// (invalid numbers, SXF numbers in older versions), and no rule is decided
// twice.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "conversion/ConvSettings.h"
#include "conversion/FileProblem.h"
#include "conversion/PenCensus.h"
#include "conversion/PenTable.h"
#include "conversion/SaveChanges.h"

class TJwwData;
class TJwsData;

// One kind of change: a record of this kind and place whose pen goes from
// Before to After. Added marks parts that only the saved file holds (the SXF
// parts of a dimension when the version is raised to 4.20); their Before is
// the pen the load gave them.
struct TPenChange {
  TPenWhere Where = TPenWhere::Drawing;
  TPenKind Kind = TPenKind::Line;
  std::int32_t Item = 0;
  bool Added = false;
  TPen Before, After;
  auto operator<=>(const TPenChange&) const = default;
};

struct TPenTransition {
  TPenChange Change;
  std::int64_t Count = 0;
  bool operator==(const TPenTransition&) const = default;
};

// Transitions counted over records, files or runs.
class TTransitionTally {
 public:
  void Add(const TPenChange& Change, std::int64_t Count = 1);
  void Add(const TTransitionTally& Other);
  // In key order.
  std::vector<TPenTransition> Rows() const;
  std::int64_t Records() const;  // records that change
  bool Empty() const { return Counts_.empty(); }

 private:
  std::map<TPenChange, std::int64_t> Counts_;
};

struct TDryRun {
  TSaveChanges Changes;  // what the save changes besides the pens
  TTransitionTally Transitions;
  std::vector<TSxfRename> Renamed;  // the SXF names it writes anew
  std::vector<TTableChange> Table;  // the pen-table entries that change

  // A drawing meets the settings when converting it changes no pen and no
  // pen-table entry.
  bool MeetsSettings() const { return Transitions.Empty() && Table.empty(); }
  // Pens and table entries that change.
  std::int64_t Differences() const { return Transitions.Records() + static_cast<std::int64_t>(Table.size()); }
};

// Converts the loaded document in memory with the settings and works out the
// changes. The document holds what the save reads back as afterwards
// (ConvertAsSaved). Refused for settings that refuse a conversion, NotSaved
// when the save into memory failed or what it wrote did not read back.
TProblem DryRunOf(TJwwData& Loaded, const TConvSettings& S, TDryRun& Out);
TProblem DryRunOf(TJwsData& Loaded, const TConvSettings& S, TDryRun& Out);

// The pen-table entries of a loaded drawing that a conversion with the
// settings would change, as the dry run lists them, found from the header
// alone (without converting the drawing): for the census.
std::vector<TTableChange> PenTableChanges(const TJwwData& Doc, const TConvSettings& S);
