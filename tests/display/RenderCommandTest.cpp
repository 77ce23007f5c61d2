// lintorra-cli render as a process: the picture of each kind, the colour
// schemes, a conversion done in memory only, and the failures it reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QRegularExpression>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/SettingsFile.h"
#include "display/DisplayFixtures.h"
#include "documents/JwwFixture.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;
using namespace displayfix;
using testsupport::ProcessResult;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::U16;

class RenderCommand : public testing::Test {
 protected:
  RenderCommand() {
    // The command must need neither a display nor a platform named for it.
    ::unsetenv("DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("TMPDIR", Tmp_.path().c_str(), 1);
    TJwwData D;
    InitA4(D);
    D.EntCol[2].aPrtPenColor = 0x0000FF;                        // printed red
    AddLine(D, convfixtures::Pen(2, 1, 200), -100, 0, 100, 0);  // 2 mm: solid pixels across its middle
    EXPECT_TRUE(D.FileOut(U16(Dir_ / "plan.jww"), 700));
  }
  ~RenderCommand() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("TMPDIR");
  }

  ProcessResult Cli(std::vector<std::string> Args) {
    Args.insert(Args.begin(), LINTORRA_CLI_PATH);
    return testsupport::RunProcess(Args, Scratch_);
  }
  std::string P(const std::string& Name) const { return (Dir_ / Name).string(); }
  // A drawing on sheet Zumen, or a figure, of solid lines of pen 2.
  void WriteDrawing(const std::string& Name, int Zumen, std::initializer_list<QLineF> Lines) {
    TJwwData D;
    InitA4(D);
    D.Enthd.nZumen = Zumen;
    for (const QLineF& L : Lines) AddLine(D, convfixtures::Pen(2, 1), L.x1(), L.y1(), L.x2(), L.y2());
    ASSERT_TRUE(D.FileOut(U16(Dir_ / Name), 700));
  }
  void WriteFigure(const std::string& Name, std::initializer_list<QLineF> Lines) {
    TJwsData D;
    convfixtures::InitJws(D, 600);
    for (const QLineF& L : Lines) AddLine(D, convfixtures::Pen(2, 1), L.x1(), L.y1(), L.x2(), L.y2());
    ASSERT_TRUE(D.FileOut(U16(Dir_ / Name), 600));
  }
  QImage Picture(const std::string& Name) const { return QImage(QString::fromStdString(P(Name))); }
  std::vector<std::string> Files() const {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir_.path())) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // The line's colour in the middle of the picture.
  static QColor LineColor(const QImage& I) {
    for (int Y = I.height() / 2 - 2; Y <= I.height() / 2 + 2; ++Y)
      if (I.pixelColor(I.width() / 2, Y) != QColor(Qt::white)) return I.pixelColor(I.width() / 2, Y);
    return Qt::white;
  }

  TempDir Dir_, Scratch_, Tmp_;
};

TEST_F(RenderCommand, PngOfTheSheetInEachColourScheme) {
  struct Case {
    const char* Colors;
    QColor Line;
  };
  for (const Case& C : {Case{"screen", Qt::black}, Case{"print", QColor(255, 0, 0)}, Case{"black", Qt::black}}) {
    SCOPED_TRACE(C.Colors);
    const ProcessResult R = Cli({"render", "--width", "594", "--colors", C.Colors, P("plan.jww"), P("plan.png")});
    ASSERT_EQ(R.Exit, 0) << R.Err;
    EXPECT_EQ(R.Err, "") << "Qt's notes stay quiet";
    const QImage I = Picture("plan.png");
    EXPECT_EQ(I.size(), QSize(594, 420));
    EXPECT_EQ(LineColor(I), C.Line);
  }
}

