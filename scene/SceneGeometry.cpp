/*
 * Plane arithmetic shared by the scene and its painters: affine maps built from a sheet fit and
 * block placements, box tests, Liang-Barsky clipping of segments and polylines to a device box,
 * and sampling of elliptical arcs. An arc is a circle of radius R squashed by Flat along its own
 * y, turned by Tilt and moved to its centre, and At, ArcExtremes and ArcPoints all evaluate it
 * that way. ArcPoints first narrows the sweep to the angles from which the clip box can be seen,
 * then picks a chord count from the arc's device radius.
 */
#include "scene/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kMaxArcSegments = 4096;
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

// Linear parts multiply, and I's offset goes through this map's linear part before E and F are
// added.
TAffine TAffine::operator*(const TAffine& I) const {
  return {A * I.A + B * I.C, A * I.B + B * I.D,     C * I.A + D * I.C,
          C * I.B + D * I.D, A * I.E + B * I.F + E, C * I.E + D * I.F + F};
}

double TAffine::Stretch() const { return std::max(std::hypot(A, C), std::hypot(B, D)); }

bool TAffine::Finite() const {
  return std::isfinite(A) && std::isfinite(B) && std::isfinite(C) && std::isfinite(D) && std::isfinite(E) &&
         std::isfinite(F);
}

TBox BoundsOf(const std::vector<TPoint>& Points) {
  if (Points.empty()) return {};
  TBox B{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TPoint& P : Points) {
    B.X0 = std::min(B.X0, P.X), B.X1 = std::max(B.X1, P.X);
    B.Y0 = std::min(B.Y0, P.Y), B.Y1 = std::max(B.Y1, P.Y);
  }
  return B;
}

TAffine FitMap(const TBox& World, const TBox& Target) {
  const double W = std::max(World.Width(), 1e-9), H = std::max(World.Height(), 1e-9);
  const double S = std::min(Target.Width() / W, Target.Height() / H);
  const TPoint C = World.Center(), T = Target.Center();
  // Centres meet and y flips: World 0..100 by 0..50 into Target 0..200 by 0..200 gives S = 2, the
  // centre (50, 25) at (100, 100) and the world origin at (0, 150).
  return {S, 0, 0, -S, T.X - S * C.X, T.Y + S * C.Y};
}

TAffine Placement(double X, double Y, double Angle, double ScaleX, double ScaleY) {
  const double Cos = std::cos(Angle), Sin = std::sin(Angle);
  return {Cos * ScaleX, -Sin * ScaleY, Sin * ScaleX, Cos * ScaleY, X, Y};
}

std::optional<TSegment> ClipLineSlow(TPoint P, TPoint Q, const TBox& R) {
  // Liang-Barsky.
  double T0 = 0, T1 = 1;
  const double Dx = Q.X - P.X, Dy = Q.Y - P.Y;
  const double Pk[4] = {-Dx, Dx, -Dy, Dy};
  const double Qk[4] = {P.X - R.X0, R.X1 - P.X, P.Y - R.Y0, R.Y1 - P.Y};
  for (int K = 0; K < 4; ++K) {
    if (Pk[K] == 0) {
      if (Qk[K] < 0) return std::nullopt;
      continue;
    }
    const double T = Qk[K] / Pk[K];
    // A negative Pk enters through this edge and raises T0, a positive one leaves and lowers T1: P
    // (-5, 5) to Q (15, 5) in a 0..10 box gives T0 = 0.25 and T1 = 0.75, the piece (0, 5) to (10,
    // 5).
    if (Pk[K] < 0) T0 = std::max(T0, T);
    else T1 = std::min(T1, T);
    if (T0 > T1) return std::nullopt;
  }
  return TSegment{{P.X + T0 * Dx, P.Y + T0 * Dy}, {P.X + T1 * Dx, P.Y + T1 * Dy}};
}

