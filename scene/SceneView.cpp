/*
 * Draws a scene onto a painter for one view: ViewScene fits the world box onto the target, and
 * TSceneView walks the scene's items in record order, and through inserts the members of block
 * definitions under composed placement maps. Each item is mapped to device pixels and clipped to
 * the target grown by a margin. Strokes collect in batches keyed by how their pen looks on the
 * device, while fills and images go to the painter at once, after the pending batches in a single
 * pass so earlier strokes lie beneath them. Texts large enough for glyphs are queued and drawn
 * last, above every stroke.
 */
#include "scene/SceneView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "documents/JwBody.h"
#include "scene/ImageReference.h"
#include "scene/RecordShapes.h"
#include "scene/Scene.h"

namespace {

constexpr int kMaxBlockDepth = 32;
// Members drawn through block inserts in one picture: beyond, a drawing whose
// blocks multiply out without end stops being expanded.
constexpr std::size_t kMaxBlockMembers = 2'000'000;
// Strokes kept for one pen before they are drawn: bounds the memory a
// picture of millions of entities takes.
constexpr std::size_t kBatchLimit = 1 << 16;
// Dash patterns shorter than this on the device are drawn solid.
constexpr double kMinDashPeriodPx = 3;
// Drawing reaches this far beyond the target, so that no wide stroke ends
// visibly at its edge.
constexpr double kClipMarginPx = 16;

struct TPenKey {
  std::uint32_t Color;
  long Width64;  // width in 1/64 device pixels
  const TDash* Dash;
  bool Point;
  bool operator==(const TPenKey&) const = default;
};

struct TPenKeyHash {
  std::size_t operator()(const TPenKey& K) const {
    return std::hash<std::uint64_t>()((std::uint64_t{K.Color} << 32) ^ static_cast<std::uint64_t>(K.Width64)) ^
           std::hash<const void*>()(K.Dash) ^ (K.Point ? 1 : 0);
  }
};

struct TStrokeBatch {
  TDevicePen Pen;
  TStrokes Strokes;
  TPoint LastDot;  // the pixel of the last dot
  std::size_t Size() const {
    return Strokes.Lines.size() + Strokes.Polylines.size() + Strokes.Dots.size() + Strokes.Discs.size();
  }
};

struct TQueuedText {
  const TEntJwwMoji* Text;
  TAffine ToDevice;
  TRgb Color;
};

enum class TPass { Fills, Strokes, All };

}  // namespace

void TStrokes::Clear() {
  Lines.clear();
  Polylines.clear();
  Dots.clear();
  Discs.clear();
}

// Rules are 6% of the text height thick and span the cell; a circled cell gets a circle of half
// its smaller side about its middle.
TCellMarks CellMarks(const TGlyphCell& Cell, double Height) {
  TCellMarks Marks;
  Marks.RuleWidth = Height * 0.06;
  const double Bottom = -kDescent * Height * 0.5;
  if (Cell.Underline) Marks.Rules.push_back({{Cell.X, Bottom}, {Cell.X + Cell.Width, Bottom}});
  if (Cell.Strike) Marks.Rules.push_back({{Cell.X, -Height * 0.45}, {Cell.X + Cell.Width, -Height * 0.45}});
  if (Cell.Circled) {
    Marks.Circled = true;
    Marks.Center = {Cell.X + Cell.Width / 2, -Height / 2};
    Marks.Radius = std::min(Cell.Width, Height) / 2;
  }
  return Marks;
}

class TSceneView {
 public:
  TSceneView(const TScene& S, TScenePainter& P, const TAffine& View, const TBox& Clip, const TViewOptions& O)
      : S_(S), P_(P), View_(View), Clip_(Clip), Scale_(View.Stretch()), O_(O), ByPen_(S.Pens().size()) {}

  void Run() {
    // All solids and images in one walk, then all strokes in another, so every fill lies under
    // every stroke; otherwise fills and strokes keep record order.
    if (S_.Style().ImagesFirst()) {
      List(S_.Items(), View_, 0, TPass::Fills);
      List(S_.Items(), View_, 0, TPass::Strokes);
    } else {
      List(S_.Items(), View_, 0, TPass::All);
    }
    // Batches still holding strokes are drawn before the queued texts, which therefore cover them.
    Flush();
    for (const TQueuedText& T : Texts_) DrawText(T);
  }

