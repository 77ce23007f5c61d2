// The shapes records stand for on the sheet, for the scene and its view
// alike: the ellipse of an arc or an arc solid, the box of a text or of the
// image it places, and which of them hold numbers a picture can use.
#pragma once

#include "documents/jwwtype.h"
#include "scene/SceneGeometry.h"

TArc ArcOf(const TEntJwwEnko& E);
// Arc solids keep their arc in the corner fields.
TArc ArcOf(const TEntJwwSolid& S);
bool IsArcSolid(const TEntJwwSolid& S);
bool SaneArc(const TArc& A);

// The box a text takes (or the image it places) in its own coordinates
// (TextPaperFrame): along the baseline by the stored end point, upwards by
// its height.
TBox TextRect(const TEntJwwMoji& M);
bool SaneText(const TEntJwwMoji& M);

// The largest distance of a box's edges from the origin.
double LargestCorner(const TBox& B);
