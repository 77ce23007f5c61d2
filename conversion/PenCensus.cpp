/*
 * Counts the pens of a loaded drawing or figure by where they sit, by the kind of record holding
 * them, and by colour, line type and width. TPenWalk visits the body's records, first the
 * drawing's entities and then each block definition filed by its ref_flag. For a drawing it then
 * visits the header's text-type and dimension colours, calling one visitor per pen slot.
 * TCensusBuilder and the by-layer census are visitors over that walk. CensusOfFile loads a file
 * and gathers the counts, the version, pen-table differences against an optional standard and,
 * when asked, per-layer counts with their names.
 */
#include "conversion/PenCensus.h"

#include "conversion/DryRun.h"

#include <algorithm>

#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "documents/JwFormat.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"

namespace {

TPen PenOf(const TEntJwwAttr& A) { return {A.nPenColor, A.nPenStyle, A.nPenWidth}; }

// The walk of ForEachPen over the body both document kinds share.
class TPenWalk {
 public:
  TPenWalk(const std::function<void(const TPenSlot&)>& Visit, std::int32_t Ver)
      : Visit_(Visit), SxfParts_(Ver >= kVerSxf) {}

  void Body(const TJwBody& Doc) {
    List(TPenWhere::Drawing, Doc.Entities());
    for (const TEntJwwBlockDef& D : Doc.EntBlockDef)
      List(D.ref_flag ? TPenWhere::KeptBlock : TPenWhere::DroppedBlock, Members(D));
  }

  void Header(const TJwwData& Doc) {
    for (std::size_t I = 0; I < Doc.EntMoj.size(); ++I)
      HeaderPen(TPenKind::TextTypeColor, static_cast<std::int32_t>(I + 1), Doc.EntMoj[I].anMojiCol);
    std::int32_t Item = 0;
    // Places 1, 10 and 100 give three colour digits of lnSunpou1 as items 1, 2 and 3.
    for (const std::int32_t Place : {1, 10, 100})
      HeaderPen(TPenKind::DimensionSetting, ++Item, SunpouColorDigit(Doc.Enthd.lnSunpou1, Place));
  }

 private:
  void Pen(TPenWhere Where, TPenKind Kind, const TEntJwwAttr& A, bool Present = true) {
    // While a dimension's parts are walked, Layer_ makes every part report the dimension's layer
    // rather than its own attribute's.
    Visit_({{Where, Kind, 0, PenOf(A)}, Present, Layer_ ? *Layer_ : LayerOf(A)});
  }
  static TLayerId LayerOf(const TEntJwwAttr& A) { return {A.nGLayer, A.nLayer}; }

  void HeaderPen(TPenKind Kind, std::int32_t Item, std::int32_t Color) {
    // Header pens carry only a colour and no layer. Text types are numbered from 1.
    Visit_({{TPenWhere::Header, Kind, Item, {Color, 0, 0}}, true});
  }

  // The records in the order and with the parts the conversion visits.
  void List(TPenWhere W, const ConstEntityLists& L) {
    for (const TEntJwwLine& X : L.line) Pen(W, TPenKind::Line, X.att);
    for (const TEntJwwEnko& X : L.enko) Pen(W, TPenKind::Arc, X.att);
    for (const TEntJwwTen& X : L.ten) Pen(W, TPenKind::Point, X.att);
    for (const TEntJwwMoji& X : L.moji) Pen(W, TPenKind::Text, X.att);
    for (const TEntJwwSunpo& X : L.sunpo) Sunpo(W, X);
    for (const TEntJwwSolid& X : L.solid) Pen(W, TPenKind::Solid, X.att);
    for (const TEntJwwBlock& X : L.block) Pen(W, TPenKind::BlockInsert, X.att);
  }

