/*
 * Renders a drawing's scene onto a QPainter. TDrawingRenderer builds its scene once from the
 * document and options. Draw sets the clip, background and render hints, then hands a
 * TQPainterScene to ViewScene, which calls back Strokes, Fill, Image and Text. Image asks the
 * renderer's BoundImage, which caches decoded pictures by upper-cased name in the mutable Images_,
 * so a const renderer still caches. RenderImage sizes an RGB32 picture with PictureSize and draws
 * FitRect into it.
 */
#include "display/DrawingRenderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/DrawingImages.h"
#include "display/DrawingText.h"
#include "display/QtScene.h"
#include "documents/JwBody.h"
#include "scene/ImageReference.h"
#include "scene/SceneView.h"
#include "support/Func_2.h"

namespace {

// The scene's strokes, fills, texts and images onto a QPainter.
class TQPainterScene : public TScenePainter {
 public:
  TQPainterScene(const TDrawingRenderer& R, QPainter& P) : R_(R), P_(P) {}

  // One pen serves lines, polylines and dots. Discs then switch to no pen and a solid brush, so
  // they come last. Lines_ and Points_ are reused between calls to keep their storage.
  void Strokes(const TDevicePen& Pen, const TStrokes& S) override {
    P_.setPen(ToQPen(Pen));
    P_.setBrush(Qt::NoBrush);
    if (!S.Lines.empty()) {
      Lines_.clear();
      for (const TSegment& L : S.Lines) Lines_.append(QLineF(L.P.X, L.P.Y, L.Q.X, L.Q.Y));
      P_.drawLines(Lines_);
    }
    for (const TPolyline& Line : S.Polylines) P_.drawPolyline(ToQPolygon(Line));
    if (!S.Dots.empty()) {
      Points_.clear();
      for (const TPoint& D : S.Dots) Points_.append(ToQPoint(D));
      P_.drawPoints(Points_);
    }
    if (!S.Discs.empty()) {
      P_.setPen(Qt::NoPen);
      P_.setBrush(ToQColor(Pen.Color));
      for (const auto& [C, Radius] : S.Discs) P_.drawEllipse(ToQPoint(C), Radius, Radius);
    }
  }

  void Fill(TRgb Color, const TPolyline& Polygon) override {
    P_.setPen(Qt::NoPen);
    P_.setBrush(ToQColor(Color));
    // With winding fill, areas where a self-crossing outline overlaps itself are filled rather
    // than left as holes.
    P_.drawPolygon(ToQPolygon(Polygon), Qt::WindingFill);
  }

  void Image(const TDeviceImage& I) override {
    const QImage Picture = R_.BoundImage(I.Reference);
    const QTransform Saved = P_.transform();
    // The frame is applied on top of the caller's transform. The rectangle spans y from -Height to
    // 0, above the frame's origin.
    P_.setTransform(ToQTransform(I.Frame) * Saved);
    const QRectF Rect(0, -I.Height, I.Width, I.Height);
    if (Picture.isNull()) {
      // A picture this system cannot reach: its frame shows where it sits.
      P_.setPen(QPen(ToQColor(I.FrameColor), 0));
      P_.setBrush(Qt::NoBrush);
      P_.drawRect(Rect);
    } else {
      P_.drawImage(Rect, Picture);
    }
    P_.setTransform(Saved);
  }

  void Text(const TDeviceText& T) override { DrawText(P_, T); }

 private:
  // A width of a pixel or less is Qt's cosmetic pen; Qt's dashes are in
  // widths of the pen, and come in pairs.
  static QPen ToQPen(const TDevicePen& D) {
    // Example: a 2 px pen with dashes {6, 3} px becomes the pattern {3, 1.5} in pen widths. A
    // single dash {4} at 1 px is padded to {4, 0.01}, and a zero length is raised to 0.01.
    QPen Pen(ToQColor(D.Color), D.Width <= 1 ? 0 : D.Width);
    Pen.setJoinStyle(Qt::RoundJoin);
    Pen.setCapStyle(D.Cap == TCap::Square ? Qt::SquareCap : D.Cap == TCap::Flat ? Qt::FlatCap : Qt::RoundCap);
    if (!D.Dash.empty()) {
      QList<qreal> Pattern;
      const double Unit = std::max(D.Width, 1.0);
      for (double Px : D.Dash) Pattern.append(std::max(Px / Unit, 0.01));
      if (Pattern.size() % 2) Pattern.append(0.01);
      Pen.setDashPattern(Pattern);
    }
    return Pen;
  }

