#include "scene/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "documents/JwBody.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "scene/ImageReference.h"
#include "scene/RecordShapes.h"
#include "scene/TextLayout.h"

namespace {

constexpr int kAuxiliaryLtype = 9;
// Block definitions nested deeper than this inside one another are left
// out: no picture draws that deep, and the walk's stack stays bounded.
constexpr int kMaxBlockNesting = 64;
// Coordinates beyond this (millimetres) count for no extents.
constexpr double kExtentLimit = 1e7;
constexpr double kFitMargin = 0.02;
constexpr double kPointPx = 2;
constexpr std::uint16_t kOwnSolidColor = 10;

// Grows a box to hold points, ignoring values beyond the limit.
class TBounds {
 public:
  void Add(double X, double Y) {
    if (!std::isfinite(X) || !std::isfinite(Y) || std::abs(X) > kExtentLimit || std::abs(Y) > kExtentLimit) return;
    X0_ = std::min(X0_, X), X1_ = std::max(X1_, X), Y0_ = std::min(Y0_, Y), Y1_ = std::max(Y1_, Y);
  }
  void Add(TPoint P) { Add(P.X, P.Y); }
  void Add(const TBox& B) { Add(B.X0, B.Y0), Add(B.X1, B.Y1); }
  // Whether the square of half-side Reach about the point adds nothing: a
  // cheap test that spares working out the exact box of most entities.
  bool Holds(double X, double Y, double Reach) const {
    return X - Reach >= X0_ && X + Reach <= X1_ && Y - Reach >= Y0_ && Y + Reach <= Y1_;
  }
  std::optional<TBox> Box() const {
    if (X0_ > X1_) return std::nullopt;
    return TBox{X0_, Y0_, X1_, Y1_};
  }

 private:
  double X0_ = INFINITY, X1_ = -INFINITY, Y0_ = INFINITY, Y1_ = -INFINITY;
};

// Pen numbers by key, open addressed: a drawing can hold tens of thousands
// of pens, and every entity looks its own up.
class TPenTable {
 public:
  // The number of Key; Make gives one to a key not seen before.
  template <class TMake>
  std::uint32_t Find(std::uint64_t Key, TMake&& Make) {
    if (2 * (Count_ + 1) > Slots_.size()) Grow();
    for (std::size_t I = Home(Key);; I = (I + 1) & (Slots_.size() - 1)) {
      TSlot& Slot = Slots_[I];
      if (Slot.Pen == kNone) {
        ++Count_;
        Slot = {Key, Make()};
        return Slot.Pen;
      }
      if (Slot.Key == Key) return Slot.Pen;
    }
  }

 private:
  static constexpr std::uint32_t kNone = ~0u;
  struct TSlot {
    std::uint64_t Key = 0;
    std::uint32_t Pen = kNone;
  };

  std::size_t Home(std::uint64_t Key) const {
    return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ull) >> 32) & (Slots_.size() - 1);
  }

  void Grow() {
    std::vector<TSlot> Old(Slots_.size() * 2);
    Old.swap(Slots_);
    for (const TSlot& Slot : Old) {
      if (Slot.Pen == kNone) continue;
      std::size_t I = Home(Slot.Key);
      while (Slots_[I].Pen != kNone) I = (I + 1) & (Slots_.size() - 1);
      Slots_[I] = Slot;
    }
  }

  std::vector<TSlot> Slots_ = std::vector<TSlot>(256);
  std::size_t Count_ = 0;
};

}  // namespace

// Walks the records once: what is shown becomes items, and its ink the
// extents. Block definitions are walked when an insert first reaches them.
class TSceneBuilder {
 public:
  explicit TSceneBuilder(TScene& S) : S_(S), Style_(S.Style_), O_(S.Options_) {
    const std::vector<TEntJwwBlockDef>& Defs = S.Body_.EntBlockDef;
    for (std::size_t I = 0; I < Defs.size(); ++I)
      S_.BlockOfNumber_.try_emplace(Defs[I].nNumber, static_cast<std::uint32_t>(I));
    S_.Blocks_.resize(Defs.size());
    BlockState_.assign(Defs.size(), kNotYet);
  }

  void Run() {
    const ConstEntityLists L = S_.Body_.Entities();
    // Dimensions draw up to seven parts.
    S_.Items_.reserve(L.no.size() + 6 * L.sunpo.size());
    S_.Extents_ = Walk(L, true, S_.Items_, 0);
  }

