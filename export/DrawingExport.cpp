/*
 * Turns a drawing renderer into PNG, SVG or PDF bytes held in memory, each drawn through a
 * QPainter into a QBuffer. Any failure gives an empty array. The SVG height follows the aspect of
 * the renderer's fit rectangle, and its root size is rewritten to pixels. The PDF page is either
 * the fit rectangle or a paper size centred on the drawn extents.
 */
#include "export/DrawingExport.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "display/DrawingRenderer.h"
#include "display/QtScene.h"
#include "support/Func_2.h"

namespace {

// Device units per inch of the PDF painter. Target converts millimetres with it: 210 mm becomes
// 210 / 25.4 * 1200, about 9921 units.
constexpr int kPdfDpi = 1200;
// Qt's PNG "quality" picks the compression level: 80 is level 1, several
// times faster than the default for files a few tenths larger.
constexpr int kPngQuality = 80;
// CSS pixels: 96 to the inch.
constexpr int kCssDpi = 96;
// A vector picture may be far taller than a PNG; this only keeps its sizes
// within range.
constexpr int kMaxSvgHeight = 1 << 22;

// QSvgGenerator gives the root element its size in millimetres, rounded to
// six digits: the root element's own width and height become the pixels of
// the viewBox. False when the root element is not where it should be.
bool SizedInPixels(QByteArray& Svg, QSize Size) {
  // Root spans from the first "<svg" up to, but not including, its closing '>'.
  const qsizetype Start = Svg.indexOf("<svg");
  const qsizetype End = Start < 0 ? -1 : Svg.indexOf('>', Start);
  if (End < 0) return false;
  const QByteArray Root = Svg.mid(Start, End - Start);
  // The leading \s keeps the match off attributes such as stroke-width, where a '-' comes before
  // "width".
  static const QRegularExpression Width(QStringLiteral("\\swidth=\"[^\"]*\"")),
      Height(QStringLiteral("\\sheight=\"[^\"]*\""));
  QString Text = QString::fromUtf8(Root);
  if (!Text.contains(Width) || !Text.contains(Height)) return false;
  Text.replace(Width, QStringLiteral(" width=\"%1\"").arg(Size.width()));
  Text.replace(Height, QStringLiteral(" height=\"%1\"").arg(Size.height()));
  // Root was cut from the same offsets, so only the root tag is replaced.
  Svg.replace(Start, End - Start, Text.toUtf8());
  return true;
}

}  // namespace

std::optional<TExportFormat> ExportFormatOf(std::u16string_view Path) {
  const std::u16string Ext = FileExtLower(Path);
  if (Ext == u".png") return TExportFormat::Png;
  if (Ext == u".svg") return TExportFormat::Svg;
  if (Ext == u".pdf") return TExportFormat::Pdf;
  return std::nullopt;
}

QByteArray PngBytes(const TDrawingRenderer& R, int Width) {
  const QImage Image = RenderImage(R, Width);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  // An empty array covers a null image, a buffer that will not open and a failed encode.
  if (Image.isNull() || !Buffer.open(QIODevice::WriteOnly) || !Image.save(&Buffer, "PNG", kPngQuality)) return {};
  return Bytes;
}

QSize SvgSize(const QRectF& World, int Width) {
  // Example: width 800 for a world 400 wide and 300 high gives ratio 0.75 and a height of 600. A
  // world with zero width gives a square, and a non-finite ratio gives height W.
  const int W = std::clamp(Width, 1, kMaxPictureSide);
  const double Ratio = World.width() > 0 ? World.height() / World.width() : 1;
  const double H = std::isfinite(Ratio) ? std::round(W * Ratio) : W;
  return {W, static_cast<int>(std::clamp(H, 1.0, static_cast<double>(kMaxSvgHeight)))};
}

QByteArray SvgBytes(const TDrawingRenderer& R, int Width, const QString& Title) {
  const QRectF World = R.FitRect();
  const QSize Size = SvgSize(World, Width);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  if (!Buffer.open(QIODevice::WriteOnly)) return {};
  QSvgGenerator Svg;
  Svg.setOutputDevice(&Buffer);
  Svg.setResolution(kCssDpi);
  Svg.setSize(Size);
  // The viewBox uses the same pixels as Size, so the renderer draws in pixel coordinates.
  Svg.setViewBox(QRect(QPoint(0, 0), Size));
  Svg.setTitle(Title);
  QPainter P;
  if (!P.begin(&Svg)) return {};
  R.Draw(P, QRectF(QPointF(0, 0), Size), World);
  P.end();
  Buffer.close();
  // An SVG whose root size could not be rewritten is dropped.
  return SizedInPixels(Bytes, Size) ? Bytes : QByteArray();
}

QRectF PdfPage(const TDrawingRenderer& R) {
  const QRectF Fit = R.FitRect();
  const QRectF Sheet = ToQRect(R.Style().Sheet());
  const std::optional<QRectF> Ink = R.Extents();
  // The fit rectangle is kept when it is the drawing's sheet, or when nothing is drawn.
  if ((!Sheet.isEmpty() && Fit == Sheet) || !Ink) return Fit;
  const bool Tall = Ink->height() > Ink->width();
  // Paper sizes are tried from Zumen 4 down to 0, in the orientation matching the ink's shape
  // first. Example: ink 300 wide and 150 high is not tall, so landscape is tried first for each
  // size.
  for (const std::int32_t Zumen : {4, 3, 2, 1, 0}) {
    const QSizeF Landscape(PaperSize(Zumen).Width, PaperSize(Zumen).Height);
    const QSizeF Portrait = Landscape.transposed();
    for (const QSizeF& Paper : {Tall ? Portrait : Landscape, Tall ? Landscape : Portrait})
      if (Ink->width() <= Paper.width() && Ink->height() <= Paper.height()) {
        QRectF Page(QPointF(0, 0), Paper);
        Page.moveCenter(Ink->center());
        return Page;
      }
  }
  // Ink larger than every paper size falls back to the fit rectangle.
  return Fit;
}

QByteArray PdfBytes(const TDrawingRenderer& R, const QString& Title) {
  const QRectF World = PdfPage(R);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  if (!Buffer.open(QIODevice::WriteOnly)) return {};
  QPdfWriter Pdf(&Buffer);
  Pdf.setTitle(Title);
  Pdf.setCreator(QStringLiteral("Lintorra"));
  Pdf.setResolution(kPdfDpi);
  // The world size is taken as millimetres, and ExactMatch keeps that size instead of snapping to
  // a standard page.
  const QPageSize Page(World.size(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  if (!Pdf.setPageSize(Page)) return {};
  Pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPainter P;
  if (!P.begin(&Pdf)) return {};
  // The page in device units, so that the world's millimetres fill the whole page at kPdfDpi.
  const QRectF Target(QPointF(0, 0), QSizeF(World.width() / 25.4 * kPdfDpi, World.height() / 25.4 * kPdfDpi));
  R.Draw(P, Target, World);
  P.end();
  return Bytes;
}
