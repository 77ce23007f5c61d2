#include "display/DrawingText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "display/QtScene.h"

namespace {

// The least area, in device pixels, of a glyph's em square that is drawn.
constexpr double kLeastGlyphArea = 0.01;
// A glyph whose em square reaches further, in device pixels, is filled as an
// outline: the font engine would render it into an image of that size and
// keep it, and a stretched glyph can reach across the whole sheet.
constexpr double kLargestGlyphImage = 512;

// How far the em square of a glyph drawn with this transform reaches.
double GlyphReach(const QTransform& T) {
  return std::max(std::hypot(T.m11(), T.m12()), std::hypot(T.m21(), T.m22())) * kGlyphEm;
}

struct TFaceKey {
  QString Family;
  bool Bold, Italic;
  bool operator<(const TFaceKey& O) const {
    return std::tie(Family, Bold, Italic) < std::tie(O.Family, O.Bold, O.Italic);
  }
};

struct TFace {
  QFont Font;
  QFontMetricsF Metrics;
};

// Fonts are made once per thread: the preview renders off the window's thread.
const TFace& FaceFor(const QString& Family, bool Bold, bool Italic) {
  thread_local std::map<TFaceKey, TFace> Faces;
  const TFaceKey Key{Family, Bold, Italic};
  auto It = Faces.find(Key);
  if (It == Faces.end()) {
    QFont F(Family);
    F.setPixelSize(static_cast<int>(kGlyphEm));
    F.setBold(Bold);
    F.setItalic(Italic);
    F.setKerning(false);
    F.setHintingPreference(QFont::PreferNoHinting);
    It = Faces.emplace(Key, TFace{F, QFontMetricsF(F)}).first;
  }
  return It->second;
}

QString FamilyOf(TFontFace Face) {
  switch (Face) {
    case TFontFace::Mincho: return QStringLiteral("Noto Serif CJK JP");
    case TFontFace::GothicProportional: return QStringLiteral("Noto Sans CJK JP");
    case TFontFace::GothicFixed: break;
  }
  return QStringLiteral("Noto Sans Mono CJK JP");
}

void DrawMarks(QPainter& P, const TGlyphCell& Cell, const TDeviceText& T, const QTransform& Frame) {
  const TCellMarks Marks = CellMarks(Cell, T.Height);
  if (Marks.Rules.empty() && !Marks.Circled) return;
  P.setTransform(Frame);
  P.setPen(QPen(ToQColor(T.Color), Marks.RuleWidth));
  P.setBrush(Qt::NoBrush);
  for (const TSegment& R : Marks.Rules) P.drawLine(QLineF(ToQPoint(R.P), ToQPoint(R.Q)));
  if (Marks.Circled) P.drawEllipse(ToQPoint(Marks.Center), Marks.Radius, Marks.Radius);
}

}  // namespace

QString FontFamilyFor(std::u16string_view Name) { return FamilyOf(FontFaceOf(Name)); }

void DrawText(QPainter& P, const TDeviceText& T) {
  const QTransform Saved = P.transform();
  const QTransform Frame = ToQTransform(T.Frame) * Saved;
  if (T.BackgroundMode == 3) {
    P.setTransform(Frame);
    P.fillRect(QRectF(0, -T.Height, T.Length, T.Height), ToQColor(T.Background));
  }
  const QString Family = FamilyOf(T.Face);
  const QColor Color = ToQColor(T.Color);
  for (std::size_t I = 0; I < T.Cells.size(); ++I) {
    const TGlyphCell& Cell = T.Cells[I];
    const TFace& Face = FaceFor(Family, T.Bold || Cell.Bold, T.Italic || Cell.Italic);
    const QString Text = QString::fromStdU16String(Cell.Text);
    const double Advance = Face.Metrics.horizontalAdvance(Text);
    const QTransform Glyph = QTransform::fromTranslate(-Advance / 2, 0) * ToQTransform(T.Glyphs[I]) * Saved;
    // A glyph squeezed to no area is invisible; handed to the font engine it
    // makes a glyph image of no size that the engine then reads from nowhere.
    if (!(std::abs(Glyph.determinant()) * kGlyphEm * kGlyphEm >= kLeastGlyphArea)) continue;
    P.setTransform(Glyph);
    if (T.BackgroundMode == 2) {
      QPainterPath Path;
      Path.addText(0, 0, Face.Font, Text);
      QPainterPathStroker Stroker;
      Stroker.setWidth(kGlyphEm * 0.12);
      P.fillPath(Stroker.createStroke(Path), ToQColor(T.Background));
    }
    if (GlyphReach(Glyph) > kLargestGlyphImage) {
      QPainterPath Outline;
      Outline.addText(0, 0, Face.Font, Text);
      P.fillPath(Outline, Color);
    } else {
      P.setFont(Face.Font);
      P.setPen(Color);
      P.drawText(QPointF(0, 0), Text);
    }
    DrawMarks(P, Cell, T, Frame);
  }
  P.setTransform(Saved);
}
