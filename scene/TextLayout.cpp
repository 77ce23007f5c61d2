/*
 * Lays out a text's characters in cells along its baseline and places each glyph. LayoutText
 * decodes the UTF-16 string and walks the characters once. Size, rise and circle codes apply to
 * the next character only, while the bold, italic, underline and strike toggles last until
 * changed. When an unknown code is kept as written, TextLength measures the run and
 * BoundByStoredEnd squeezes it. GlyphFrame maps a shaped glyph into the text's coordinates, and
 * TextPaperFrame carries those onto paper.
 */
#include "scene/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/Func_2.h"

namespace {

constexpr std::uint16_t kVerticalFlag = 0x0020;
// Once this many cells exist, the remaining characters are not laid out.
constexpr std::size_t kMaxCells = 4096;

// Decodes UTF-16, a pair of surrogates into one character.
std::vector<char32_t> Characters(const std::u16string& S) {
  // A high surrogate without a following low one stays as its own value. The pair D83D DE00 gives
  // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  std::vector<char32_t> Out;
  Out.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char16_t C = S[I];
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] < 0xE000) {
      Out.push_back(0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (S[I + 1] - 0xDC00));
      ++I;
    } else {
      Out.push_back(C);
    }
  }
  return Out;
}

// Inverse of Characters: 0x1F600 gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendCharacter(std::u16string& S, char32_t C) {
  if (C < 0x10000) {
    S += static_cast<char16_t>(C);
  } else {
    S += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
    S += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
  }
}

// Narrows the run so that it ends at the stored end point.
void BoundByStoredEnd(std::vector<TGlyphCell>& Cells, const TEntJwwMoji& M) {
  const double Stored = std::hypot(M.end_x - M.start_x, M.end_y - M.start_y);
  const double Length = TextLength(Cells);
  // Only a positive stored length shorter than the run squeezes it. With a stored length of 30 and
  // a run of 40, the factor is 0.75. Positions and widths then shrink alike, so TextLength becomes
  // 30.
  if (!(Stored > 0 && Length > Stored)) return;
  const double Factor = Stored / Length;
  for (TGlyphCell& Cell : Cells) {
    Cell.X *= Factor;
    Cell.Width *= Factor;
    Cell.Squeeze *= Factor;
  }
}

}  // namespace

bool IsHalfWidth(char32_t C) { return C < 0x80 || (C >= 0xFF61 && C <= 0xFF9F) || C == 0xA5 || C == 0x203E; }

bool IsSettingsText(const TEntJwwMoji& M) {
  return M.start_x == 0 && M.start_y == -1000 && M.end_x == 0 && M.end_y == -1000;
}

bool IsVerticalText(const TEntJwwMoji& M) { return (M.att.sFlg & kVerticalFlag) != 0; }
// The sources disagree on the two flags; Jw_cad's text dialog lists italic
// before bold, so the lower flag is taken as italic.
bool IsItalicText(const TEntJwwMoji& M) { return (M.nMojiShu / 10000) % 10 == 1 || (M.nMojiShu / 10000) % 10 == 3; }
// Both flags read the ten-thousands digit, so 30005 gives 3, which is italic and bold.
bool IsBoldText(const TEntJwwMoji& M) { return (M.nMojiShu / 10000) % 10 >= 2; }

TFontFace FontFaceOf(std::u16string_view Name) {
  // The name is uppercased before matching. Serif is tested first, so a name holding both "SERIF"
  // and "UI" is Mincho.
  const std::u16string Upper = TextUpper(Name);
  const bool Serif = Upper.find(u"明朝") != std::u16string::npos || Upper.find(u"MINCHO") != std::u16string::npos ||
                     Upper.find(u"SERIF") != std::u16string::npos;
  if (Serif) return TFontFace::Mincho;
  // The proportional faces ("ＭＳ Ｐゴシック") keep proportional Latin letters;
  // the fixed-pitch ones have half-width letters of exactly half a cell.
  const bool Proportional = Upper.find(u"Ｐ") != std::u16string::npos || Upper.find(u"UI") != std::u16string::npos;
  return Proportional ? TFontFace::GothicProportional : TFontFace::GothicFixed;
}

