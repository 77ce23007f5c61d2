/*
 * Splits an image-placing text into its path and paper size. The path runs to the first comma, and
 * width and height are the next two comma-separated fields with surrounding blanks trimmed. A size
 * is kept only when both values are positive, finite and at most 1e6 mm; otherwise both stay 0.
 */
#include "scene/ImageReference.h"

#include <cmath>

#include "support/Func_2.h"

namespace {

constexpr std::u16string_view kTempFolder = u"%temp%";
constexpr double kMaxSizeMm = 1e6;

// A size of the reference: blanks around a decimal number.
std::optional<double> Number(std::u16string_view S) {
  while (!S.empty() && (S.front() == u' ' || S.front() == u'\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == u' ' || S.back() == u'\t')) S.remove_suffix(1);
  if (S.empty()) return std::nullopt;
  const double V = static_cast<double>(TextToReal(S));
  if (!std::isfinite(V)) return std::nullopt;
  return V;
}

}  // namespace

// Only paths that start with the temporary folder marker name a bound image.
std::u16string TImageReference::BoundName() const {
  return Path.starts_with(kTempFolder) ? Path.substr(kTempFolder.size()) : std::u16string();
}

std::optional<TImageReference> ParseImageReference(std::u16string_view Text) {
  if (!Text.starts_with(kImagePrefix)) return std::nullopt;
  Text.remove_prefix(kImagePrefix.size());
  const std::size_t Comma = Text.find(u',');
  TImageReference Ref;
  // With no comma at all the result has an empty path and no size.
  if (Comma == std::u16string_view::npos) return Ref;
  Ref.Path = std::u16string(Text.substr(0, Comma));
  std::u16string_view Rest = Text.substr(Comma + 1);
  const std::size_t Second = Rest.find(u',');
  const auto W = Number(Rest.substr(0, Second));
  // Without a second comma the height is missing, so the size stays 0. Example: "^@BMa.bmp,100,50"
  // gives path "a.bmp", width 100 and height 50.
  const auto H = Second == std::u16string_view::npos
                     ? std::nullopt
                     : Number(Rest.substr(Second + 1, Rest.find(u',', Second + 1) - Second - 1));
  if (W && H && *W > 0 && *H > 0 && *W <= kMaxSizeMm && *H <= kMaxSizeMm) {
    Ref.Width = *W;
    Ref.Height = *H;
  }
  return Ref;
}