  static QPolygonF ToQPolygon(const TPolyline& Line) {
    QPolygonF Polygon;
    Polygon.reserve(static_cast<qsizetype>(Line.size()));
    for (const TPoint& P : Line) Polygon.append(ToQPoint(P));
    return Polygon;
  }

  const TDrawingRenderer& R_;
  QPainter& P_;
  QVector<QLineF> Lines_;
  QVector<QPointF> Points_;
};

}  // namespace

TDrawingRenderer::TDrawingRenderer(const TJwwData& Doc, const TRenderOptions& Options)
    : Scene_(Doc, Options), Options_(Options) {}

TDrawingRenderer::TDrawingRenderer(const TJwsData& Doc, const TRenderOptions& Options)
    : Scene_(Doc, Options), Options_(Options) {}

std::optional<QRectF> TDrawingRenderer::Extents() const {
  if (!Scene_.Extents()) return std::nullopt;
  return ToQRect(*Scene_.Extents());
}

QRectF TDrawingRenderer::FitRect() const { return ToQRect(Scene_.FitRect()); }

QColor TDrawingRenderer::Background() const { return ToQColor(Scene_.Background()); }

void TDrawingRenderer::Draw(QPainter& P, const QRectF& Target, const QRectF& World) const {
  P.save();
  // IntersectClip keeps any clip the caller set; save and restore keep this clip and these hints
  // from leaking out.
  P.setClipRect(Target, Qt::IntersectClip);
  P.fillRect(Target, Background());
  P.setRenderHint(QPainter::Antialiasing, Options_.Antialias);
  P.setRenderHint(QPainter::TextAntialiasing, true);
  P.setRenderHint(QPainter::SmoothPixmapTransform, true);
  TQPainterScene Painter(*this, P);
  ViewScene(Scene_, ToBox(World), ToBox(Target), {Options_.MinWidthPx}, Painter);
  P.restore();
}

QImage TDrawingRenderer::BoundImage(std::u16string_view Reference) const {
  const auto Ref = ParseImageReference(Reference);
  // With no image folder, every reference is null and shows as its frame.
  if (!Ref || Options_.ImageFolder.empty()) return {};
  const std::u16string Name = TextUpper(Ref->BoundName());
  if (Name.empty()) return {};
  const auto Cached = Images_.find(Name);
  // Null results are cached too, so a reference that found nothing is not looked up again.
  if (Cached != Images_.end()) return Cached->second;
  // The first bound image whose name begins with the reference's, as a save
  // matches them; a stored name with folder parts is never opened.
  QImage Picture;
  for (const TBindImageType& E : Scene_.Body().BindImage) {
    if (!TextUpper(E.Fname).starts_with(Name)) continue;
    if (E.Fname.find_first_of(u"/\\:") == std::u16string::npos && E.Fname != u"." && E.Fname != u"..")
      Picture = ReadImageFile(Options_.ImageFolder + E.Fname, FileExtLower(E.Fname) == u".gz");
    // The search stops at the first prefix match even when its name is refused, so later entries
    // are never tried.
    break;
  }
  Images_.emplace(Name, Picture);
  return Picture;
}

QSize PictureSize(const QRectF& World, int Width) {
  // Example: a 100 by 300 world at Width 10000 has ratio 3, so H = 30000. Capping H at 16384 gives
  // W = 10000 × 16384 / 30000 ≈ 5461.3, for 5461 × 16384 pixels. A world of no width comes out
  // square.
  double W = std::clamp(Width, 1, kMaxPictureSide);
  const double Ratio = World.width() > 0 ? World.height() / World.width() : 1;
  double H = std::isfinite(Ratio) ? W * Ratio : W;
  // A strip taller than the largest side keeps its shape by growing less wide.
  if (H > kMaxPictureSide) W = W * kMaxPictureSide / H, H = kMaxPictureSide;
  return {static_cast<int>(std::max(1.0, std::round(W))), static_cast<int>(std::max(1.0, std::round(H)))};
}

QImage RenderImage(const TDrawingRenderer& R, int Width) {
  const QRectF World = R.FitRect();
  QImage Image(PictureSize(World, Width), QImage::Format_RGB32);
  // A picture too large to allocate comes back null, undrawn.
  if (Image.isNull()) return Image;
  QPainter P(&Image);
  R.Draw(P, QRectF(QPointF(0, 0), Image.size()), World);
  return Image;
}
