// The scene's plain geometry and colours as Qt's types.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "scene/DrawingStyle.h"
#include "scene/SceneGeometry.h"

// QRectF::right() and bottom() are x + width and y + height, so a box converted one way and back
// keeps its corners.
inline QColor ToQColor(TRgb C) { return QColor(C.R, C.G, C.B); }
inline QPointF ToQPoint(TPoint P) { return {P.X, P.Y}; }
inline QRectF ToQRect(const TBox& B) { return {B.X0, B.Y0, B.Width(), B.Height()}; }
inline TBox ToBox(const QRectF& R) { return {R.left(), R.top(), R.right(), R.bottom()}; }
// Qt's argument order is m11, m12, m21, m22, dx, dy, so a point maps to x' = A·x + B·y + E and y'
// = C·x + D·y + F.
inline QTransform ToQTransform(const TAffine& M) { return {M.A, M.C, M.B, M.D, M.E, M.F}; }
