// Texts of a scene drawn with Qt: the Debian CJK faces for the drawings'
// Windows fonts, and the glyphs where the scene puts them.
#pragma once

#include <QString>
#include <string_view>

#include "scene/SceneView.h"

class QPainter;

// The Debian font family for a font name stored in a drawing.
QString FontFamilyFor(std::u16string_view Name);

// Draws the text; the painter's transform is left as it was and applies
// under the text's own.
void DrawText(QPainter& P, const TDeviceText& T);