std::vector<TPolyline> ClipPolyline(const TPolyline& Points, const TBox& Box) {
  std::vector<TPolyline> Runs;
  TPolyline Run;
  for (std::size_t I = 1; I < Points.size(); ++I) {
    const std::optional<TSegment> L = ClipLine(Points[I - 1], Points[I], Box);
    if (!L) {
      if (Run.size() > 1) Runs.push_back(Run);
      Run.clear();
      continue;
    }
    // A piece continues the run only if it starts where the run ends; otherwise the polyline has
    // come back into the box and a new run starts.
    if (Run.empty() || Run.back() != L->P) {
      if (Run.size() > 1) Runs.push_back(Run);
      Run.clear();
      Run.push_back(L->P);
    }
    Run.push_back(L->Q);
  }
  if (Run.size() > 1) Runs.push_back(Run);
  return Runs;
}

TBox MappedBounds(const TAffine& M, const TBox& R) {
  const TPoint P[4] = {M(R.X0, R.Y0), M(R.X1, R.Y0), M(R.X0, R.Y1), M(R.X1, R.Y1)};
  TBox B{P[0].X, P[0].Y, P[0].X, P[0].Y};
  for (const TPoint& Q : P) {
    B.X0 = std::min(B.X0, Q.X);
    B.X1 = std::max(B.X1, Q.X);
    B.Y0 = std::min(B.Y0, Q.Y);
    B.Y1 = std::max(B.Y1, Q.Y);
  }
  return B;
}

TPoint TArc::At(double Theta) const {
  const double X = R * std::cos(Theta), Y = R * Flat * std::sin(Theta);
  const double Cos = std::cos(Tilt), Sin = std::sin(Tilt);
  return {Cx + Cos * X - Sin * Y, Cy + Sin * X + Cos * Y};
}

TBox TArc::EllipseBounds() const {
  // No point of the ellipse lies farther from the centre than R times the larger of its two axis
  // factors, so this square holds it at any tilt.
  const double Reach = std::abs(R) * std::max(1.0, std::abs(Flat));
  return {Cx - Reach, Cy - Reach, Cx + Reach, Cy + Reach};
}

std::vector<TPoint> ArcExtremes(const TArc& A) {
  double Start = A.Start, Sweep = std::clamp(A.Sweep, -kTwoPi, kTwoPi);
  if (Sweep < 0) {
    Start += Sweep;
    Sweep = -Sweep;
  }
  std::vector<TPoint> Points{A.At(Start), A.At(Start + Sweep)};
  // x turns where -r cos(t) sin(th) - r f sin(t) cos(th) = 0, y where
  // -r sin(t) sin(th) + r f cos(t) cos(th) = 0 (t the tilt), and half a turn on.
  const double Ct = std::cos(A.Tilt), St = std::sin(A.Tilt);
  for (const double Base : {std::atan2(-A.Flat * St, Ct), std::atan2(A.Flat * Ct, St)}) {
    for (const double Turn : {Base, Base + kTwoPi / 2}) {
      // The angle from Start counter-clockwise, in [0, 2pi); the turning point is kept when it
      // lies within the sweep.
      const double Into = std::fmod(std::fmod(Turn - Start, kTwoPi) + kTwoPi, kTwoPi);
      if (Into <= Sweep) Points.push_back(A.At(Start + Into));
    }
  }
  return Points;
}