 private:
  enum TBlockState : char { kNotYet, kInProgress, kDone };

  // Top: entities of the drawing itself, whose own layers decide; members
  // of blocks follow their outermost insert.
  std::optional<TBox> Walk(const ConstEntityLists& L, bool Top, std::vector<TSceneItem>& Out, int Nesting) {
    TBounds B;
    Out_ = &Out;
    auto Shown = [&](const TEntJwwAttr& A) { return !Top || Style_.Visible(A); };
    for (const TEntJwwNo& No : L.no) {
      if (!L.Valid(No)) continue;
      const auto I = static_cast<std::size_t>(No.EntNo);
      switch (No.EntType) {
        case kLine:
          if (Shown(L.line[I].att)) Line(L.line[I], &B);
          break;
        case kEnko:
          if (Shown(L.enko[I].att)) Arc(L.enko[I], B);
          break;
        case kTen:
          if (Shown(L.ten[I].att)) Point(L.ten[I], &B);
          break;
        case kMoji:
          if (Shown(L.moji[I].att)) Text(L.moji[I], B, true);
          break;
        case kSunpo:
          if (Shown(L.sunpo[I].att)) Dimension(L.sunpo[I], B);
          break;
        case kSolid:
          if (Shown(L.solid[I].att)) Solid(L.solid[I], B);
          break;
        case kBlock:
          if (Shown(L.block[I].att)) Insert(L.block[I], B, Nesting);
          break;
        default: break;
      }
    }
    return B.Box();
  }

  template <class TRecord>
  void Emit(TSceneKind Kind, std::uint32_t Pen, const TRecord& Record) {
    TSceneItem Item{Kind, Pen, {}};
    if constexpr (std::is_same_v<TRecord, TEntJwwLine>) Item.Line = &Record;
    if constexpr (std::is_same_v<TRecord, TEntJwwEnko>) Item.Arc = &Record;
    if constexpr (std::is_same_v<TRecord, TEntJwwTen>) Item.Point = &Record;
    if constexpr (std::is_same_v<TRecord, TEntJwwMoji>) Item.Text = &Record;
    if constexpr (std::is_same_v<TRecord, TEntJwwSolid>) Item.Solid = &Record;
    if constexpr (std::is_same_v<TRecord, TEntJwwBlock>) Item.Insert = &Record;
    Out_->push_back(Item);
  }

  // ---- Pens ----

  std::uint32_t PenIndex(std::uint64_t Key, const TScenePen& Pen) {
    return Pens_.Find(Key, [&] {
      S_.Pens_.push_back(Pen);
      return static_cast<std::uint32_t>(S_.Pens_.size() - 1);
    });
  }

  // Through a cache small enough to stay near the processor: most drawings
  // use a few pens over and over.
  std::uint32_t PenOf(const TEntJwwAttr& A) {
    const std::uint64_t Key = A.nPenColor | std::uint64_t{A.nPenStyle} << 16 | std::uint64_t{A.nPenWidth} << 24;
    TRecentPen& Recent = RecentPens_[(Key * 0x9E3779B97F4A7C15ull) >> (64 - kRecentPenBits)];
    if (Recent.Pen != kNoPen && Recent.Key == Key) return Recent.Pen;
    Recent = {Key, Pens_.Find(Key, [&] {
                const TPenLook Look = Style_.Pen(A, O_.Colors, O_.PrinterWidths);
                S_.Pens_.push_back({Look.Color, Look.Width, Look.Pixels, Look.DashMm, false});
                return static_cast<std::uint32_t>(S_.Pens_.size() - 1);
              })};
    return Recent.Pen;
  }

  // Texts drawn as strokes and frames of images: a thin solid pen of the
  // colour; points: a square one.
  enum TColorUse : std::uint64_t { kTexts = 1ull << 62, kPoints = 1ull << 63 };
  std::uint32_t ColorPen(std::int32_t Color, TColorUse Use) {
    std::uint32_t& Pen = ColorPens_[static_cast<std::size_t>(Style_.ColorIndex(Color)) * 2 + (Use == kPoints)];
    if (Pen != kNoPen) return Pen;
    const TRgb Rgb = Style_.PenColor(Color, O_.Colors);
    const std::uint64_t Key = Use | std::uint64_t{Rgb.R} << 16 | std::uint64_t{Rgb.G} << 8 | Rgb.B;
    return Pen = PenIndex(Key, {Rgb, Use == kPoints ? kPointPx : 1, true, nullptr, Use == kPoints});
  }

