// Images placed by "^@BM" texts: the parts of the reference.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TImageReference {
  std::u16string Path;           // as written, "%temp%" included
  double Width = 0, Height = 0;  // on paper, millimetres; 0 when the text gives no usable size
  // The name of a bound image: the path after "%temp%"; empty for others.
  std::u16string BoundName() const;
};

inline constexpr std::u16string_view kImagePrefix = u"^@BM";

// "^@BM<path>,<width>,<height>,...": nullopt for other texts.
std::optional<TImageReference> ParseImageReference(std::u16string_view Text);
