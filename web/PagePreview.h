// The page's preview: a file loaded (for 変換後 converted and read back from
// a save into memory, as the window shows it) and kept between pictures, so
// that zooming and panning only view its scene again. A view is handed to
// the page as a list of drawing commands for its canvas (web/page/src/
// canvas.ts reads them).
#pragma once

#include <emscripten/val.h>

#include <string>

// {ok, caption (why not), fit [x0, y0, x1, y1] in paper millimetres,
// background [r, g, b]}.
emscripten::val PreviewOpen(std::string Name, emscripten::val Bytes, std::string SettingsText, std::string Mode,
                            bool Converted);

// World (paper millimetres) onto a canvas of Width x Height pixels: {numbers
// (Float64Array), strings}; empty when nothing is open.
emscripten::val PreviewDraw(double X0, double Y0, double X1, double Y1, double Width, double Height);

void PreviewClose();
