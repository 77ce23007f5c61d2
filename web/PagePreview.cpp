#include "PagePreview.h"

#include <emscripten/bind.h>

#include <memory>
#include <optional>
#include <vector>

#include "PageSettings.h"
#include "conversion/BatchRun.h"
#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "conversion/FileProblem.h"
#include "scene/Scene.h"
#include "scene/SceneView.h"
#include "support/Func_2.h"

namespace {

using emscripten::val;

// The commands, each a code followed by its numbers; texts and face names
// go to the strings by index.
enum TCommand : int {
  kPen = 1,       // r g b width cap dashes... : n, then n lengths
  kLines = 2,     // n, then n x (x0 y0 x1 y1)
  kPolyline = 3,  // n, then n x (x y)
  kDots = 4,      // n, then n x (x y)
  kDiscs = 5,     // n, then n x (x y radius)
  kFill = 6,      // r g b n, then n x (x y)
  kText = 7,      // see Text()
  kImage = 8,     // frame(6) width height r g b
};

class TCommandPainter : public TScenePainter {
 public:
  std::vector<double> Numbers;
  std::vector<std::string> Strings;

  void Strokes(const TDevicePen& Pen, const TStrokes& S) override {
    Put({kPen, double(Pen.Color.R), double(Pen.Color.G), double(Pen.Color.B), Pen.Width, double(Pen.Cap),
         double(Pen.Dash.size())});
    Numbers.insert(Numbers.end(), Pen.Dash.begin(), Pen.Dash.end());
    if (!S.Lines.empty()) {
      Put({kLines, double(S.Lines.size())});
      for (const TSegment& L : S.Lines) Put({L.P.X, L.P.Y, L.Q.X, L.Q.Y});
    }
    for (const TPolyline& Line : S.Polylines) {
      Put({kPolyline, double(Line.size())});
      for (const TPoint& P : Line) Put({P.X, P.Y});
    }
    if (!S.Dots.empty()) {
      Put({kDots, double(S.Dots.size())});
      for (const TPoint& P : S.Dots) Put({P.X, P.Y});
    }
    if (!S.Discs.empty()) {
      Put({kDiscs, double(S.Discs.size())});
      for (const auto& [C, R] : S.Discs) Put({C.X, C.Y, R});
    }
  }

  void Fill(TRgb Color, const TPolyline& Polygon) override {
    Put({kFill, double(Color.R), double(Color.G), double(Color.B), double(Polygon.size())});
    for (const TPoint& P : Polygon) Put({P.X, P.Y});
  }

  // The page reaches no bound picture yet: its frame shows where it sits.
  void Image(const TDeviceImage& I) override {
    Put({kImage});
    PutAffine(I.Frame);
    Put({I.Width, I.Height, double(I.FrameColor.R), double(I.FrameColor.G), double(I.FrameColor.B)});
  }

  // face bold italic r g b br bg bb mode height length frame(6) cells, then
  // per cell: string bold italic glyph(6) rules (n, n x 4) circled cx cy
  // radius rule-width
  void Text(const TDeviceText& T) override {
    Put({kText, double(T.Face), double(T.Bold), double(T.Italic), double(T.Color.R), double(T.Color.G),
         double(T.Color.B), double(T.Background.R), double(T.Background.G), double(T.Background.B),
         double(T.BackgroundMode), T.Height, T.Length});
    PutAffine(T.Frame);
    Put({double(T.Cells.size())});
    for (std::size_t I = 0; I < T.Cells.size(); ++I) {
      const TGlyphCell& Cell = T.Cells[I];
      Put({double(Strings.size()), double(Cell.Bold), double(Cell.Italic)});
      Strings.push_back(ToUtf8(Cell.Text));
      PutAffine(T.Glyphs[I]);
      const TCellMarks Marks = CellMarks(Cell, T.Height);
      Put({double(Marks.Rules.size())});
      for (const TSegment& R : Marks.Rules) Put({R.P.X, R.P.Y, R.Q.X, R.Q.Y});
      Put({double(Marks.Circled), Marks.Center.X, Marks.Center.Y, Marks.Radius, Marks.RuleWidth});
    }
  }

 private:
  void Put(std::initializer_list<double> Values) { Numbers.insert(Numbers.end(), Values); }
  void PutAffine(const TAffine& M) { Put({M.A, M.B, M.C, M.D, M.E, M.F}); }
};

// The open file: its document (in the loader) and its scene, which points
// into it.
struct TOpen {
  TDrawingLoader Loader;
  std::optional<TScene> Scene;
};
std::unique_ptr<TOpen> Open;

val Rgb(TRgb C) {
  val A = val::array();
  A.call<void>("push", C.R, C.G, C.B);
  return A;
}

}  // namespace

val PreviewOpen(std::string Name, val Bytes, std::string SettingsText, std::string Mode, bool Converted) {
  PreviewClose();
  const std::u16string FileName = FromUtf8(Name);
  Open = std::make_unique<TOpen>();
  TProblem P = CheckEntry(FileName);
  const TConvSettings* Settings = nullptr;
  if (!P && Converted) {
    const TReadSettings& R = ReadSettings(SettingsText, Mode);
    if (R.Settings) Settings = &*R.Settings;
    else P = {TFileProblem::Refused, {}};
  }
  if (!P) P = Open->Loader.Load(emscripten::convertJSArrayToNumberVector<std::uint8_t>(Bytes), FileKindOf(FileName));
  if (!P && Settings) P = Open->Loader.Visit([&](auto& D) { return ConvertAsSaved(D, *Settings); });
  val Out = val::object();
  Out.set("ok", !P);
  if (P) {
    Out.set("caption", ToUtf8(ProblemCaption(P)));
    PreviewClose();
    return Out;
  }
  Open->Loader.Visit([&](const auto& D) { Open->Scene.emplace(D, TSceneOptions{}); });
  const TBox Fit = Open->Scene->FitRect();
  val Box = val::array();
  Box.call<void>("push", Fit.X0, Fit.Y0, Fit.X1, Fit.Y1);
  Out.set("fit", Box);
  Out.set("background", Rgb(Open->Scene->Background()));
  return Out;
}

val PreviewDraw(double X0, double Y0, double X1, double Y1, double Width, double Height) {
  TCommandPainter Painter;
  if (Open && Open->Scene && Width > 0 && Height > 0)
    ViewScene(*Open->Scene, {X0, Y0, X1, Y1}, {0, 0, Width, Height}, {}, Painter);
  val Out = val::object();
  Out.set("numbers",
          val(emscripten::typed_memory_view(Painter.Numbers.size(), Painter.Numbers.data())).call<val>("slice"));
  val Strings = val::array();
  for (const std::string& S : Painter.Strings) Strings.call<void>("push", S);
  Out.set("strings", Strings);
  return Out;
}

void PreviewClose() { Open.reset(); }
