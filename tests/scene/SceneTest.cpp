// What a drawing shows before any painter draws it: the cells of its texts,
// the dashes of its line types, the scene's items and extents, and what a
// view hands a painter. No toolkit: these run in the WebAssembly build too.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "scene/Scene.h"
#include "scene/SceneGeometry.h"
#include "scene/SceneView.h"
#include "scene/TextLayout.h"
#include "support/Func_2.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

using convfixtures::AddRecord;
using convfixtures::Pen;

// ---- Texts and line types ----

TEST(TextLayout, CellsAndCodes) {
  TEntJwwMoji M;
  M.dSizeX = 4, M.dSizeY = 4, M.dKankaku = 1;
  M.str = u"a^u2字";
  const std::vector<TGlyphCell> Cells = LayoutText(M);
  ASSERT_EQ(Cells.size(), 3u);
  EXPECT_EQ(Cells[0].Text, u"a");
  EXPECT_DOUBLE_EQ(Cells[0].Width, 2);
  EXPECT_DOUBLE_EQ(Cells[1].X, 2.5);
  EXPECT_DOUBLE_EQ(Cells[1].Scale, 0.5);
  EXPECT_DOUBLE_EQ(Cells[1].Rise, 0.5);
  EXPECT_DOUBLE_EQ(Cells[2].X, 2.5 + 1 + 0.5);
  EXPECT_DOUBLE_EQ(Cells[2].Width, 4);
  M.str = u"^!太^#^wAB^z";
  const std::vector<TGlyphCell> Codes = LayoutText(M);
  ASSERT_EQ(Codes.size(), 4u);
  EXPECT_TRUE(Codes[0].Bold);
  EXPECT_EQ(Codes[1].Text, u"AB") << "overlaid in one cell";
  EXPECT_FALSE(Codes[1].Bold);
  EXPECT_EQ(Codes[2].Text + Codes[3].Text, u"^z") << "unknown codes shown as written";
}

// A run with a code the drafting program does not know ends at the stored
// end point; other runs keep their cells.
TEST(TextLayout, UnknownCodesEndAtTheStoredEnd) {
  struct Case {
    const char16_t* Text;
    double Stored, Length;
  };
  // Full cells 12 wide with gaps of 2, half cells 6 with gaps of 1.
  for (const Case& C : {Case{u"面積^8", 30, 30}, Case{u"面積^8", 50, 41}, Case{u"面積", 10, 26}}) {
    SCOPED_TRACE(ToUtf8(C.Text) + " stored " + std::to_string(C.Stored));
    TEntJwwMoji M;
    M.start_x = -60, M.start_y = -40, M.end_x = -60 + C.Stored, M.end_y = -40;
    M.dSizeX = M.dSizeY = 12, M.dKankaku = 2;
    M.str = C.Text;
    EXPECT_DOUBLE_EQ(TextLength(LayoutText(M)), C.Length);
  }
}

TEST(TextLayout, FacesOfTheStoredFontNames) {
  EXPECT_EQ(FontFaceOf(u"ＭＳ ゴシック"), TFontFace::GothicFixed);
  EXPECT_EQ(FontFaceOf(u""), TFontFace::GothicFixed);
  EXPECT_EQ(FontFaceOf(u"ＭＳ Ｐゴシック"), TFontFace::GothicProportional);
  EXPECT_EQ(FontFaceOf(u"MS UI Gothic"), TFontFace::GothicProportional);
  EXPECT_EQ(FontFaceOf(u"ＭＳ 明朝"), TFontFace::Mincho);
  EXPECT_EQ(FontFaceOf(u"ms mincho"), TFontFace::Mincho);
}

TEST(DrawingStyle, DashPatternsFromTheTables) {
  EXPECT_EQ(DashOfBits(0x99999999u, 4), TDash({2, 2}));  // 1001: starts at the dash
  EXPECT_EQ(DashOfBits(0xF24FF24Fu, 16), TDash({1, 2, 1, 2, 8, 2}));
  EXPECT_EQ(DashOfBits(0x22222222u, 4), TDash({1, 3}));  // 0010: a dot, then the gap
  EXPECT_TRUE(DashOfBits(0xFFFFFFFFu, 32).empty());
  EXPECT_TRUE(DashOfBits(0, 32).empty());
  EXPECT_TRUE(DashOfBits(0x99999999u, 0).empty());
  EXPECT_TRUE(DashOfSegments(0, {}).empty());
  EXPECT_EQ(DashOfSegments(2, {6, 1.5}), TDash({6, 1.5}));
}

