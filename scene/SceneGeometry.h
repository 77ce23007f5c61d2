// Plane geometry of drawings: points and boxes, the affine maps from paper
// millimetres to device pixels (through block placements), clipping to the
// device, and the points of arcs and ellipses.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

struct TPoint {
  double X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSegment {
  TPoint P, Q;
  TPoint Center() const { return {(P.X + Q.X) / 2, (P.Y + Q.Y) / 2}; }
};

using TPolyline = std::vector<TPoint>;

struct TSize {
  double Width = 0, Height = 0;
};

// An axis-aligned box from (X0, Y0) to (X1, Y1), X0 <= X1 and Y0 <= Y1.
struct TBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  double Width() const { return X1 - X0; }
  double Height() const { return Y1 - Y0; }
  TPoint Center() const { return {(X0 + X1) / 2, (Y0 + Y1) / 2}; }
  bool Empty() const { return !(X1 > X0) || !(Y1 > Y0); }
  // Grown by D on every side (shrunk for a negative D).
  TBox Grown(double D) const { return {X0 - D, Y0 - D, X1 + D, Y1 + D}; }
  bool Contains(const TBox& B) const { return B.X0 >= X0 && B.X1 <= X1 && B.Y0 >= Y0 && B.Y1 <= Y1; }
  bool operator==(const TBox&) const = default;
};

// Box tests inline, for the loops that run once per entity.
inline bool Inside(const TBox& R, TPoint P) { return P.X >= R.X0 && P.X <= R.X1 && P.Y >= R.Y0 && P.Y <= R.Y1; }
// Whether the boxes touch or overlap.
inline bool Meets(const TBox& R, const TBox& S) { return S.X1 >= R.X0 && S.X0 <= R.X1 && S.Y1 >= R.Y0 && S.Y0 <= R.Y1; }
// Whether they share an area: a box without width or height shares none.
inline bool Overlaps(const TBox& R, const TBox& S) {
  return R.X0 != R.X1 && R.Y0 != R.Y1 && S.X0 != S.X1 && S.Y0 != S.Y1 && S.X1 > R.X0 && S.X0 < R.X1 && S.Y1 > R.Y0 &&
         S.Y0 < R.Y1;
}
// The box of points.
TBox BoundsOf(const std::vector<TPoint>& Points);

// x' = A x + B y + E, y' = C x + D y + F.
struct TAffine {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

  TPoint operator()(double X, double Y) const { return {A * X + B * Y + E, C * X + D * Y + F}; }
  TPoint operator()(TPoint P) const { return (*this)(P.X, P.Y); }
  // This map after Inner: p -> this(Inner(p)).
  TAffine operator*(const TAffine& Inner) const;
  // The largest factor by which the map stretches a length.
  double Stretch() const;
  bool Finite() const;
  static TAffine Translation(double X, double Y) { return {1, 0, 0, 1, X, Y}; }
  static TAffine Scaling(double X, double Y) { return {X, 0, 0, Y, 0, 0}; }
};

// Paper millimetres (y up) of World onto Target (y down), one scale, centred.
TAffine FitMap(const TBox& World, const TBox& Target);

// A block placement: translate, rotate, scale about the definition's origin.
TAffine Placement(double X, double Y, double Angle, double ScaleX, double ScaleY);

// The part of a segment inside Box; nullopt when none.
std::optional<TSegment> ClipLineSlow(TPoint P, TPoint Q, const TBox& Box);
inline std::optional<TSegment> ClipLine(TPoint P, TPoint Q, const TBox& Box) {
  if (Inside(Box, P) && Inside(Box, Q)) return TSegment{P, Q};
  return ClipLineSlow(P, Q, Box);
}
// The parts of a polyline inside Box, each a polyline of its own.
std::vector<TPolyline> ClipPolyline(const TPolyline& Points, const TBox& Box);
// The bounding box of a box's image under a map.
TBox MappedBounds(const TAffine& M, const TBox& B);

// An arc of an ellipse: centre, radius, flattening, tilt, start and sweep
// (radians; a negative sweep runs clockwise).
struct TArc {
  double Cx = 0, Cy = 0, R = 0, Flat = 1, Tilt = 0, Start = 0, Sweep = 0;
  TPoint At(double Theta) const;
  // A box that holds the whole ellipse.
  TBox EllipseBounds() const;
};
// The ends of the arc and the points where it turns in x or y: its box.
std::vector<TPoint> ArcExtremes(const TArc& Arc);
// Device points of the arc under Map, dense enough for its size on the
// device and limited to the part that can meet Clip (the whole arc without
// one); empty when none can.
TPolyline ArcPoints(const TArc& Arc, const TAffine& Map, const std::optional<TBox>& Clip);

// True when every value is a finite number within the range a drawing can
// hold (beyond it the device arithmetic loses all precision).
inline constexpr double kMaxCoordinate = 1e12;  // paper mm: far beyond any sheet
inline bool Sane(double V) { return std::isfinite(V) && std::abs(V) < kMaxCoordinate; }
template <class... T>
bool Sane(double V, T... More) {
  return Sane(V) && Sane(More...);
}
