// lintorra-cli render: a drawing or figure as a PNG picture, an SVG drawing
// or a PDF page, as it is or as a conversion with the given settings would
// write it (converted and saved in memory; nothing but the picture is
// written).
#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/SettingsInput.h"
#include "cli/WorkFolder.h"
#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "display/DrawingRenderer.h"
#include "documents/ByteStream.h"
#include "export/DrawingExport.h"
#include "support/Func_2.h"

namespace {

constexpr int kExitFailed = 1;  // the drawing did not load or the picture could not be written

struct RenderOptions {
  int Width = 2000;
  std::optional<std::string> Colors;
  std::optional<std::string> Settings;
  std::optional<std::string> Mode;
  bool TemporaryPoints = false, AuxiliaryLines = false;
  std::string Input, Output;
};

int Fail(const std::string& Text) {
  std::cerr << "lintorra-cli: " << Text << "\n";
  return kExitFailed;
}

// Qt's notes about its environment (a missing runtime folder and the like)
// are no concern of a command's user; its errors still are.
void QuietQtNotes(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
  if (Type == QtCriticalMsg || Type == QtFatalMsg) std::cerr << Text.toStdString() << "\n";
}

// Fonts and painting need a GUI application; rendering needs no display.
// Without a runtime folder of the session Qt would make one in the temporary
// folder and leave it there: the private working folder serves instead.
std::unique_ptr<QGuiApplication> StartGui(const TempWorkFolder& Work) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && Work.Ok())
    qputenv("XDG_RUNTIME_DIR", QString::fromStdU16String(Work.Path()).chopped(1).toLocal8Bit());
  qInstallMessageHandler(QuietQtNotes);
  static int Argc = 1;
  static char Name[] = "lintorra-cli";
  static char* Argv[] = {Name, nullptr};
  return std::make_unique<QGuiApplication>(Argc, Argv);
}

TColorScheme SchemeOf(const std::optional<std::string>& Colors, TExportFormat Format) {
  if (!Colors) return Format == TExportFormat::Pdf ? TColorScheme::Print : TColorScheme::Screen;
  if (*Colors == "print") return TColorScheme::Print;
  if (*Colors == "black") return TColorScheme::Black;
  return TColorScheme::Screen;
}

QByteArray Picture(const TDrawingRenderer& R, TExportFormat Format, int Width, const QString& Title) {
  switch (Format) {
    case TExportFormat::Png: return PngBytes(R, Width);
    case TExportFormat::Svg: return SvgBytes(R, Width, Title);
    case TExportFormat::Pdf: return PdfBytes(R, Title);
  }
  return {};
}

// A PNG keeps the drawing's proportions within kMaxPictureSide a side, so
// a tall figure comes out narrower than asked.
void WarnIfNarrower(QSize Written, const RenderOptions& O) {
  if (Written.width() == O.Width) return;
  std::cerr << "lintorra-cli: warning: " << O.Output << " is " << Written.width() << "x" << Written.height()
            << " pixels, narrower than --width " << O.Width << ": no side of a PNG exceeds " << kMaxPictureSide
            << " pixels\n";
}

template <class TDoc>
int RenderDocument(TDoc& Doc, const RenderOptions& O, const std::optional<TConvSettings>& Settings,
                   TExportFormat Format, const std::u16string& ImageFolder) {
  const std::u16string In = FromNativeName(O.Input);
  if (Settings) {
    const TProblem P = ConvertAsSaved(Doc, *Settings);
    if (P.Kind == TFileProblem::Refused) {
      std::cerr << TerminalText(kMsgNoCombination) << "\n";
      return kExitFailed;
    }
    if (P) return Fail(O.Input + ": the converted drawing " + ProblemText(P));
  }
  TRenderOptions Look;
  Look.Colors = SchemeOf(O.Colors, Format);
  // A page prints at the printer's widths; pictures follow the colours.
  Look.PrinterWidths = Format == TExportFormat::Pdf || Look.Colors != TColorScheme::Screen;
  Look.ShowTemporaryPoints = O.TemporaryPoints;
  Look.ShowAuxiliaryLines = O.AuxiliaryLines;
  Look.ImageFolder = ImageFolder;
  const TDrawingRenderer Renderer(Doc, Look);
  const QString Title = QString::fromStdU16String(FileNameOnly(In));
  const QByteArray Bytes = Picture(Renderer, Format, O.Width, Title);
  if (Bytes.isEmpty()) return Fail(O.Output + ": the picture could not be made");
  if (Format == TExportFormat::Png) WarnIfNarrower(PictureSize(Renderer.FitRect(), O.Width), O);
  const bool Written = WriteFileReplacing(FromNativeName(O.Output), [&](ByteSink& Sink) {
    return Sink.Put(reinterpret_cast<const std::uint8_t*>(Bytes.constData()), static_cast<std::size_t>(Bytes.size()));
  });
  return Written ? 0 : Fail(O.Output + ": cannot be written");
}

int RunRender(const RenderOptions& O) {
  const std::optional<TExportFormat> Format = ExportFormatOf(FromNativeName(O.Output));
  if (!Format) return Fail(O.Output + ": the picture must end in .png, .svg or .pdf");
  std::optional<TConvSettings> Settings;
  if (O.Settings) {
    Settings = ReadSettings(*O.Settings, O.Mode);
    if (!Settings) return kExitBadSettings;
  }
  const std::u16string In = FromNativeName(O.Input);
  if (!IsFile(In)) return Fail(O.Input + ": no such file");
  TempWorkFolder Work;
  const auto Gui = StartGui(Work);
  const std::u16string ImageFolder = Work.Ok() ? Work.Path() : std::u16string();
  TDrawingLoader Loader(ImageFolder);
  if (const TProblem P = Loader.Load(In)) return Fail(O.Input + ": " + ProblemText(P));
  return Loader.Visit([&](auto& Doc) { return RenderDocument(Doc, O, Settings, *Format, ImageFolder); });
}

}  // namespace

void AddRenderCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<RenderOptions>();
  CLI::App* Cmd = App.add_subcommand("render", kRenderDescription);
  Cmd->add_option("--width", O->Width,
                  "Width of a PNG or SVG picture in pixels (default 2000); no side of a PNG exceeds " +
                      std::to_string(kMaxPictureSide) + " pixels, so a tall one comes out narrower, with a warning")
      ->check(CLI::Range(1, kMaxPictureSide));
  Cmd->add_option("--colors", O->Colors,
                  "Colours: the file's screen colours, its printer colours, or black on white (default: screen; "
                  "print for PDF)")
      ->check(CLI::IsMember({"screen", "print", "black"}));
  CLI::Option* Settings =
      Cmd->add_option("--settings", O->Settings, "Settings file (*.set) or INI file (*.ini) to convert with first");
  Cmd->add_option("--mode", O->Mode, "Conversion mode (default: the one the settings store)")
      ->check(CLI::IsMember({"individual", "combination"}))
      ->needs(Settings);
  Cmd->add_flag("--temporary-points", O->TemporaryPoints, "Also draw temporary points");
  Cmd->add_flag("--auxiliary-lines", O->AuxiliaryLines, "Also draw auxiliary lines (line type 9)");
  Cmd->add_option("IN", O->Input, "The JWW or JWS file")->required();
  Cmd->add_option("OUT", O->Output, "The picture to write: .png, .svg or .pdf")->required();
  Cmd->callback([O, &ExitCode] { ExitCode = RunRender(*O); });
}