// ---- The scene and its view ----

// Makes D an A4 drawing, every layer shown, in the usual pens.
void InitA4(TJwwData& D) {
  D.SizeHeaderTables();
  D.Enthd.jwVer = 700;
  D.Enthd.nZumen = 4;
  for (TEntJwwLayerGroup& G : D.EntLgrp) G.anGLay = 2;
  for (TEntJwwLayer& L : D.EntLay) L.aanLay = 2;
}

// What a view hands a painter, in order.
struct TStrokesCall {
  TDevicePen Pen;
  TStrokes Strokes;
};
struct TFillCall {
  TRgb Color;
  TPolyline Polygon;
};
using TCall = std::variant<TStrokesCall, TFillCall, TDeviceImage, TDeviceText>;

class TRecordingPainter : public TScenePainter {
 public:
  std::vector<TCall> Calls;
  void Strokes(const TDevicePen& Pen, const TStrokes& S) override { Calls.push_back(TStrokesCall{Pen, S}); }
  void Fill(TRgb Color, const TPolyline& Polygon) override { Calls.push_back(TFillCall{Color, Polygon}); }
  void Image(const TDeviceImage& I) override { Calls.push_back(I); }
  void Text(const TDeviceText& T) override { Calls.push_back(T); }
};

// The sheet at 4 pixels a millimetre.
std::vector<TCall> View(const TScene& S) {
  TRecordingPainter P;
  ViewScene(S, S.FitRect(), {0, 0, 297 * 4, 210 * 4}, {}, P);
  return P.Calls;
}

TEST(Scene, HiddenLayersAndTheirExtentsAreLeftOut) {
  TJwwData D;
  InitA4(D);
  D.EntLay[3].aanLay = 0;  // layer 3 of group 0 hidden
  AddRecord(D.EntNo, D.EntLine, kLine, Pen(2, 1)) = {Pen(2, 1), -10, -10, 10, 10};
  TEntJwwAttr Hidden = Pen(3, 1);
  Hidden.nLayer = 3;
  AddRecord(D.EntNo, D.EntLine, kLine, Hidden) = {Hidden, -100, -100, 100, 100};
  const TScene S(D, {});
  ASSERT_EQ(S.Items().size(), 1u);
  EXPECT_EQ(S.Items()[0].Line->start_x, -10);
  EXPECT_EQ(S.Extents(), (TBox{-10, -10, 10, 10}));
  EXPECT_EQ(S.FitRect(), SheetRect(4)) << "ink on the sheet fits the sheet";
}

TEST(Scene, ALineBecomesAStrokeOfItsPenAtItsDevicePixels) {
  TJwwData D;
  InitA4(D);
  D.EntCol[2].aPenColor = 0x0000FF;  // red
  AddRecord(D.EntNo, D.EntLine, kLine, Pen(2, 1)) = {Pen(2, 1), -100, 0, 100, 50};
  const std::vector<TCall> Calls = View(TScene(D, {}));
  ASSERT_EQ(Calls.size(), 1u);
  const auto& S = std::get<TStrokesCall>(Calls[0]);
  EXPECT_EQ(S.Pen.Color, (TRgb{255, 0, 0}));
  ASSERT_EQ(S.Strokes.Lines.size(), 1u);
  const TSegment L = S.Strokes.Lines[0];
  EXPECT_NEAR(L.P.X, (148.5 - 100) * 4, 1e-9);
  EXPECT_NEAR(L.P.Y, 105 * 4, 1e-9);
  EXPECT_NEAR(L.Q.X, (148.5 + 100) * 4, 1e-9);
  EXPECT_NEAR(L.Q.Y, (105 - 50) * 4, 1e-9);
}

