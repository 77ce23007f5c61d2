// A drawing as what to draw: its entities, walked once, as the strokes,
// fills, texts, images and block inserts that are shown, in paper
// millimetres, with their pens resolved from the drawing's own tables, and
// the box of their ink. A scene is made for one colour scheme and one set
// of shown extras; any painter draws it at any scale (SceneView). Its items
// are the document's records, which must outlive it unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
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

// One thing to draw, in the order of the records: the record (the parts of
// a dimension are records of their own), and its pen, for a solid its fill
// colour.
struct TSceneItem {
  TSceneKind Kind;
  std::uint32_t Pen;  // into the pens, for a solid into the fill colours
  union {
    const TEntJwwLine* Line;
    const TEntJwwEnko* Arc;
    const TEntJwwTen* Point;
    const TEntJwwMoji* Text;  // also of an image: its "^@BM" reference
    const TEntJwwSolid* Solid;
    const TEntJwwBlock* Insert;
  };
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
  // The definition an insert draws; null when it has none.
  const TSceneBlock* BlockOf(const TEntJwwBlock& Insert) const;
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
  std::vector<TSceneBlock> Blocks_;  // by definition; those no shown insert reaches stay empty
  std::unordered_map<std::uint32_t, std::uint32_t> BlockOfNumber_;  // the first definition of each number
};