 private:
  void List(const std::vector<TSceneItem>& Items, const TAffine& M, int Depth, TPass Pass) {
    const double Stretch = M.Stretch();
    for (const TSceneItem& It : Items) {
      switch (It.Kind) {
        case TSceneKind::Line:
          if (Pass != TPass::Fills) Line(It, M);
          break;
        case TSceneKind::Arc:
          if (Pass != TPass::Fills) Arc(It, M);
          break;
        case TSceneKind::Point:
          if (Pass != TPass::Fills) Point(It, M);
          break;
        case TSceneKind::Text:
          if (Pass != TPass::Fills) Text(It, M, Stretch);
          break;
        case TSceneKind::Image:
          if (Pass != TPass::Strokes) Image(It, M, Pass);
          break;
        case TSceneKind::Solid:
          if (Pass != TPass::Strokes) Solid(It, M, Pass);
          break;
        // Inserts are walked in every pass, since their members hold both kinds.
        case TSceneKind::Insert: Insert(It, M, Stretch, Depth, Pass); break;
      }
    }
  }

  // ---- Pens ----

  double WidthPx(const TScenePen& Pen) const {
    // Millimetre widths follow the view's scale; a non-finite width becomes one pixel, and no
    // width falls below MinWidthPx.
    const double W = Pen.Pixels ? Pen.Width : Pen.Width * Scale_;
    return std::max(std::isfinite(W) ? W : 1.0, O_.MinWidthPx);
  }

  // The batch of a scene pen, looked up once per pen in a picture.
  TStrokeBatch& BatchOf(std::uint32_t PenIndex) {
    // One null per scene pen until first use; batches are owned through unique_ptr, so cached
    // pointers survive growth of Batches_.
    TStrokeBatch*& B = ByPen_[PenIndex];
    if (!B) B = &Batch(S_.Pens()[PenIndex]);
    return Ready(*B);
  }

  // Pens that come out alike on the device share a batch.
  TStrokeBatch& Batch(const TScenePen& Pen) {
    const double W = WidthPx(Pen);
    // Point pens, missing and empty patterns are solid, and so is a pattern shorter than
    // kMinDashPeriodPx on the device: dashes of 1 and 1 mm at one pixel per millimetre are solid.
    const TDash* Dash = Pen.Points || !Pen.Dash || Pen.Dash->empty() ? nullptr : Pen.Dash;
    if (Dash) {
      double Period = 0;
      for (double D : *Dash) Period += D;
      if (Period * Scale_ < kMinDashPeriodPx) Dash = nullptr;
    }
    const std::uint32_t Rgb = std::uint32_t{Pen.Color.R} << 16 | std::uint32_t{Pen.Color.G} << 8 | Pen.Color.B;
    // Widths compare in 1/64 pixel, capped so lround cannot overflow; scene pens alike in colour,
    // rounded width, dash and point style share one batch.
    const TPenKey Key{Rgb, std::lround(std::min(W, 1e6) * 64), Dash, Pen.Points};
    const auto [It, New] = BatchOfKey_.try_emplace(Key, Batches_.size());
    if (New)
      Batches_.push_back(
          std::make_unique<TStrokeBatch>(TStrokeBatch{DevicePen(Pen.Color, W, Dash, Pen.Points), {}, {}}));
    return *Batches_[It->second];
  }

  TDevicePen DevicePen(TRgb Color, double W, const TDash* Dash, bool Point) const {
    // Point pens get square caps, dashed pens flat ones, the rest round; dash lengths go from
    // millimetres to pixels.
    TDevicePen Pen{Color, W, {}, Point ? TCap::Square : Dash ? TCap::Flat : TCap::Round};
    if (Dash)
      for (double D : *Dash) Pen.Dash.push_back(D * Scale_);
    return Pen;
  }

