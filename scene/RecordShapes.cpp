/*
 * Turns arc, arc-solid and text records into the shapes the scene draws, and tells whether their
 * numbers are usable. An arc whose full-circle flag is set sweeps a full turn. A text placing a
 * sized image takes the image's box; any other text takes its height by its baseline length.
 */
#include "scene/RecordShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/ImageReference.h"
#include "scene/TextLayout.h"

namespace {

constexpr std::uint8_t kArcSolid = 101;

}  // namespace

TArc ArcOf(const TEntJwwEnko& E) {
  const double Sweep = E.bZenEnFlg ? 2 * std::numbers::pi : E.radEnkoKaku;
  return {E.start_x, E.start_y, E.dHankei, E.dHenpeiRitsu, E.radKatamukiKaku, E.radKaishiKaku, Sweep};
}

TArc ArcOf(const TEntJwwSolid& S) {
  return {S.start_x, S.start_y, S.end_x, S.end_y, S.DPoint2_x, S.DPoint2_y, S.DPoint3_x};
}

// A pen style of 101 or above marks a solid as an arc solid.
bool IsArcSolid(const TEntJwwSolid& S) { return S.att.nPenStyle >= kArcSolid; }

bool SaneArc(const TArc& A) { return Sane(A.Cx, A.Cy, A.R, A.Flat, A.Tilt, A.Start, A.Sweep); }

TBox TextRect(const TEntJwwMoji& M) {
  if (M.str.starts_with(kImagePrefix))
    if (const auto Ref = ParseImageReference(M.str); Ref && Ref->Width > 0) return {0, -Ref->Height, Ref->Width, 0};
  const double H = std::abs(M.dSizeY);
  return {0, -H, std::hypot(M.end_x - M.start_x, M.end_y - M.start_y), 0};
}

bool SaneText(const TEntJwwMoji& M) {
  // Settings texts are never drawn, whatever their coordinates.
  return !IsSettingsText(M) && Sane(M.start_x, M.start_y, M.end_x, M.end_y, M.degKakudo, M.dSizeY);
}

double LargestCorner(const TBox& B) {
  return std::max({std::abs(B.X0), std::abs(B.X1), std::abs(B.Y0), std::abs(B.Y1)});
}
