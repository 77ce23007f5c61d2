#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "documents/JwBody.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "scene/ImageReference.h"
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
constexpr std::uint8_t kArcSolid = 101;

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

TArc ArcOf(const TEntJwwEnko& E) {
  const double Sweep = E.bZenEnFlg ? 2 * M_PI : E.radEnkoKaku;
  return {E.start_x, E.start_y, E.dHankei, E.dHenpeiRitsu, E.radKatamukiKaku, E.radKaishiKaku, Sweep};
}

// Arc solids keep their arc in the corner fields.
TArc ArcOf(const TEntJwwSolid& S) {
  return {S.start_x, S.start_y, S.end_x, S.end_y, S.DPoint2_x, S.DPoint2_y, S.DPoint3_x};
}

bool SaneArc(const TArc& A) { return Sane(A.Cx, A.Cy, A.R, A.Flat, A.Tilt, A.Start, A.Sweep); }

// The box a text takes (or the image it places) in its own coordinates
// (TextPaperFrame): along the baseline by the stored end point, upwards by
// its height.
TBox TextRect(const TEntJwwMoji& M) {
  if (M.str.starts_with(kImagePrefix))
    if (const auto Ref = ParseImageReference(M.str); Ref && Ref->Width > 0) return {0, -Ref->Height, Ref->Width, 0};
  const double H = std::abs(M.dSizeY);
  return {0, -H, std::hypot(M.end_x - M.start_x, M.end_y - M.start_y), 0};
}

bool SaneText(const TEntJwwMoji& M) {
  return !IsSettingsText(M) && Sane(M.start_x, M.start_y, M.end_x, M.end_y, M.degKakudo, M.dSizeY);
}

double LargestCorner(const TBox& B) {
  return std::max({std::abs(B.X0), std::abs(B.X1), std::abs(B.Y0), std::abs(B.Y1)});
}

}  // namespace

// Walks the records once: what is shown becomes items, and its ink the
// extents. Block definitions are walked when an insert first reaches them.
class TSceneBuilder {
 public:
  explicit TSceneBuilder(TScene& S) : S_(S), Style_(S.Style_), O_(S.Options_) {
    const std::vector<TEntJwwBlockDef>& Defs = S.Body_.EntBlockDef;
    for (std::size_t I = 0; I < Defs.size(); ++I) BlockOfNumber_.try_emplace(Defs[I].nNumber, I);
    S_.Blocks_.resize(Defs.size());
    BlockState_.assign(Defs.size(), kNotYet);
  }

  void Run() { S_.Extents_ = Walk(S_.Body_.Entities(), true, S_.Items_, 0); }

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

  void Emit(TSceneKind Kind, std::uint32_t Pen, std::size_t Index) {
    Out_->push_back({Kind, Pen, static_cast<std::uint32_t>(Index)});
  }

  // ---- Pens ----

  std::uint32_t PenIndex(std::uint64_t Key, const TScenePen& Pen) {
    const auto [It, New] = PenOfKey_.try_emplace(Key, static_cast<std::uint32_t>(S_.Pens_.size()));
    if (New) S_.Pens_.push_back(Pen);
    return It->second;
  }

  std::uint32_t PenOf(const TEntJwwAttr& A) {
    const std::uint64_t Key = A.nPenColor | std::uint64_t{A.nPenStyle} << 16 | std::uint64_t{A.nPenWidth} << 24;
    if (Key == LastAttrKey_ && LastAttrPen_ != kNoPen) return LastAttrPen_;
    const TPenLook Look = Style_.Pen(A, O_.Colors, O_.PrinterWidths);
    LastAttrKey_ = Key;
    return LastAttrPen_ = PenIndex(Key, {Look.Color, Look.Width, Look.Pixels, Look.DashMm, false});
  }

  // Texts drawn as strokes and frames of images: a thin solid pen of the
  // colour; points: a square one.
  enum TColorUse : std::uint64_t { kTexts = 1ull << 62, kPoints = 1ull << 63 };
  std::uint32_t ColorPen(std::int32_t Color, TColorUse Use) {
    const TRgb Rgb = Style_.PenColor(Color, O_.Colors);
    const std::uint64_t Key = Use | std::uint64_t{Rgb.R} << 16 | std::uint64_t{Rgb.G} << 8 | Rgb.B;
    return PenIndex(Key, {Rgb, Use == kPoints ? kPointPx : 1, true, nullptr, Use == kPoints});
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
    Emit(TSceneKind::Line, PenOf(L.att), S_.Lines_.size());
    S_.Lines_.push_back({{L.start_x, L.start_y}, {L.end_x, L.end_y}});
    if (Bounds) Bounds->Add(L.start_x, L.start_y), Bounds->Add(L.end_x, L.end_y);
  }

  void Arc(const TEntJwwEnko& E, TBounds& Bounds) {
    const TArc A = ArcOf(E);
    if (Hidden(E.att) || !SaneArc(A)) return;
    Emit(TSceneKind::Arc, PenOf(E.att), S_.Arcs_.size());
    S_.Arcs_.push_back(A);
    if (Bounds.Holds(A.Cx, A.Cy, std::abs(A.R) * std::max(1.0, std::abs(A.Flat)))) return;
    for (const TPoint& P : ArcExtremes(A)) Bounds.Add(P);
  }