// The attributes of the root <svg> element.
std::map<std::string, std::string> RootAttributes(const std::string& Svg) {
  std::map<std::string, std::string> Attributes;
  const std::size_t Start = Svg.find("<svg");
  if (Start == std::string::npos) return Attributes;
  const std::string Root = Svg.substr(Start, Svg.find('>', Start) - Start);
  static const std::regex Attribute(R"re(\s([A-Za-z:]+)="([^"]*)")re");
  for (auto It = std::sregex_iterator(Root.begin(), Root.end(), Attribute); It != std::sregex_iterator(); ++It)
    Attributes[(*It)[1]] = (*It)[2];
  return Attributes;
}

// The page of a PDF file in millimetres.
QSizeF PdfPageMm(const std::vector<std::uint8_t>& Pdf) {
  const QString Text =
      QString::fromLatin1(reinterpret_cast<const char*>(Pdf.data()), static_cast<qsizetype>(Pdf.size()));
  if (!Text.startsWith(QStringLiteral("%PDF"))) return {};
  const QRegularExpressionMatch Box =
      QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]")).match(Text);
  if (!Box.hasMatch()) return {};
  return {Box.captured(1).toDouble() / 72 * 25.4, Box.captured(2).toDouble() / 72 * 25.4};
}

// The SVG is exactly --width CSS pixels wide, whatever the drawing's shape:
// a tall figure that a PNG would narrow keeps its width.
TEST_F(RenderCommand, SvgIsWidthPixelsWide) {
  WriteFigure("tall.jws", {QLineF(0, 0, 1, 100)});
  struct Case {
    const char* What;
    std::vector<std::string> Args;
    const char *Width, *Height;
  };
  const Case Cases[] = {{"the default width of an A4 sheet", {P("plan.jww")}, "2000", "1414"},
                        {"a width of an A4 sheet", {"--width", "594", P("plan.jww")}, "594", "420"},
                        {"a tall figure", {"--width", "1000", P("tall.jws")}, "1000", "20800"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    std::vector<std::string> Args = {"render"};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    Args.push_back(P("out.svg"));
    const ProcessResult R = Cli(Args);
    ASSERT_EQ(R.Exit, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    const auto Svg = ReadFileBytes(Dir_ / "out.svg");
    const std::map<std::string, std::string> Root = RootAttributes(std::string(Svg.begin(), Svg.end()));
    EXPECT_EQ(Root.count("width") ? Root.at("width") : "", C.Width);
    EXPECT_EQ(Root.count("height") ? Root.at("height") : "", C.Height);
    EXPECT_EQ(Root.count("viewBox") ? Root.at("viewBox") : "", std::string("0 0 ") + C.Width + " " + C.Height);
  }
}

// A page of paper at 1:1: the sheet of a drawing whose ink fits it; for a
// figure or a drawing that leaves its sheet, the smallest of A4 to A0 that
// holds its ink either way round; the extents when none does.
TEST_F(RenderCommand, PdfPageIsPaperThatHoldsTheDrawingAtOneToOne) {
  WriteDrawing("a3.jww", 3, {QLineF(-200, -140, 200, 140)});
  WriteDrawing("off.jww", 4, {QLineF(-100, 0, 300, 100)});
  WriteFigure("strip.jws", {QLineF(0, 0, 6, 99.5)});
  WriteFigure("upright.jws", {QLineF(0, 0, 250, 400)});
  WriteFigure("long.jws", {QLineF(0, 0, 1500, 10)});
  struct Case {
    const char* File;
    QSizeF Page;
  };
  const Case Cases[] = {{"plan.jww", {297, 210}},  {"a3.jww", {420, 297}},      {"off.jww", {420, 297}},
                        {"strip.jws", {210, 297}}, {"upright.jws", {297, 420}}, {"long.jws", {1560, 70}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const ProcessResult R = Cli({"render", P(C.File), P("out.pdf")});
    ASSERT_EQ(R.Exit, 0) << R.Err;
    const QSizeF Page = PdfPageMm(ReadFileBytes(Dir_ / "out.pdf"));
    EXPECT_NEAR(Page.width(), C.Page.width(), 0.5);
    EXPECT_NEAR(Page.height(), C.Page.height(), 0.5);
  }
}

// No side of a PNG exceeds the largest picture side: a taller one comes out
// narrower, and the command says so.
TEST_F(RenderCommand, TallPngIsNarrowerWithAWarning) {
  WriteFigure("tall.jws", {QLineF(0, 0, 1, 100)});
  const ProcessResult R = Cli({"render", "--width", "1000", P("tall.jws"), P("tall.png")});
  ASSERT_EQ(R.Exit, 0) << R.Err;
  const QImage I = Picture("tall.png");
  EXPECT_EQ(I.height(), kMaxPictureSide);
  EXPECT_LT(I.width(), 1000);
  EXPECT_NE(R.Err.find("warning"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find(std::to_string(I.width()) + "x" + std::to_string(I.height())), std::string::npos) << R.Err;
}

TEST_F(RenderCommand, SettingsConvertInMemoryOnly) {
  TConvSettings S;
  S.ColorMap[static_cast<std::size_t>(ColorRowOf(2))] = 6;  // pen 2 becomes pen 6 (blue)
  ASSERT_TRUE(WriteSettingsFile(U16(Dir_ / "blue.set"), S));
  const auto Before = ReadFileBytes(Dir_ / "plan.jww");
  const ProcessResult R = Cli({"render", "--width", "594", "--settings", P("blue.set"), P("plan.jww"), P("after.png")});
  ASSERT_EQ(R.Exit, 0) << R.Err;
  EXPECT_EQ(LineColor(Picture("after.png")), QColor(0, 0, 255));
  EXPECT_EQ(ReadFileBytes(Dir_ / "plan.jww"), Before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"after.png", "blue.set", "plan.jww"})) << "nothing else is written";
  EXPECT_TRUE(fs::is_empty(Tmp_.path())) << "the working folder is gone";

  const ProcessResult Comb =
      Cli({"render", "--settings", P("blue.set"), "--mode", "combination", P("plan.jww"), P("comb.png")});
  EXPECT_EQ(Comb.Exit, 1);
  EXPECT_NE(Comb.Err.find("変換指定が行われていません"), std::string::npos) << Comb.Err;
  EXPECT_FALSE(fs::exists(Dir_ / "comb.png"));
}

// The picture after a conversion shows what the conversion would write: a
// drawing of version 3.51 holds a line of SXF colour 105 (yellow), which its
// save writes as colour 4.
TEST_F(RenderCommand, SettingsShowThePensTheSaveWrites) {
  testsupport::WriteFileBytes(Dir_ / "old.jww", jwfix::LineDrawing(351, jwfix::Pen(1, 105, 200)));
  ASSERT_TRUE(WriteSettingsFile(U16(Dir_ / "same.set"), TConvSettings{}));
  const ProcessResult Before = Cli({"render", "--width", "594", P("old.jww"), P("before.png")});
  ASSERT_EQ(Before.Exit, 0) << Before.Err;
  EXPECT_EQ(LineColor(Picture("before.png")), QColor(255, 255, 0));
  const ProcessResult After =
      Cli({"render", "--width", "594", "--settings", P("same.set"), P("old.jww"), P("after.png")});
  ASSERT_EQ(After.Exit, 0) << After.Err;
  EXPECT_EQ(LineColor(Picture("after.png")), QColor(192, 192, 0));
}

TEST_F(RenderCommand, Failures) {
  testsupport::WriteFileBytes(Dir_ / "bad.set",
                              {'[', 'J', 'W', 'W', ']', '\n', 'C', '1', '=', '1', '2', '3', '4', '5', '\n'});
  testsupport::WriteFileBytes(Dir_ / "not.jww", {'n', 'o', 't'});
  struct Case {
    const char* What;
    std::vector<std::string> Args;
    int Exit;
    const char* Says = "";
  };
  const Case Cases[] = {
      {"unknown picture type", {"render", P("plan.jww"), P("plan.jpg")}, 1, ".png, .svg or .pdf"},
      {"not a drawing", {"render", P("not.jww"), P("x.png")}, 1},
      {"missing drawing", {"render", P("none.jww"), P("x.png")}, 1, "no such file"},
      {"folder that does not exist", {"render", P("plan.jww"), P("no/x.png")}, 1},
      {"settings that cannot be read", {"render", "--settings", P("none.set"), P("plan.jww"), P("x.png")}, 2},
      {"settings with an invalid value",
       {"render", "--settings", P("bad.set"), P("plan.jww"), P("x.png")},
       2,
       "invalid value C1=12345: colour row 1"},
      {"width out of range", {"render", "--width", "0", P("plan.jww"), P("x.png")}, 105},
  };
  for (const Case& C : Cases) {
    const ProcessResult R = Cli(C.Args);
    EXPECT_EQ(R.Exit, C.Exit) << C.What << ": " << R.Err;
    EXPECT_FALSE(R.Err.empty()) << C.What;
    EXPECT_NE(R.Err.find(C.Says), std::string::npos) << C.What << ": " << R.Err;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"bad.set", "not.jww", "plan.jww"}));
}

// lintorra-cli hands render over to lintorra-render: its options and help
// come from there, and without it render fails, naming what is missing.
TEST_F(RenderCommand, HandedOverToTheRenderer) {
  const ProcessResult Help = Cli({"render", "--help"});
  EXPECT_EQ(Help.Exit, 0) << Help.Err;
  EXPECT_NE(Help.Out.find("Usage: lintorra-cli render [OPTIONS] IN OUT"), std::string::npos) << Help.Out;
  EXPECT_NE(Help.Out.find("--width"), std::string::npos) << Help.Out;

  const fs::path Alone = Scratch_ / "alone" / "lintorra-cli";
  fs::create_directories(Alone.parent_path());
  std::error_code E;
  fs::create_hard_link(LINTORRA_CLI_PATH, Alone, E);
  if (E) fs::copy_file(LINTORRA_CLI_PATH, Alone);
  const ProcessResult R = testsupport::RunProcess({Alone.string(), "render", P("plan.jww"), P("x.png")}, Scratch_);
  EXPECT_EQ(R.Exit, 1) << R.Err;
  EXPECT_NE(R.Err.find("render: cannot start"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("lintorra-render"), std::string::npos) << R.Err;
  EXPECT_FALSE(fs::exists(Dir_ / "x.png"));
}

TEST_F(RenderCommand, OtherSubcommandsNeedNoDisplayEither) {
  const ProcessResult R = Cli({"info", P("plan.jww")});
  EXPECT_EQ(R.Exit, 0) << R.Err;
  EXPECT_NE(R.Out.find("version: 700"), std::string::npos) << R.Out;
}

}  // namespace