  void Sunpo(TPenWhere W, const TEntJwwSunpo& X) {
    const TLayerId Own = LayerOf(X.att);
    // Layer_ points at a local, so it is cleared before returning.
    Layer_ = &Own;
    Pen(W, TPenKind::Dimension, X.att);
    Pen(W, TPenKind::DimensionLine, X.Sen.att);
    Pen(W, TPenKind::DimensionText, X.Moji.att);
    // The same slots are visited in every version, and Present tells whether the version holds
    // these parts.
    for (const TEntJwwLine* L : {&X.Ho1, &X.Ho2}) Pen(W, TPenKind::DimensionExtension, L->att, SxfParts_);
    for (const TEntJwwTen* T : {&X.Te1, &X.Te2, &X.Kt1, &X.Kt2}) Pen(W, TPenKind::DimensionPoint, T->att, SxfParts_);
    Layer_ = nullptr;
  }

  const std::function<void(const TPenSlot&)>& Visit_;
  bool SxfParts_;
  const TLayerId* Layer_ = nullptr;  // the dimension's, while its parts are walked
};

}  // namespace

// Counts the present pens of a walk. Neighbouring records mostly share their
// pen, so the count of the last key is kept at hand.
class TCensusBuilder {
 public:
  explicit TCensusBuilder(TPenCensus& C) : C_(C) {}
  void operator()(const TPenSlot& S) {
    // Absent slots are walked but not counted.
    if (!S.Present) return;
    if (!Last_ || S.Key != LastKey_) {
      LastKey_ = S.Key;
      // A lookup happens only when the key changes. The kept pointer relies on the map keeping its
      // elements in place as others are inserted.
      Last_ = &C_.Counts_[S.Key];
    }
    ++*Last_;
  }

 private:
  TPenCensus& C_;
  TPenKey LastKey_;
  std::int64_t* Last_ = nullptr;
};

bool HasLineType(TPenKind K) {
  // Only these four kinds carry a line type, while HasLineWidth excludes just the two text kinds.
  return K == TPenKind::Line || K == TPenKind::Arc || K == TPenKind::DimensionLine || K == TPenKind::DimensionExtension;
}

bool HasLineWidth(TPenKind K) { return K != TPenKind::Text && K != TPenKind::DimensionText; }

std::size_t TPenKeyHash::operator()(const TPenKey& K) const {
  // Where takes the low bits, Kind is shifted by 2 and Item by 6. Each pen field is then mixed in
  // by xor and a multiply by the 64-bit golden-ratio constant, and the final shift folds high bits
  // down.
  std::uint64_t H = static_cast<std::uint64_t>(K.Where) | static_cast<std::uint64_t>(K.Kind) << 2 |
                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(K.Item)) << 6;
  for (const std::int32_t V : {K.Pen.Color, K.Pen.Ltype, K.Pen.Width})
    H = (H ^ static_cast<std::uint32_t>(V)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(H ^ (H >> 29));
}

void TPenCensus::Add(const TPenKey& Key, std::int64_t Count) {
  // A zero count adds nothing. An entry can still fall to zero through negative counts, and Rows
  // leaves such entries out.
  if (Count != 0) Counts_[Key] += Count;
}

void TPenCensus::Add(const TPenCensus& Other) {
  for (const auto& [Key, Count] : Other.Counts_) Add(Key, Count);
}

std::int64_t TPenCensus::Count(const TPenKey& Key) const {
  const auto It = Counts_.find(Key);
  return It == Counts_.end() ? 0 : It->second;
}

std::vector<TPenCount> TPenCensus::Rows() const {
  std::vector<TPenCount> Rows;
  Rows.reserve(Counts_.size());
  for (const auto& [Key, Count] : Counts_)
    if (Count != 0) Rows.push_back({Key, Count});
  // Sorting by key gives the same row order whatever order the map holds its entries in.
  std::sort(Rows.begin(), Rows.end(), [](const TPenCount& A, const TPenCount& B) { return A.Key < B.Key; });
  return Rows;
}