namespace {

// The range of parameter angles under which the clip rectangle is seen from
// the centre, in the ellipse's own unflattened coordinates; nullopt when the
// centre lies inside it (every angle can be visible) or the ellipse cannot
// reach it.
std::optional<std::pair<double, double>> VisibleAngles(const TArc& Arc, const TAffine& Map, const TBox& Clip) {
  // Device -> the ellipse's circle coordinates.
  const TAffine Local = Map * Placement(Arc.Cx, Arc.Cy, Arc.Tilt, 1, Arc.Flat);
  // The inverse takes the clip box into coordinates where the ellipse is a circle of radius |R|
  // about the origin; a singular map leaves every angle.
  const double Det = Local.A * Local.D - Local.B * Local.C;
  if (!std::isfinite(Det) || std::abs(Det) < 1e-300) return std::nullopt;
  const TAffine Inv{Local.D / Det,
                    -Local.B / Det,
                    -Local.C / Det,
                    Local.A / Det,
                    (Local.B * Local.F - Local.D * Local.E) / Det,
                    (Local.C * Local.E - Local.A * Local.F) / Det};
  const TPoint Corner[4] = {Inv(Clip.X0, Clip.Y0), Inv(Clip.X1, Clip.Y0), Inv(Clip.X1, Clip.Y1), Inv(Clip.X0, Clip.Y1)};
  const TPoint Mid = Inv(Clip.Center());
  double Near = std::hypot(Mid.X, Mid.Y), Far = 0;
  for (const TPoint& C : Corner) Far = std::max(Far, std::hypot(C.X, C.Y));
  // The rectangle spans at most this much around its middle: beyond, no
  // angle can meet it.
  const double Half = std::max(std::hypot(Corner[0].X - Corner[2].X, Corner[0].Y - Corner[2].Y),
                               std::hypot(Corner[1].X - Corner[3].X, Corner[1].Y - Corner[3].Y)) /
                      2;
  // With the centre in or near the box, the corner angles would not bound what is seen.
  if (Near <= Half * 1.5) return std::nullopt;
  const double R = std::abs(Arc.R);
  // The circle stays within the box's near side or passes beyond its farthest corner: the empty
  // range makes ArcPoints return nothing.
  if (R < Near - Half || R > Far) return std::pair{0.0, -1.0};
  const double Base = std::atan2(Mid.Y, Mid.X);
  double Lo = 0, Hi = 0;
  for (const TPoint& C : Corner) {
    double A = std::atan2(C.Y, C.X) - Base;
    A = std::remainder(A, kTwoPi);
    Lo = std::min(Lo, A);
    Hi = std::max(Hi, A);
  }
  return std::pair{Base + Lo, Base + Hi};
}

}  // namespace

TPolyline ArcPoints(const TArc& Arc, const TAffine& Map, const std::optional<TBox>& Clip) {
  double Start = Arc.Start, Sweep = std::clamp(Arc.Sweep, -kTwoPi, kTwoPi);
  if (Sweep < 0) {
    Start += Sweep;
    Sweep = -Sweep;
  }
  const double DeviceR = std::abs(Arc.R) * std::max(1.0, std::abs(Arc.Flat)) * Map.Stretch();
  if (!std::isfinite(DeviceR) || Sweep == 0) return {};
  if (const auto Seen = Clip ? VisibleAngles(Arc, Map, *Clip) : std::nullopt) {
    if (Seen->second < Seen->first) return {};
    // Keep the part of [Start, Start + Sweep] that falls in the seen range
    // (taken modulo a full turn).
    const double Shift = std::floor((Seen->first - Start) / kTwoPi) * kTwoPi;
    double Lo = Seen->first - Shift, Hi = Seen->second - Shift;
    if (Lo > Start + Sweep) {
      Lo -= kTwoPi;
      Hi -= kTwoPi;
    }
    const double From = std::max(Start, Lo), To = std::min(Start + Sweep, Hi);
    if (To <= From) {
      if (Hi + kTwoPi < Start || Lo + kTwoPi > Start + Sweep) return {};
      const double F2 = std::max(Start, Lo + kTwoPi), T2 = std::min(Start + Sweep, Hi + kTwoPi);
      if (T2 <= F2) return {};
      Start = F2;
      Sweep = T2 - F2;
    } else {
      Start = From;
      Sweep = To - From;
    }
  }
  // Chords within a quarter pixel of the curve.
  const double Step = DeviceR > 1 ? 2 * std::acos(std::max(0.0, 1 - 0.25 / DeviceR)) : kTwoPi / 8;
  // Clamped as a double: a tiny step (a huge radius) overflows an int.
  const double Chords = std::ceil(Sweep / std::max(Step, 1e-9));
  // The step s keeps the chord's gap r(1 - cos(s/2)) at a quarter pixel: at device radius 100 it
  // is about 0.141 rad, 45 chords for a full circle; the count is held between two and
  // kMaxArcSegments, and a NaN count gets two.
  const int N = !(Chords > 2) ? 2 : Chords < kMaxArcSegments ? static_cast<int>(Chords) : kMaxArcSegments;
  TPolyline Points;
  Points.reserve(static_cast<std::size_t>(N) + 1);
  for (int I = 0; I <= N; ++I) Points.push_back(Map(Arc.At(Start + Sweep * I / N)));
  return Points;
}