std::vector<TGlyphCell> LayoutText(const TEntJwwMoji& M) {
  // A negative dSizeX lays out like a positive one; the gap is taken as stored.
  const double Full = std::abs(M.dSizeX), Gap = M.dKankaku;
  const std::vector<char32_t> Chars = Characters(M.str);
  std::vector<TGlyphCell> Cells;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  double NextScale = 1, NextRise = 0;
  bool NextCircled = false, UnknownCode = false;
  int Overlay = 0;  // characters still to go into the current overlaid cell
  double X = 0;
  for (std::size_t I = 0; I < Chars.size() && Cells.size() < kMaxCells; ++I) {
    const char32_t C = Chars[I];
    // A "^" at the end, or one followed by an unlisted character, is laid out as text, and the
    // second case marks the run for squeezing.
    if (C == U'^' && I + 1 < Chars.size()) {
      bool Code = true;
      switch (Chars[I + 1]) {
        case U'u': NextScale = 0.5, NextRise = 0.5; break;
        case U'd': NextScale = 0.5, NextRise = 0; break;
        case U'c': NextScale = 0.5, NextRise = 0.25; break;
        case U'o': NextCircled = true, NextScale = 0.7, NextRise = 0.15; break;
        // The next character opens a cell and sets Overlay to 1; the one after it joins that cell.
        case U'w': Overlay = 2; break;
        case U'!': Bold = !Bold; break;
        case U'/': Italic = !Italic; break;
        case U'_': Underline = !Underline; break;
        case U'-': Strike = !Strike; break;
        case U'#': Bold = Italic = Underline = Strike = false; break;
        default: Code = false, UnknownCode = true;
      }
      if (Code) {
        ++I;
        continue;
      }
    }
    const bool Half = IsHalfWidth(C);
    // A circled cell keeps its full width although its glyph is scaled. With Full 5, a half-width
    // character after "^u" is 2.5 × 0.5 = 1.25 wide.
    const double Width = (Half ? Full / 2 : Full) * (NextCircled ? 1 : NextScale);
    if (Overlay == 1 && !Cells.empty()) {
      TGlyphCell& Last = Cells.back();
      AppendCharacter(Last.Text, C);
      Last.Width = std::max(Last.Width, Width);
      Overlay = 0;
      // The next cell starts after the widened cell, with the gap of the joining character's width
      // class.
      X = Last.X + Last.Width + (Half ? Gap / 2 : Gap);
      continue;
    }
    TGlyphCell Cell{u"", X, Width, NextScale, NextRise, 1, Bold, Italic, Underline, Strike, NextCircled, Half};
    AppendCharacter(Cell.Text, C);
    Cells.push_back(std::move(Cell));
    if (Overlay == 2) Overlay = 1;
    // With Full 4 and Gap 1, a full-width character advances 5 and a half-width one advances 2.5.
    X += Width + (Half ? Gap / 2 : Gap);
    NextScale = 1, NextRise = 0, NextCircled = false;
  }
  if (UnknownCode) BoundByStoredEnd(Cells, M);
  return Cells;
}

double TextLength(const std::vector<TGlyphCell>& Cells) {
  // The length ends at the last cell's right edge; no trailing gap is counted.
  return Cells.empty() ? 0 : Cells.back().X + Cells.back().Width;
}

TAffine TextPaperFrame(const TEntJwwMoji& M) {
  const double Angle = M.degKakudo * std::numbers::pi / 180;
  const double Cos = std::cos(Angle), Sin = std::sin(Angle);
  // At angle 0 this keeps x and negates y, turning the text's y-down coordinates into the paper's
  // y-up ones.
  return {Cos, Sin, Sin, -Cos, M.start_x, M.start_y};
}

TAffine GlyphFrame(const TEntJwwMoji& M, const TGlyphCell& Cell) {
  const double Height = std::abs(M.dSizeY), Width = std::abs(M.dSizeX);
  // Glyphs are drawn with the middle of their advance at the origin, so they are placed at the
  // cell's centre.
  const double Middle = Cell.X + Cell.Width / 2;
  if (IsVerticalText(M) && !Cell.Half) {
    // Upright: the glyph's advance runs across the column, its height along
    // the baseline, centred in the cell.
    const double Across = Height * Cell.Scale / kGlyphEm, Along = Width * Cell.Scale * Cell.Squeeze / kGlyphEm;
    return {0, Along, -Across, 0, Along * (0.5 - kDescent) * kGlyphEm + Middle, -Height / 2};
  }
  // With Width 5 and Scale 1, each glyph pixel spans 0.05 mm, so a 100-pixel advance fills 5 mm.
  // With Height 4, Scale 0.5 and Rise 0.5, y is −(0.06 + 0.5) × 4 = −2.24, which is 2.24 mm above
  // the baseline.
  const double Across = Width * Cell.Scale * Cell.Squeeze / kGlyphEm, Along = Height * Cell.Scale / kGlyphEm;
  return {Across, 0, 0, Along, Middle, -(kDescent * Cell.Scale + Cell.Rise) * Height};
}
