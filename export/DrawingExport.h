// The preview written out: a PNG picture, an SVG drawing, or a PDF page of
// paper at 1:1.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>
#include <string_view>

class TDrawingRenderer;

enum class TExportFormat { Png, Svg, Pdf };

// By the file name's extension (any case); nullopt for others.
std::optional<TExportFormat> ExportFormatOf(std::u16string_view Path);

// The bytes of each kind; empty when the picture could not be made.
// A PNG is PictureSize(R.FitRect(), Width): narrower than Width when its
// height would exceed kMaxPictureSide.
QByteArray PngBytes(const TDrawingRenderer& R, int Width);
// Exactly Width CSS pixels wide (root width, height and viewBox in pixels),
// as tall as the drawing's proportions make it.
QByteArray SvgBytes(const TDrawingRenderer& R, int Width, const QString& Title);
QSize SvgSize(const QRectF& World, int Width);
// One page drawn at 1:1 (PdfPage).
QByteArray PdfBytes(const TDrawingRenderer& R, const QString& Title);

// What a PDF page holds, in paper millimetres: a drawing whose ink fits its
// sheet keeps the sheet's paper. A figure, or a drawing that leaves its
// sheet, gets the smallest of A4, A3, A2, A1 and A0, either way round, that
// holds its ink at 1:1, centred on the ink; when none does, its extents
// with a margin (FitRect).
QRectF PdfPage(const TDrawingRenderer& R);