  // Something smaller than a pixel; a dot on the pixel the batch's last dot
  // took adds nothing.
  static void Dot(TStrokeBatch& B, TPoint P) {
    // Only the batch's last dot is compared, so dots on one pixel merge only when they come in a
    // row.
    const TPoint Pixel{std::trunc(P.X), std::trunc(P.Y)};
    if (!B.Strokes.Dots.empty() && B.LastDot == Pixel) return;
    B.LastDot = Pixel;
    B.Strokes.Dots.push_back(P);
  }

  // A batch grown to its limit is drawn first.
  TStrokeBatch& Ready(TStrokeBatch& B) {
    // A batch at kBatchLimit is drawn and emptied before it takes more strokes.
    if (B.Size() >= kBatchLimit) DrawBatch(B);
    return B;
  }

  // Pens first used last are drawn first: where strokes of two pens cross,
  // pictures keep the overlap they have always had.
  void Flush() {
    for (auto It = Batches_.rbegin(); It != Batches_.rend(); ++It) DrawBatch(**It);
  }

  void DrawBatch(TStrokeBatch& B) {
    if (B.Strokes.Empty()) return;
    P_.Strokes(B.Pen, B.Strokes);
    B.Strokes.Clear();
  }

  // ---- Entities ----

  void Line(const TSceneItem& It, const TAffine& M) {
    const TEntJwwLine& L = *It.Line;
    const TPoint P = M(L.start_x, L.start_y), Q = M(L.end_x, L.end_y);
    if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(Q.X) || !std::isfinite(Q.Y)) return;
    const std::optional<TSegment> Seen = ClipLine(P, Q, Clip_);
    if (!Seen) return;
    TStrokeBatch& B = BatchOf(It.Pen);
    // A visible piece under half a pixel in both directions becomes a dot at its middle.
    if (std::abs(Seen->Q.X - Seen->P.X) < 0.5 && std::abs(Seen->Q.Y - Seen->P.Y) < 0.5) Dot(B, Seen->Center());
    else B.Strokes.Lines.push_back(*Seen);
  }

  void Arc(const TSceneItem& It, const TAffine& M) {
    const TArc A = ArcOf(*It.Arc);
    // The mapped box of the whole ellipse rejects arcs off the target and turns ones under half a
    // pixel into a dot before any points are made.
    const TBox Reach = MappedBounds(M, A.EllipseBounds());
    if (!Meets(Clip_, Reach)) return;
    if (Reach.Width() < 0.5 && Reach.Height() < 0.5) {
      Dot(BatchOf(It.Pen), Reach.Center());
      return;
    }
    TPolyline Points = ArcPoints(A, M, Clip_);
    if (Points.size() < 2) return;
    TStrokeBatch& B = BatchOf(It.Pen);
    // ArcPoints only narrows the angles, so unless every point is inside, the polyline is split
    // into its visible runs here.
    if (Clip_.Contains(BoundsOf(Points))) {
      B.Strokes.Polylines.push_back(std::move(Points));
    } else {
      for (TPolyline& Run : ClipPolyline(Points, Clip_)) B.Strokes.Polylines.push_back(std::move(Run));
    }
  }

  void Point(const TSceneItem& It, const TAffine& M) {
    const TEntJwwTen& T = *It.Point;
    const TPoint C = M(T.start_x, T.start_y);
    if (!Inside(Clip_, C)) return;
    TStrokeBatch& B = BatchOf(It.Pen);
    // Big points are discs whose radius comes in millimetres from the style for the point's pen
    // colour, scaled and kept at least one pixel.
    if (S_.Style().BigPoints(S_.Options().PrinterWidths))
      B.Strokes.Discs.emplace_back(C, std::max(S_.Style().PointRadiusMm(T.att.nPenColor) * Scale_, 1.0));
    else Dot(B, C);
  }

  void Text(const TSceneItem& It, const TAffine& M, double Stretch) {
    const TEntJwwMoji& T = *It.Text;
    // A text that stays within half a pixel of its start is a dot there.
    const double Reach = (std::abs(T.end_x - T.start_x) + std::abs(T.end_y - T.start_y) + std::abs(T.dSizeY)) * Stretch;
    if (Reach < 0.5) {
      // A text of zero height draws nothing, not even a dot.
      if (T.dSizeY == 0) return;
      const TPoint At = M(T.start_x, T.start_y);
      if (Inside(Clip_, At)) Dot(BatchOf(It.Pen), At);
      return;
    }
    const TAffine Frame = M * TextPaperFrame(T);
    const TBox Rect = TextRect(T);
    if (!Meets(Clip_, MappedBounds(Frame, Rect))) return;
    const double Height = std::hypot(Frame.B, Frame.D) * Rect.Height();
    // Zero, NaN and heights above kMaxTextPx are skipped; from kGreekPx up the text is queued for
    // glyphs with the current map.
    if (!(Height > 0 && Height <= kMaxTextPx)) return;
    if (Height >= kGreekPx) {
      Texts_.push_back({&T, M, S_.Pens()[It.Pen].Color});
      return;
    }
    // Smaller texts are one line along their width, 0.4 of the height below the frame's origin, or
    // a dot when that line is under half a pixel.
    const double Middle = -0.4 * Rect.Height();
    const TPoint P = Frame(0, Middle), Q = Frame(Rect.Width(), Middle);
    TStrokeBatch& B = BatchOf(It.Pen);
    if (std::abs(P.X - Q.X) < 0.5 && std::abs(P.Y - Q.Y) < 0.5) Dot(B, P);
    else if (const auto L = ClipLine(P, Q, Clip_)) B.Strokes.Lines.push_back(*L);
  }

  void DrawText(const TQueuedText& Q) {
    const TEntJwwMoji& M = *Q.Text;
    const double Height = std::abs(M.dSizeY), Width = std::abs(M.dSizeX);
    if (!Sane(M.start_x, M.start_y, M.degKakudo, Height, Width, M.dKankaku) || Height <= 0 || M.str.empty()) return;
    const TDrawingStyle& Style = S_.Style();
    TDeviceText D;
    D.Face = FontFaceOf(M.strFontName);
    D.Bold = IsBoldText(M);
    D.Italic = IsItalicText(M);
    D.Color = Q.Color;
    D.Background = S_.Background();
    const bool Screen = S_.Options().Colors == TColorScheme::Screen;
    // The screen scheme keeps the style's text background mode; other schemes keep only mode 3 and
    // otherwise use 0.
    D.BackgroundMode = Screen || Style.TextBackground() == 3 ? Style.TextBackground() : 0;
    D.Frame = Q.ToDevice * TextPaperFrame(M);
    D.Height = Height;
    D.Cells = LayoutText(M);
    D.Length = TextLength(D.Cells);
    D.Glyphs.reserve(D.Cells.size());
    for (const TGlyphCell& Cell : D.Cells) D.Glyphs.push_back(D.Frame * GlyphFrame(M, Cell));
    P_.Text(D);
  }

  void Image(const TSceneItem& It, const TAffine& M, TPass Pass) {
    const TEntJwwMoji& T = *It.Text;
    const TImageReference Ref = *ParseImageReference(T.str);
    // Pending strokes are drawn first, so the image covers what came before it in record order.
    if (Pass == TPass::All) Flush();
    const TAffine Frame = M * TextPaperFrame(T);
    // The image's box runs in its text frame from x 0 to Ref.Width and y -Ref.Height to 0; one
    // that only touches the clip is skipped.
    if (!Overlaps(MappedBounds(Frame, {0, -Ref.Height, Ref.Width, 0}), Clip_)) return;
    P_.Image({T.str, Frame, Ref.Width, Ref.Height, S_.Pens()[It.Pen].Color});
  }

  void Solid(const TSceneItem& It, const TAffine& M, TPass Pass) {
    const TEntJwwSolid& S = *It.Solid;
    TPolyline Device;
    if (IsArcSolid(S)) Device = ArcSolidOutline(S, M);
    else
      Device = {M(S.start_x, S.start_y), M(S.end_x, S.end_y), M(S.DPoint2_x, S.DPoint2_y), M(S.DPoint3_x, S.DPoint3_y)};
    // Outlines under three points, or whose box shares no area with the clip, draw nothing.
    if (Device.size() < 3 || !Overlaps(BoundsOf(Device), Clip_)) return;
    if (Pass == TPass::All) Flush();
    P_.Fill(S_.FillColors()[It.Pen], Device);
  }

  static TPolyline ArcSolidOutline(const TEntJwwSolid& S, const TAffine& M) {
    TArc A = ArcOf(S);
    const int Style = S.att.nPenStyle;
    const double Kind = S.DPoint3_y;
    if (Style == 101 && Kind == 100) A.Sweep = 2 * M_PI;
    TPolyline Outer = ArcPoints(A, M, std::nullopt);
    if (Outer.size() < 2) return {};
    if (Style == 105 || Style == 106) {
      // A ring: the inner arc, of radius DPoint3_y, back to the start.
      TArc Inner = A;
      Inner.R = Kind;
      const TPolyline In = ArcPoints(Inner, M, std::nullopt);
      // The inner arc is appended reversed, so the outline runs out along the outer arc and back
      // along the inner one.
      Outer.insert(Outer.end(), In.rbegin(), In.rend());
      return Outer;
    }
    // Except for style 101 with 5 or 100, the centre starts the outline, so the fill closes to it.
    if (!(Style == 101 && (Kind == 5 || Kind == 100))) Outer.insert(Outer.begin(), M(A.Cx, A.Cy));  // a sector
    return Outer;
  }

  void Insert(const TSceneItem& It, const TAffine& M, double Stretch, int Depth, TPass Pass) {
    // Members_ counts block records expanded in this picture; past kMaxBlockMembers, or at
    // kMaxBlockDepth, further inserts draw nothing.
    if (Depth >= kMaxBlockDepth || Members_ >= kMaxBlockMembers) return;
    const TEntJwwBlock& I = *It.Insert;
    const TSceneBlock* Block = S_.BlockOf(I);
    if (!Block || !Block->Bounds) return;
    // A block whose members all stay within half a pixel is a dot at its
    // insertion point.
    if (2 * LargestCorner(*Block->Bounds) * std::max(std::abs(I.dBairitsuX), std::abs(I.dBairitsuY)) * Stretch < 0.5) {
      const TPoint At = M(I.DPKijunTen_x, I.DPKijunTen_y);
      // The dot belongs to the strokes, so the fills pass leaves it out.
      if (Pass != TPass::Fills && Inside(Clip_, At)) Dot(BatchOf(It.Pen), At);
      return;
    }
    const TAffine Inner = M * Placement(I.DPKijunTen_x, I.DPKijunTen_y, I.radKaitenKaku, I.dBairitsuX, I.dBairitsuY);
    if (!Inner.Finite()) return;
    const TBox Device = MappedBounds(Inner, *Block->Bounds);
    if (!Meets(Clip_, Device)) return;
    if (Device.Width() < 0.5 && Device.Height() < 0.5) {
      if (Pass != TPass::Fills) Dot(BatchOf(It.Pen), Device.Center());
      return;
    }
    // Counted before the walk, so the inserts nested in this block already see it.
    Members_ += Block->Records;
    List(Block->Items, Inner, Depth + 1, Pass);
  }

  const TScene& S_;
  TScenePainter& P_;
  TAffine View_;
  TBox Clip_;
  double Scale_;
  TViewOptions O_;
  std::vector<std::unique_ptr<TStrokeBatch>> Batches_;  // in the order they were first used
  std::unordered_map<TPenKey, std::size_t, TPenKeyHash> BatchOfKey_;
  std::vector<TStrokeBatch*> ByPen_;
  std::vector<TQueuedText> Texts_;
  std::size_t Members_ = 0;
};

void ViewScene(const TScene& S, const TBox& World, const TBox& Target, const TViewOptions& Options,
               TScenePainter& Painter) {
  const TAffine View = FitMap(World, Target);
  if (!View.Finite()) return;
  // Strokes are clipped to the target grown by kClipMarginPx; a view map that is not finite draws
  // nothing.
  TSceneView(S, Painter, View, Target.Grown(kClipMarginPx), Options).Run();
}
