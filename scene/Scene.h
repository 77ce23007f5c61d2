// A drawing as what to draw: its entities, walked once, as strokes, fills,
// texts, images and block inserts in paper millimetres, with their pens
// resolved from the drawing's own tables, and the box of its ink. A scene
// is made for one colour scheme and one set of shown extras; any painter
// draws it at any scale (SceneView). It points into the document, which
// must outlive it unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "scene/DrawingStyle.h"
#include "scene/SceneGeometry.h"

class TJwBody;
class TJwwData;
class TJwsData;

struct TSceneOptions {
  TColorScheme Colors = TColorScheme::Screen;
  // Widths as printed (paper millimetres, scaled with the sheet) instead of
  // the screen's pixel widths.
  bool PrinterWidths = false;
  bool ShowTemporaryPoints = false;
  bool ShowAuxiliaryLines = false;  // line type 9, never printed
};

// How strokes of one kind look: colour, width (device pixels when Pixels is
// set, else paper millimetres) and dashes in paper millimetres.
struct TScenePen {
  TRgb Color;
  double Width = 1;
  bool Pixels = true;
  const TDash* Dash = nullptr;  // null or empty: solid
  bool Points = false;          // drawn as squares
};

enum class TSceneKind : std::uint8_t { Line, Arc, Point, Text, Image, Solid, Insert };

// One thing to draw, in the order of the records: Index into the list of
// its kind; Pen into the pens (the colour of an image's frame, the text
// colour), for a solid into the fill colours.
struct TSceneItem {
  TSceneKind Kind;
  std::uint32_t Pen;
  std::uint32_t Index;
};

struct TScenePoint {
  TPoint At;
  double RadiusMm;  // of a point drawn as a disc
};

struct TSceneText {
  const TEntJwwMoji* Source;
  TAffine Frame;  // TextPaperFrame
  TBox Rect;      // in the text's own coordinates: along by the stored end, up by the height
};

struct TSceneImage {
  const TEntJwwMoji* Source;  // its "^@BM" reference
  TAffine Frame;
  double Width, Height;
};

// A filled quadrilateral, or an arc solid: a disc, sector, segment or ring.
struct TSceneSolid {
  bool ArcShape;
  TPoint Corners[4];
  TArc Arc;
  int Style;    // of an arc solid: 101 disc or segment, 105 and 106 rings, others sectors
  double Kind;  // of an arc solid: the stored kind, or the ring's inner radius
};

struct TSceneInsert {
  TAffine Placement;
  TPoint At;
  double Scale;  // the larger of the two
  std::uint32_t Block;
};

// A block definition's members, once; inserts draw them through their
// placement. Bounds: of the members in the definition's coordinates.
struct TSceneBlock {
  std::vector<TSceneItem> Items;
  std::optional<TBox> Bounds;
  std::size_t Records = 0;
};

class TScene {
 public:
  TScene(const TJwwData& Doc, const TSceneOptions& Options);
  TScene(const TJwsData& Doc, const TSceneOptions& Options);
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  const TDrawingStyle& Style() const { return Style_; }
  const TSceneOptions& Options() const { return Options_; }
  // The ink of what is shown; nullopt when nothing is.
  const std::optional<TBox>& Extents() const { return Extents_; }
  // The sheet of a drawing, or the extents (with a margin) of a figure and
  // of a drawing that leaves its sheet.
  TBox FitRect() const;
  TRgb Background() const { return Style_.Background(Options_.Colors); }

  const std::vector<TSceneItem>& Items() const { return Items_; }
  const std::vector<TScenePen>& Pens() const { return Pens_; }
  const std::vector<TRgb>& FillColors() const { return FillColors_; }
  const std::vector<TSegment>& Lines() const { return Lines_; }
  const std::vector<TArc>& Arcs() const { return Arcs_; }
  const std::vector<TScenePoint>& Points() const { return Points_; }
  const std::vector<TSceneText>& Texts() const { return Texts_; }
  const std::vector<TSceneImage>& Images() const { return Images_; }
  const std::vector<TSceneSolid>& Solids() const { return Solids_; }
  const std::vector<TSceneInsert>& Inserts() const { return Inserts_; }
  const std::vector<TSceneBlock>& Blocks() const { return Blocks_; }
  const TJwBody& Body() const { return Body_; }

 private:
  friend class TSceneBuilder;
  TScene(const TJwBody& Body, TDrawingStyle Style, const TSceneOptions& Options);

  const TJwBody& Body_;
  TDrawingStyle Style_;
  TSceneOptions Options_;
  std::optional<TBox> Extents_;
  std::vector<TSceneItem> Items_;
  std::vector<TScenePen> Pens_;
  std::vector<TRgb> FillColors_;
  std::vector<TSegment> Lines_;
  std::vector<TArc> Arcs_;
  std::vector<TScenePoint> Points_;
  std::vector<TSceneText> Texts_;
  std::vector<TSceneImage> Images_;
  std::vector<TSceneSolid> Solids_;
  std::vector<TSceneInsert> Inserts_;
  std::vector<TSceneBlock> Blocks_;
};
