// A scene on a device: what a view of paper millimetres onto device pixels
// shows of it, decided once for every painter. Strokes are gathered by
// device pen; what is smaller than a pixel becomes a dot, texts too small
// to read a stroke, and what lies off the device is left out. A painter
// (QPainter, the browser's canvas) only draws what it is handed.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "scene/DrawingStyle.h"
#include "scene/SceneGeometry.h"
#include "scene/TextLayout.h"

class TScene;
struct TEntJwwMoji;

enum class TCap : std::uint8_t { Round, Flat, Square };

// A pen on the device: width and dashes in device pixels (no dashes: solid).
struct TDevicePen {
  TRgb Color;
  double Width = 1;
  TDash Dash;
  TCap Cap = TCap::Round;
};

// Strokes of one pen, in device pixels (y down). Dots are drawn as the
// pen's squares or round ends; discs filled in its colour.
struct TStrokes {
  std::vector<TSegment> Lines;
  std::vector<TPolyline> Polylines;
  std::vector<TPoint> Dots;
  std::vector<std::pair<TPoint, double>> Discs;  // centre, radius
  bool Empty() const { return Lines.empty() && Polylines.empty() && Dots.empty() && Discs.empty(); }
  void Clear();
};

struct TDeviceText {
  TFontFace Face;
  bool Bold = false, Italic = false;  // of the whole text; cells add their own
  TRgb Color, Background;
  int BackgroundMode = 0;  // 0 none, 2 glyphs outlined in the background colour, 3 box filled with it
  TAffine Frame;           // the text's own coordinates onto the device
  double Height = 0, Length = 0;
  std::vector<TGlyphCell> Cells;
  // Per cell: its glyph, shaped at kGlyphEm pixels with the middle of its
  // advance at the origin on the baseline, onto the device.
  std::vector<TAffine> Glyphs;
};

// Underline, strike-through and circle of a cell, in the text's own
// coordinates, drawn RuleWidth wide.
struct TCellMarks {
  std::vector<TSegment> Rules;
  bool Circled = false;
  TPoint Center;
  double Radius = 0;
  double RuleWidth = 0;
};
TCellMarks CellMarks(const TGlyphCell& Cell, double Height);

struct TDeviceImage {
  std::u16string_view Reference;  // the "^@BM" text
  TAffine Frame;                  // the image's box (0, -Height)..(Width, 0) onto the device
  double Width = 0, Height = 0;
  TRgb FrameColor;  // its frame, when the picture cannot be shown
};

class TScenePainter {
 public:
  virtual ~TScenePainter() = default;
  virtual void Strokes(const TDevicePen& Pen, const TStrokes& S) = 0;
  // A polygon filled by the nonzero rule.
  virtual void Fill(TRgb Color, const TPolyline& Polygon) = 0;
  virtual void Image(const TDeviceImage& I) = 0;
  virtual void Text(const TDeviceText& T) = 0;
};

struct TViewOptions {
  // The thinnest stroke in device pixels.
  double MinWidthPx = 1.0;
};

// Draws World (paper millimetres, y up) of the scene into Target (device
// pixels, y down) at one scale for both axes, centred. The painter has
// filled Target with the background and clips to it.
void ViewScene(const TScene& S, const TBox& World, const TBox& Target, const TViewOptions& Options,
               TScenePainter& Painter);
