// The pens a loaded drawing or figure holds: how many records of each kind
// carry each colour, line type and width, read from the very fields and parts
// that the conversion changes, and told apart by where they sit: the
// drawing's own entity list, the members of the block definitions a save
// keeps, or the members of those it drops (unused ones, as the document marks
// them). A drawing also lists the header pens the individual conversion can
// change: the ten text-type colours and the three colour digits of the
// dimension setting.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conversion/FileProblem.h"
#include "conversion/PenMaps.h"
#include "conversion/PenTable.h"

class TDrawingLoader;
class TJwwData;
class TJwsData;

enum class TPenWhere : std::uint8_t {
  Drawing,       // the entity list
  KeptBlock,     // members of block definitions a save writes
  DroppedBlock,  // members of block definitions no insert uses
  Header,        // the header pens of a drawing
};

// The kinds of record, with the parts of a dimension that the conversion
// treats apart, and the header pens.
enum class TPenKind : std::uint8_t {
  Line,
  Arc,
  Point,
  Text,
  Dimension,           // its own attribute, which the conversion leaves as it is
  DimensionLine,       // Sen
  DimensionText,       // Moji
  DimensionExtension,  // Ho1, Ho2: in files of version 4.20 on
  DimensionPoint,      // Te1, Te2, Kt1, Kt2: in files of version 4.20 on
  Solid,
  BlockInsert,
  TextTypeColor,     // header: Item is the text type 1 ... 10
  DimensionSetting,  // header: Item 1, 2, 3 are the units, tens and hundreds digit
};

// True for the header pens, which have a colour only.
inline bool IsHeaderKind(TPenKind K) { return K == TPenKind::TextTypeColor || K == TPenKind::DimensionSetting; }
// True for the kinds whose style number is a line type (the others store
// another number there, which the conversion never changes).
bool HasLineType(TPenKind K);
// True for the kinds whose width field is a width (a text stores flags
// there).
bool HasLineWidth(TPenKind K);

struct TPenKey {
  TPenWhere Where = TPenWhere::Drawing;
  TPenKind Kind = TPenKind::Line;
  std::int32_t Item = 0;  // header pens only
  TPen Pen;               // header pens: Color only
  auto operator<=>(const TPenKey&) const = default;
};

struct TPenKeyHash {
  std::size_t operator()(const TPenKey& K) const;
};

struct TPenCount {
  TPenKey Key;
  std::int64_t Count = 0;
  bool operator==(const TPenCount&) const = default;
};

class TPenCensus {
 public:
  void Add(const TPenKey& Key, std::int64_t Count = 1);
  void Add(const TPenCensus& Other);
  std::int64_t Count(const TPenKey& Key) const;
  // The keys held by at least one record, in key order.
  std::vector<TPenCount> Rows() const;
  bool Empty() const { return Counts_.empty(); }
  bool operator==(const TPenCensus& Other) const { return Rows() == Other.Rows(); }

 private:
  friend class TCensusBuilder;
  std::unordered_map<TPenKey, std::int64_t, TPenKeyHash> Counts_;
};

// The layer of a record as stored: group and layer number, each 0 .. 15 in
// a sound file; -1, -1 for the header pens.
struct TLayerId {
  std::int32_t Group = -1, Layer = -1;
  auto operator<=>(const TLayerId&) const = default;
};

// One pen of a document as the walk meets it. Present is false for the SXF
// parts of a dimension in a document below version 4.20: the load fills them
// from the dimension's attribute, but the file holds them only from 4.20 on.
// Layer is the record's own, for a dimension's parts the dimension's, as the
// conversion's layer rules take them.
struct TPenSlot {
  TPenKey Key;
  bool Present = true;
  TLayerId Layer{};
};

// Visits every pen of a document in one fixed order: the entity list (lines,
// arcs, points, texts, dimensions part by part, solids, inserts), then the
// members of each block definition in definition order, then the header
// pens. Two documents with the same records give the same sequence of keys
// but for the pens.
void ForEachPen(const TJwwData& Doc, const std::function<void(const TPenSlot&)>& Visit);
void ForEachPen(const TJwsData& Doc, const std::function<void(const TPenSlot&)>& Visit);

TPenCensus CensusOf(const TJwwData& Doc);
TPenCensus CensusOf(const TJwsData& Doc);

// The census of each layer that holds a pen.
using TLayerCensus = std::map<TLayerId, TPenCensus>;
TLayerCensus CensusByLayer(const TJwwData& Doc);
TLayerCensus CensusByLayer(const TJwsData& Doc);
void AddLayerCensus(TLayerCensus& Total, const TLayerCensus& More);

// The names a drawing gives a layer and its group; empty for a figure, the
// header pens and numbers outside the tables.
struct TLayerNames {
  std::u16string Group, Layer;
};
TLayerNames LayerNamesOf(const TJwwData& Doc, TLayerId Id);

// The pens of one file, or why it was not read.
struct TFileCensus {
  TProblem Problem;
  bool Jww = false;
  std::int32_t Version = 0;
  TPenCensus Census;
  // With the census by layer: each layer's pens and names.
  TLayerCensus ByLayer;
  std::map<TLayerId, TLayerNames> Names;
  // A drawing's pens (DrawingPens), and with a standard the pen-table
  // entries a conversion with it would change (none for a figure).
  TPenTable Pens;
  std::optional<std::size_t> TableDifferences;
};

struct TCensusOptions {
  bool ByLayer = false;
  const TConvSettings* Standard = nullptr;  // settings whose pen table the files are compared with
};

// Loads Path with the loader and counts its pens. The loader still holds
// the file afterwards, for the caller to look at, until it is cleared.
TFileCensus CensusOfFile(TDrawingLoader& Loader, std::u16string_view Path, const TCensusOptions& Options = {});