  std::uint32_t FillIndex(TRgb Color) {
    const std::uint32_t Key = std::uint32_t{Color.R} << 16 | std::uint32_t{Color.G} << 8 | Color.B;
    const auto [It, New] = FillOfColor_.try_emplace(Key, static_cast<std::uint32_t>(S_.FillColors_.size()));
    if (New) S_.FillColors_.push_back(Color);
    return It->second;
  }

  // ---- Entities ----

  bool Hidden(const TEntJwwAttr& A) const { return A.nPenStyle == kAuxiliaryLtype && !O_.ShowAuxiliaryLines; }

  // Bounds: where the ink counts, or null for parts that count for none.
  void Line(const TEntJwwLine& L, TBounds* Bounds) {
    if (Hidden(L.att) || !Sane(L.start_x, L.start_y, L.end_x, L.end_y)) return;
    Emit(TSceneKind::Line, PenOf(L.att), L);
    if (Bounds) Bounds->Add(L.start_x, L.start_y), Bounds->Add(L.end_x, L.end_y);
  }

  void Arc(const TEntJwwEnko& E, TBounds& Bounds) {
    const TArc A = ArcOf(E);
    if (Hidden(E.att) || !SaneArc(A)) return;
    Emit(TSceneKind::Arc, PenOf(E.att), E);
    if (Bounds.Holds(A.Cx, A.Cy, std::abs(A.R) * std::max(1.0, std::abs(A.Flat)))) return;
    for (const TPoint& P : ArcExtremes(A)) Bounds.Add(P);
  }

  void Point(const TEntJwwTen& T, TBounds* Bounds) {
    if (T.bKariten != 0 && !O_.ShowTemporaryPoints) return;
    if (Bounds) Bounds->Add(T.start_x, T.start_y);
    if (Sane(T.start_x, T.start_y)) Emit(TSceneKind::Point, ColorPen(T.att.nPenColor, kPoints), T);
  }

  // A dimension's text places no image.
  void Text(const TEntJwwMoji& T, TBounds& Bounds, bool MayPlaceImage) {
    if (!SaneText(T)) return;
    const TBox Rect = TextRect(T);
    if (!Bounds.Holds(T.start_x, T.start_y, Rect.Width() + Rect.Height()))
      Bounds.Add(MappedBounds(TextPaperFrame(T), Rect));
    if (T.str.empty()) return;
    const std::uint32_t Pen = ColorPen(T.att.nPenColor, kTexts);
    if (!T.str.starts_with(kImagePrefix)) Emit(TSceneKind::Text, Pen, T);
    else if (MayPlaceImage && ParseImageReference(T.str)->Width > 0) Emit(TSceneKind::Image, Pen, T);
  }

  void Dimension(const TEntJwwSunpo& D, TBounds& Bounds) {
    Line(D.Sen, &Bounds);
    if (D.bSxfMode != 0) {
      Line(D.Ho1, nullptr);
      Line(D.Ho2, nullptr);
      Point(D.Te1, nullptr);
      Point(D.Te2, nullptr);
      // The reference points are temporary points (saved so for old versions).
      if (O_.ShowTemporaryPoints) {
        Point(D.Kt1, nullptr);
        Point(D.Kt2, nullptr);
      }
    }
    Text(D.Moji, Bounds, false);
  }

  TRgb SolidColor(const TEntJwwSolid& S) const {
    if (S.att.nPenColor == kOwnSolidColor && O_.Colors != TColorScheme::Black)
      return ColorOfWord(static_cast<std::int32_t>(S.Color));
    return Style_.PenColor(S.att.nPenColor == kOwnSolidColor ? 1 : S.att.nPenColor, O_.Colors);
  }

  void Solid(const TEntJwwSolid& S, TBounds& Bounds) {
    if (IsArcSolid(S)) {
      const TArc A = ArcOf(S);
      if (!SaneArc(A)) return;
      Bounds.Add(A.EllipseBounds());
      if (!Sane(S.DPoint3_y)) return;
    } else {
      if (!Sane(S.start_x, S.start_y, S.end_x, S.end_y, S.DPoint2_x, S.DPoint2_y, S.DPoint3_x, S.DPoint3_y)) return;
      Bounds.Add(S.start_x, S.start_y), Bounds.Add(S.end_x, S.end_y), Bounds.Add(S.DPoint2_x, S.DPoint2_y),
          Bounds.Add(S.DPoint3_x, S.DPoint3_y);
    }
    Emit(TSceneKind::Solid, FillIndex(SolidColor(S)), S);
  }