// Fills cover the strokes drawn before them; a drawing that sets images
// first draws every fill under every stroke.
TEST(Scene, FillsComeInTheirPlaceOrFirst) {
  for (const bool ImagesFirst : {false, true}) {
    SCOPED_TRACE(ImagesFirst);
    TJwwData D;
    InitA4(D);
    D.Enthd.nBitMapFirstDraw = ImagesFirst ? 1 : 0;
    D.EntCol[2].aPenColor = 0x0000FF, D.EntCol[4].aPenColor = 0x00FF00;  // two pens of their own
    AddRecord(D.EntNo, D.EntLine, kLine, Pen(2, 1)) = {Pen(2, 1), -100, 0, 100, 0};
    TEntJwwSolid& S = AddRecord(D.EntNo, D.EntSolid, kSolid, Pen(3, 1));
    S.start_x = -50, S.start_y = -50, S.end_x = 50, S.end_y = -50, S.DPoint2_x = 50, S.DPoint2_y = 50;
    S.DPoint3_x = -50, S.DPoint3_y = 50;
    AddRecord(D.EntNo, D.EntLine, kLine, Pen(4, 1)) = {Pen(4, 1), -100, 10, 100, 10};
    const std::vector<TCall> Calls = View(TScene(D, {}));
    std::string Order;
    for (const TCall& C : Calls) Order += std::holds_alternative<TFillCall>(C) ? "F" : "S";
    EXPECT_EQ(Order, ImagesFirst ? "FSS" : "SFS");
  }
}

// A text too small to read on the device is a stroke along its middle; one
// large enough goes to the painter with its cells and glyphs placed.
TEST(Scene, TextsAreGlyphsOrStrokesByTheirSizeOnTheDevice) {
  for (const double Height : {0.5, 5.0}) {
    SCOPED_TRACE(Height);
    TJwwData D;
    InitA4(D);
    TEntJwwMoji& M = AddRecord(D.EntNo, D.EntMoji, kMoji, Pen(2, 1));
    M.start_x = 0, M.start_y = 0, M.end_x = 20, M.end_y = 0;
    M.dSizeX = M.dSizeY = Height, M.dKankaku = 0;
    M.str = u"平面図";
    const std::vector<TCall> Calls = View(TScene(D, {}));
    ASSERT_EQ(Calls.size(), 1u);
    if (Height * 4 < kGreekPx) {
      EXPECT_EQ(std::get<TStrokesCall>(Calls[0]).Strokes.Lines.size(), 1u);
      continue;
    }
    const TDeviceText& T = std::get<TDeviceText>(Calls[0]);
    ASSERT_EQ(T.Cells.size(), 3u);
    ASSERT_EQ(T.Glyphs.size(), 3u);
    // The second glyph's advance middle sits in the middle of its cell.
    const TPoint Middle = T.Glyphs[1](0, 0);
    EXPECT_NEAR(Middle.X, (148.5 + 1.5 * Height) * 4, 1e-9);
  }
}

TEST(Scene, BlockMembersFollowTheirInsertsPlacement) {
  TJwwData D;
  InitA4(D);
  TEntJwwBlockDef& Def = D.EntBlockDef.emplace_back();
  Def.nNumber = 7;
  AddRecord(Def.mNo, Def.mLine, kLine, Pen(2, 1)) = {Pen(2, 1), 0, 0, 10, 0};
  TEntJwwBlock& I = AddRecord(D.EntNo, D.EntBlock, kBlock, Pen(2, 1));
  I.nNumber = 7, I.DPKijunTen_x = 20, I.DPKijunTen_y = 30, I.dBairitsuX = I.dBairitsuY = 2;
  const TScene S(D, {});
  EXPECT_EQ(S.Extents(), (TBox{20, 30, 40, 30}));
  const std::vector<TCall> Calls = View(S);
  ASSERT_EQ(Calls.size(), 1u);
  const TSegment L = std::get<TStrokesCall>(Calls[0]).Strokes.Lines.at(0);
  EXPECT_NEAR(L.P.X, (148.5 + 20) * 4, 1e-9);
  EXPECT_NEAR(L.Q.X, (148.5 + 40) * 4, 1e-9);
}

// However large an arc is on the device, its chords stay few and the count
// of them is computed without overflow (a huge radius once made it undefined).
TEST(SceneGeometry, ArcChordsStayBoundedForAnySize) {
  for (const double R : {0.0, 1e-6, 1.0, 1e6, 1e11}) {
    for (const double Zoom : {1.0, 1e6}) {
      SCOPED_TRACE("radius " + std::to_string(R) + " zoom " + std::to_string(Zoom));
      const TArc Arc{0, 0, R, 1, 0, 0, 6.283185307179586};
      const TPolyline Points = ArcPoints(Arc, TAffine::Scaling(Zoom, Zoom), std::nullopt);
      EXPECT_GE(Points.size(), 3u);
      EXPECT_LE(Points.size(), 4097u);
    }
  }
}

}  // namespace