  void Point(const TEntJwwTen& T, TBounds* Bounds) {
    if (T.bKariten != 0 && !O_.ShowTemporaryPoints) return;
    if (Bounds) Bounds->Add(T.start_x, T.start_y);
    if (!Sane(T.start_x, T.start_y)) return;
    Emit(TSceneKind::Point, ColorPen(T.att.nPenColor, kPoints), S_.Points_.size());
    S_.Points_.push_back({{T.start_x, T.start_y}, Style_.PointRadiusMm(T.att.nPenColor)});
  }

  // A dimension's text places no image.
  void Text(const TEntJwwMoji& T, TBounds& Bounds, bool MayPlaceImage) {
    if (!SaneText(T)) return;
    const TBox Rect = TextRect(T);
    const TAffine Frame = TextPaperFrame(T);
    if (!Bounds.Holds(T.start_x, T.start_y, Rect.Width() + Rect.Height())) Bounds.Add(MappedBounds(Frame, Rect));
    if (T.str.empty()) return;
    const std::uint32_t Pen = ColorPen(T.att.nPenColor, kTexts);
    if (!T.str.starts_with(kImagePrefix)) {
      Emit(TSceneKind::Text, Pen, S_.Texts_.size());
      S_.Texts_.push_back({&T, Frame, Rect});
      return;
    }
    const TImageReference Ref = *ParseImageReference(T.str);
    if (!MayPlaceImage || Ref.Width <= 0) return;
    Emit(TSceneKind::Image, Pen, S_.Images_.size());
    S_.Images_.push_back({&T, Frame, Ref.Width, Ref.Height});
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
    TSceneSolid Shape{};
    if (S.att.nPenStyle >= kArcSolid) {
      const TArc A = ArcOf(S);
      if (!SaneArc(A)) return;
      Bounds.Add(A.EllipseBounds());
      if (!Sane(S.DPoint3_y)) return;
      Shape = {true, {}, A, S.att.nPenStyle, S.DPoint3_y};
    } else {
      if (!Sane(S.start_x, S.start_y, S.end_x, S.end_y, S.DPoint2_x, S.DPoint2_y, S.DPoint3_x, S.DPoint3_y)) return;
      Shape.Corners[0] = {S.start_x, S.start_y};
      Shape.Corners[1] = {S.end_x, S.end_y};
      Shape.Corners[2] = {S.DPoint2_x, S.DPoint2_y};
      Shape.Corners[3] = {S.DPoint3_x, S.DPoint3_y};
      for (const TPoint& P : Shape.Corners) Bounds.Add(P);
    }
    Emit(TSceneKind::Solid, FillIndex(SolidColor(S)), S_.Solids_.size());
    S_.Solids_.push_back(Shape);
  }

  void Insert(const TEntJwwBlock& I, TBounds& Bounds, int Nesting) {
    if (!Sane(I.DPKijunTen_x, I.DPKijunTen_y, I.radKaitenKaku, I.dBairitsuX, I.dBairitsuY)) return;
    const auto Def = BlockOfNumber_.find(I.nNumber);
    if (Def == BlockOfNumber_.end()) return;
    std::vector<TSceneItem>* Outer = Out_;
    const std::optional<TBox> Inner = Block(Def->second, Nesting + 1);
    Out_ = Outer;
    const TAffine Place = Placement(I.DPKijunTen_x, I.DPKijunTen_y, I.radKaitenKaku, I.dBairitsuX, I.dBairitsuY);
    const double Scale = std::max(std::abs(I.dBairitsuX), std::abs(I.dBairitsuY));
    Emit(TSceneKind::Insert, PenOf(I.att), S_.Inserts_.size());
    S_.Inserts_.push_back({Place, {I.DPKijunTen_x, I.DPKijunTen_y}, Scale, static_cast<std::uint32_t>(Def->second)});
    if (!Inner) return;
    if (!Bounds.Holds(I.DPKijunTen_x, I.DPKijunTen_y, LargestCorner(*Inner) * std::sqrt(2.0) * Scale))
      Bounds.Add(MappedBounds(Place, *Inner));
  }

  // The bounds of a definition, walked on first use; a definition that
  // contains itself adds nothing more the second time.
  std::optional<TBox> Block(std::size_t Def, int Nesting) {
    TSceneBlock& B = S_.Blocks_[Def];
    if (BlockState_[Def] != kNotYet || Nesting > kMaxBlockNesting) return B.Bounds;
    BlockState_[Def] = kInProgress;
    const TEntJwwBlockDef& D = S_.Body_.EntBlockDef[Def];
    B.Records = D.mNo.size();
    std::vector<TSceneItem> Items;
    B.Bounds = Walk(Members(D), false, Items, Nesting);
    B.Items = std::move(Items);
    BlockState_[Def] = kDone;
    return B.Bounds;
  }

  static constexpr std::uint32_t kNoPen = ~0u;
  TScene& S_;
  const TDrawingStyle& Style_;
  const TSceneOptions& O_;
  std::vector<TSceneItem>* Out_ = nullptr;
  std::unordered_map<std::uint32_t, std::size_t> BlockOfNumber_;
  std::vector<char> BlockState_;
  std::unordered_map<std::uint64_t, std::uint32_t> PenOfKey_;
  std::unordered_map<std::uint32_t, std::uint32_t> FillOfColor_;
  std::uint64_t LastAttrKey_ = 0;
  std::uint32_t LastAttrPen_ = kNoPen;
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