  void Insert(const TEntJwwBlock& I, TBounds& Bounds, int Nesting) {
    if (!Sane(I.DPKijunTen_x, I.DPKijunTen_y, I.radKaitenKaku, I.dBairitsuX, I.dBairitsuY)) return;
    const auto Def = S_.BlockOfNumber_.find(I.nNumber);
    if (Def == S_.BlockOfNumber_.end()) return;
    std::vector<TSceneItem>* Outer = Out_;
    const std::optional<TBox> Inner = Block(Def->second, Nesting + 1);
    Out_ = Outer;
    Emit(TSceneKind::Insert, PenOf(I.att), I);
    if (!Inner) return;
    const double Scale = std::max(std::abs(I.dBairitsuX), std::abs(I.dBairitsuY));
    if (!Bounds.Holds(I.DPKijunTen_x, I.DPKijunTen_y, LargestCorner(*Inner) * std::sqrt(2.0) * Scale))
      Bounds.Add(
          MappedBounds(Placement(I.DPKijunTen_x, I.DPKijunTen_y, I.radKaitenKaku, I.dBairitsuX, I.dBairitsuY), *Inner));
  }

  // The bounds of a definition, walked on first use; a definition that
  // contains itself adds nothing more the second time.
  std::optional<TBox> Block(std::uint32_t Def, int Nesting) {
    TSceneBlock& B = S_.Blocks_[Def];
    if (BlockState_[Def] != kNotYet || Nesting > kMaxBlockNesting) return B.Bounds;
    BlockState_[Def] = kInProgress;
    const TEntJwwBlockDef& D = S_.Body_.EntBlockDef[Def];
    B.Records = D.mNo.size();
    std::vector<TSceneItem> Items;
    Items.reserve(D.mNo.size());
    B.Bounds = Walk(Members(D), false, Items, Nesting);
    B.Items = std::move(Items);
    BlockState_[Def] = kDone;
    return B.Bounds;
  }

  static constexpr std::uint32_t kNoPen = ~0u;
  static constexpr int kRecentPenBits = 10;
  struct TRecentPen {
    std::uint64_t Key = 0;
    std::uint32_t Pen = kNoPen;
  };

  TScene& S_;
  const TDrawingStyle& Style_;
  const TSceneOptions& O_;
  std::vector<TSceneItem>* Out_ = nullptr;
  std::vector<char> BlockState_;
  TPenTable Pens_;
  std::vector<TRecentPen> RecentPens_ = std::vector<TRecentPen>(std::size_t{1} << kRecentPenBits);
  std::vector<std::uint32_t> ColorPens_ = std::vector<std::uint32_t>(TDrawingStyle::kColors * 2, kNoPen);
  std::unordered_map<std::uint32_t, std::uint32_t> FillOfColor_;
};

TScene::TScene(const TJwBody& Body, TDrawingStyle Style, const TSceneOptions& Options)
    : Body_(Body), Style_(std::move(Style)), Options_(Options) {
  TSceneBuilder(*this).Run();
}

TScene::TScene(const TJwwData& Doc, const TSceneOptions& Options) : TScene(Doc, TDrawingStyle(Doc), Options) {}

TScene::TScene(const TJwsData& Doc, const TSceneOptions& Options) : TScene(Doc, TDrawingStyle(Doc), Options) {}

TBox TScene::FitRect() const {
  const TBox Sheet = Style_.Sheet();
  // Ink up to a millimetre beyond the edge still fits the sheet.
  if (!Sheet.Empty() && (!Extents_ || Sheet.Grown(1).Contains(*Extents_))) return Sheet;
  if (!Extents_) return SheetRect(4);
  const TBox Ink = *Extents_;
  const double Margin = std::max({Ink.Width(), Ink.Height(), 1.0}) * kFitMargin;
  return Ink.Grown(Margin);
}

const TSceneBlock* TScene::BlockOf(const TEntJwwBlock& Insert) const {
  const auto Def = BlockOfNumber_.find(Insert.nNumber);
  return Def == BlockOfNumber_.end() ? nullptr : &Blocks_[Def->second];
}
