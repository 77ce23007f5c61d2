/*
 * Converts layer scopes between their text form and picks, and resolves a scope against one
 * drawing's layer names into a set of 256 bits. TScopeReader walks the text once with a position,
 * alternating a pick and a comma, with blanks allowed around each. Any malformed pick or separator
 * rejects the whole text. LayerScopeText writes the inverse form, doubling quotes inside names.
 */
#include "conversion/LayerScope.h"

#include "support/Func_2.h"

namespace {

constexpr std::u16string_view kHexDigits = u"0123456789ABCDEF";

// -1 prints as "*" and 0..15 as one upper-case hex digit, e.g. group 10 with layer -1 gives "A-*".
std::u16string NumberText(int N) { return N < 0 ? u"*" : std::u16string(1, kHexDigits[static_cast<std::size_t>(N)]); }

// A hex digit or "*"; nothing for anything else.
std::optional<int> ReadNumber(char16_t C) {
  if (C == u'*') return -1;
  // Lower-case digits are folded to upper case, so "a-f" reads as group 10, layer 15.
  if (C >= u'a' && C <= u'f') C = static_cast<char16_t>(C - u'a' + u'A');
  const std::size_t I = kHexDigits.find(C);
  if (I == std::u16string_view::npos) return std::nullopt;
  return static_cast<int>(I);
}

// The ideographic space U+3000 counts as a blank alongside space and tab.
bool IsBlank(char16_t C) { return C == u' ' || C == u'\u3000' || C == u'\t'; }

class TScopeReader {
 public:
  explicit TScopeReader(std::u16string_view Text) : Text_(Text) {}

  std::optional<TLayerScope> Read() {
    TLayerScope Scope;
    SkipBlanks();
    // A text of only blanks is the empty scope, which means every layer.
    if (Done()) return Scope;
    while (true) {
      std::optional<TLayerPick> Pick = Peek() == u'"' ? NamePick() : NumberPick();
      if (!Pick) return std::nullopt;
      Scope.Picks.push_back(std::move(*Pick));
      SkipBlanks();
      if (Done()) return Scope;
      // After a pick only a comma or the end may follow, so "0-1 0-2" is rejected. A trailing
      // comma fails on the pick expected after it.
      if (Peek() != u',') return std::nullopt;
      ++Pos_;
      SkipBlanks();
    }
  }

 private:
  bool Done() const { return Pos_ >= Text_.size(); }
  char16_t Peek() const { return Done() ? u'\0' : Text_[Pos_]; }
  void SkipBlanks() {
    while (!Done() && IsBlank(Text_[Pos_])) ++Pos_;
  }

  std::optional<TLayerPick> NumberPick() {
    // A number pick is exactly three characters: a digit or "*", a hyphen, then a digit or "*".
    // E.g. "2-*" gives group 2, layer -1, while "10-1" fails the hyphen check.
    if (Pos_ + 3 > Text_.size() || Text_[Pos_ + 1] != u'-') return std::nullopt;
    const std::optional<int> G = ReadNumber(Text_[Pos_]), L = ReadNumber(Text_[Pos_ + 2]);
    if (!G || !L) return std::nullopt;
    Pos_ += 3;
    return TLayerPick{*G, *L, {}};
  }

  std::optional<TLayerPick> NamePick() {
    std::u16string Name;
    for (++Pos_; !Done(); ++Pos_) {
      if (Text_[Pos_] != u'"') {
        Name += Text_[Pos_];
        continue;
      }
      // Two quotes in a row stand for one quote inside the name, e.g. "a""b" reads as a"b.
      if (Pos_ + 1 < Text_.size() && Text_[Pos_ + 1] == u'"') {
        Name += u'"';
        ++Pos_;
        continue;
      }
      ++Pos_;
      // An empty name would match only unnamed layers: a slip, not a pick.
      if (Name.empty()) return std::nullopt;
      return TLayerPick{-1, -1, std::move(Name)};
    }
    // Reaching the end without a closing quote rejects the pick.
    return std::nullopt;
  }

  std::u16string_view Text_;
  std::size_t Pos_ = 0;
};

// A name without "*" or "?" is matched exactly, a pattern as file masks are.
bool PickTakes(const TLayerPick& P, int G, int L, const std::u16string& Name) {
  // A pattern or an exact name ignores the group and layer numbers. A number pick has an empty
  // Name, so it falls through to the last line.
  if (P.Name.find_first_of(u"*?") != std::u16string::npos) return WildcardMatch(P.Name, Name);
  if (!P.Name.empty()) return P.Name == Name;
  return (P.Group < 0 || P.Group == G) && (P.Layer < 0 || P.Layer == L);
}

}  // namespace

std::u16string LayerScopeText(const TLayerScope& Scope) {
  std::u16string Text;
  for (const TLayerPick& P : Scope.Picks) {
    if (!Text.empty()) Text += u",";
    if (P.Name.empty()) {
      Text += NumberText(P.Group) + u"-" + NumberText(P.Layer);
      continue;
    }
    Text += u'"';
    for (const char16_t C : P.Name) Text += C == u'"' ? std::u16string(u"\"\"") : std::u16string(1, C);
    Text += u'"';
  }
  return Text;
}

std::optional<TLayerScope> ReadLayerScope(std::u16string_view Text) { return TScopeReader(Text).Read(); }

TLayerFilter::TLayerFilter(const TLayerScope& Scope, const std::vector<TEntJwwLayer>& Names) : All_(Scope.All()) {
  if (All_) return;
  // Layers beyond the given names are compared as an empty name, so an exact-name pick never takes
  // them.
  static const std::u16string kNoName;
  for (int G = 0; G < 16; ++G)
    for (int L = 0; L < 16; ++L) {
      const auto I = static_cast<std::size_t>(G * 16 + L);
      const std::u16string& Name = I < Names.size() ? Names[I].aStrLayName : kNoName;
      for (const TLayerPick& P : Scope.Picks)
        if (PickTakes(P, G, L, Name)) Layers_.set(I);
    }
}
