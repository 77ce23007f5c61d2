// Texts on the sheet: the cells a text's characters take along its baseline
// (full-width characters dSizeX wide with gap dKankaku, half-width ones half
// of both), the inline "^" codes, the kind of face a stored font name asks
// for, and where each glyph goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "documents/jwwtype.h"
#include "scene/SceneGeometry.h"

// One character (or two overlaid ones) of a laid-out text. Lengths are in
// paper millimetres along the baseline from the text's start; Scale and
// Rise are fractions of the text height; Squeeze narrows the glyph along
// the baseline.
struct TGlyphCell {
  std::u16string Text;
  double X = 0, Width = 0;
  double Scale = 1, Rise = 0, Squeeze = 1;
  bool Bold = false, Italic = false, Underline = false, Strike = false, Circled = false;
  bool Half = false;  // a half-width character
};

// A character that the code page stores in one byte.
bool IsHalfWidth(char32_t C);
// The cells of the text. A text with a "^" that starts no code the drafting
// program knows shows it as written, squeezed so that the run ends no later
// than the stored end point.
std::vector<TGlyphCell> LayoutText(const TEntJwwMoji& M);
// The length of the laid-out text along its baseline.
double TextLength(const std::vector<TGlyphCell>& Cells);

// Settings kept as texts off the sheet ("key = value" at (0, -1000)).
bool IsSettingsText(const TEntJwwMoji& M);
bool IsVerticalText(const TEntJwwMoji& M);
// Italic and bold flags of the text type field.
bool IsItalicText(const TEntJwwMoji& M);
bool IsBoldText(const TEntJwwMoji& M);

// The face a font name stored in a drawing asks for; each painter has its
// own fonts for each.
enum class TFontFace {
  GothicFixed,         // "ＭＳ ゴシック": half-width letters exactly half a cell
  GothicProportional,  // "ＭＳ Ｐゴシック", "MS UI Gothic"
  Mincho,              // "ＭＳ 明朝" and other serif faces
};
TFontFace FontFaceOf(std::u16string_view Name);

// The map from a text's own coordinates (millimetres along the baseline,
// y down from the baseline's start, as glyphs are drawn) to paper.
TAffine TextPaperFrame(const TEntJwwMoji& M);

// Glyphs are shaped at this pixel size and scaled onto the sheet.
inline constexpr double kGlyphEm = 100;
// The map from a cell's glyph (shaped at kGlyphEm pixels, drawn with the
// middle of its advance at the origin, on its baseline) to the text's own
// coordinates. Vertical text stands full-width glyphs upright in their
// cells and lays half-width ones on their side, as the drafting program
// does, so that each fills its half cell.
TAffine GlyphFrame(const TEntJwwMoji& M, const TGlyphCell& Cell);
// The baseline lies this fraction of the height above the box's bottom edge
// (the ideographic descent of the CJK faces).
inline constexpr double kDescent = 0.12;

// Below this height in device pixels a text is drawn as a stroke along its
// middle; above the largest it is not drawn (no sheet holds such a text, and
// its glyphs would only cost time).
inline constexpr double kGreekPx = 4;
inline constexpr double kMaxTextPx = 1e5;
