// Which layers a rule of the settings applies to: every layer (the default),
// or the layers picked by group and layer number or by the layer names the
// drawing holds. A record takes a rule by the layer of its own record, inside
// blocks too.
//
// Text form, as the settings files and the dialog hold it: picks separated
// by commas. A number pick is the group and the layer in the drafting
// program's hex digits, either of them "*" for any ("0-8", "2-*", "*-F"); a
// name pick is in double quotes ("寸法"), a pattern when it holds "*" or "?"
// ("寸法*", matched as file masks are: letters in either case), with a quote
// inside written twice. An empty text is every layer.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/jwwtype.h"

inline constexpr std::u16string_view kSectionLayers = u"[Layers]";

struct TLayerPick {
  int Group = -1, Layer = -1;  // 0..15, -1 for any; a number pick when Name is empty
  std::u16string Name;         // a name pick: exact, or a pattern with * and ?
  bool operator==(const TLayerPick&) const = default;
};

struct TLayerScope {
  std::vector<TLayerPick> Picks;  // none: every layer
  bool All() const { return Picks.empty(); }
  bool operator==(const TLayerScope&) const = default;
};

std::u16string LayerScopeText(const TLayerScope& Scope);
// Nothing when the text is not of the form above.
std::optional<TLayerScope> ReadLayerScope(std::u16string_view Text);

// A scope resolved against one drawing's layer names, for its records.
class TLayerFilter {
 public:
  // Names: the drawing's layers, group g layer l at g * 16 + l (a figure
  // has none, so name picks take nothing in it).
  TLayerFilter(const TLayerScope& Scope, const std::vector<TEntJwwLayer>& Names);
  bool Takes(const TEntJwwAttr& A) const {
    return All_ || (A.nGLayer < 16 && A.nLayer < 16 && Layers_[A.nGLayer * 16u + A.nLayer]);
  }
  bool All() const { return All_; }

 private:
  bool All_ = true;
  std::bitset<256> Layers_;
};