void ForEachPen(const TJwwData& Doc, const std::function<void(const TPenSlot&)>& Visit) {
  TPenWalk Walk(Visit, Doc.Enthd.jwVer);
  // The body comes before the header, so header pens are visited after every record.
  Walk.Body(Doc);
  Walk.Header(Doc);
}

void ForEachPen(const TJwsData& Doc, const std::function<void(const TPenSlot&)>& Visit) {
  // A figure has no header pens to walk.
  TPenWalk(Visit, Doc.Enthd.jwVer).Body(Doc);
}

TPenCensus CensusOf(const TJwwData& Doc) {
  TPenCensus C;
  ForEachPen(Doc, TCensusBuilder(C));
  return C;
}

TPenCensus CensusOf(const TJwsData& Doc) {
  TPenCensus C;
  ForEachPen(Doc, TCensusBuilder(C));
  return C;
}

namespace {

template <class Doc>
TLayerCensus LayerCensusOf(const Doc& D) {
  TLayerCensus C;
  ForEachPen(D, [&C](const TPenSlot& S) {
    // Only present pens are counted, each under the layer the walk reports.
    if (S.Present) C[S.Layer].Add(S.Key);
  });
  return C;
}

TLayerNames NamesIn(const TJwwData& Doc, TLayerId Id) { return LayerNamesOf(Doc, Id); }
// A figure carries no layer names, so its layers get empty ones.
TLayerNames NamesIn(const TJwsData&, TLayerId) { return {}; }

// A figure has no pen table: it differs from no standard.
void AddPenTable(TFileCensus& F, const TJwwData& Doc, const TConvSettings* Standard) {
  F.Pens = DrawingPens(Doc);
  // The count is of the table entries a conversion to the standard would change, found from the
  // header without converting.
  if (Standard) F.TableDifferences = PenTableChanges(Doc, *Standard).size();
}
void AddPenTable(TFileCensus& F, const TJwsData&, const TConvSettings* Standard) {
  if (Standard) F.TableDifferences = 0;
}

}  // namespace

TLayerCensus CensusByLayer(const TJwwData& Doc) { return LayerCensusOf(Doc); }
TLayerCensus CensusByLayer(const TJwsData& Doc) { return LayerCensusOf(Doc); }

void AddLayerCensus(TLayerCensus& Total, const TLayerCensus& More) {
  for (const auto& [Layer, Census] : More) Total[Layer].Add(Census);
}

TLayerNames LayerNamesOf(const TJwwData& Doc, TLayerId Id) {
  // Out-of-range ids give empty names, and so do entries the lists lack. E.g. group 2, layer 5
  // reads group name 2 and layer name 37.
  if (Id.Group < 0 || Id.Group > 15 || Id.Layer < 0 || Id.Layer > 15) return {};
  const auto G = static_cast<std::size_t>(Id.Group), L = G * 16 + static_cast<std::size_t>(Id.Layer);
  return {G < Doc.EntLgrp.size() ? Doc.EntLgrp[G].aStrGLayName : u"",
          L < Doc.EntLay.size() ? Doc.EntLay[L].aStrLayName : u""};
}

TFileCensus CensusOfFile(TDrawingLoader& Loader, std::u16string_view Path, const TCensusOptions& Options) {
  TFileCensus F;
  F.Problem = Loader.Load(Path);
  // A failed load returns a census that is empty apart from its Problem.
  if (F.Problem) return F;
  F.Jww = Loader.IsJww();
  Loader.Visit([&](const auto& Doc) {
    F.Version = Doc.Enthd.jwVer;
    F.Census = CensusOf(Doc);
    AddPenTable(F, Doc, Options.Standard);
    // The layer census and the layer names are built only when asked for.
    if (!Options.ByLayer) return;
    F.ByLayer = CensusByLayer(Doc);
    for (const auto& [Layer, Census] : F.ByLayer) F.Names[Layer] = NamesIn(Doc, Layer);
  });
  return F;
}
