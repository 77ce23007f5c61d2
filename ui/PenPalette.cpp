/*
 * Finds, for the colour numbers a census or a tally uses, the shade each pen has on screen and the
 * drawing's screen background, so that table cells can show a swatch. ColorsOf gathers the
 * numbers, PaletteOf resolves them against a JWW or JWS drawing, and Merge joins the palettes of
 * several files into one for a total.
 */
#include "ui/PenPalette.h"

#include "conversion/ConvSettings.h"
#include "display/QtScene.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"

namespace {

template <class Doc>
TPenPalette Palette(const Doc& D, const std::vector<std::int32_t>& Colors) {
  const TDrawingStyle Style(D);
  const QColor Background = ToQColor(Style.Background(TColorScheme::Screen));
  TPenPalette P;
  // Numbers that IsColorNumber rejects get no shade, so their cells show no swatch; repeated
  // numbers just set the same shade again.
  for (const std::int32_t C : Colors)
    if (IsColorNumber(C)) P.Set(C, {ToQColor(Style.PenColor(C, TColorScheme::Screen)), Background});
  return P;
}

}  // namespace

std::optional<TPenShade> TPenPalette::Of(std::int32_t Color) const {
  const auto It = Shades_.find(Color);
  if (It == Shades_.end()) return std::nullopt;
  return It->second;
}

void TPenPalette::Merge(const TPenPalette& Other) {
  // try_emplace keeps a colour already present, so in a total the file merged first decides that
  // colour's swatch.
  for (const auto& [Color, Shade] : Other.Shades_) Shades_.try_emplace(Color, Shade);
}

std::vector<std::int32_t> ColorsOf(const TPenCensus& C) {
  std::vector<std::int32_t> Colors;
  for (const TPenCount& R : C.Rows()) Colors.push_back(R.Key.Pen.Color);
  return Colors;
}

std::vector<std::int32_t> ColorsOf(const TTransitionTally& T) {
  std::vector<std::int32_t> Colors;
  for (const TPenTransition& X : T.Rows()) Colors.insert(Colors.end(), {X.Change.Before.Color, X.Change.After.Color});
  return Colors;
}

TPenPalette PaletteOf(const TJwwData& Doc, const std::vector<std::int32_t>& Colors) { return Palette(Doc, Colors); }
TPenPalette PaletteOf(const TJwsData& Doc, const std::vector<std::int32_t>& Colors) { return Palette(Doc, Colors); }
