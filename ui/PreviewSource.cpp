/*
 * Draw reuses the document held in TLoaded while a request names the same path, the same
 * before/after choice and, for a converted picture, the same settings; otherwise Load releases it
 * and loads afresh. A file that fails to load or convert keeps a TLoaded with its reason and no
 * renderer, so repeated requests return the reason without loading again.
 */
#include "ui/PreviewSource.h"

#include <QPainter>
#include <algorithm>

#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "display/DrawingRenderer.h"
#include "support/Func_2.h"
#include "ui/QtText.h"

struct TPreviewSource::TLoaded {
  explicit TLoaded(std::u16string ImageFolder) : Loader(std::move(ImageFolder)) {}
  QString Path;
  bool Converted = false;
  TConvSettings Settings;
  TDrawingLoader Loader;
  std::unique_ptr<TDrawingRenderer> Renderer;
  QString Reason;  // set when the file does not show
};

// Example: World 100 by 50 and Size 200 by 200 want a height/width of 1; 0.5 is less, so H becomes
// 100 and the result is 100 by 100 about the same centre.
QRectF WithProportions(const QRectF& World, const QSize& Size) {
  if (Size.isEmpty() || World.isEmpty()) return World;
  const double Want = static_cast<double>(Size.height()) / Size.width();
  double W = World.width(), H = World.height();
  if (H / W < Want) H = W * Want;
  else W = H / Want;
  return {World.center().x() - W / 2, World.center().y() - H / 2, W, H};
}

namespace {

// Why the file does not show, as the load or the conversion in memory says.
QString ReasonOf(const TProblem& P) {
  return P.Kind == TFileProblem::NotDrawing ? Q(kPreviewNotDrawing) : Q(ProblemCaption(P));
}

}  // namespace

TPreviewSource::TPreviewSource(std::u16string ImageFolder) : ImageFolder_(std::move(ImageFolder)) {}

TPreviewSource::~TPreviewSource() { Release(); }

void TPreviewSource::Release() {
  if (!Loaded_) return;
  Loaded_->Renderer.reset();
  Loaded_.reset();
  FolderRemove(ImageFolder_);  // only an empty folder goes
}

bool TPreviewSource::Load(const TPreviewRequest& R, QString& Reason) {
  Release();
  // Without the folder the loader gets an empty folder and the renderer none, so the drawing still
  // loads, only without its bound images.
  const bool Images = FolderCreate(ImageFolder_) || IsFolder(ImageFolder_);
  Loaded_ = std::make_unique<TLoaded>(Images ? ImageFolder_ : std::u16string());
  Loaded_->Path = R.Path;
  Loaded_->Converted = R.Converted;
  Loaded_->Settings = R.Settings;
  TRenderOptions Options;
  if (Images) Options.ImageFolder = ImageFolder_;
  TDrawingLoader& L = Loaded_->Loader;
  TProblem P = L.Load(U(R.Path));
  // A problem in the conversion becomes the reason just as a load problem does.
  if (!P && R.Converted) P = L.Visit([&](auto& D) { return ConvertAsSaved(D, R.Settings); });
  if (P) Reason = ReasonOf(P);
  else Loaded_->Renderer = L.Visit([&](const auto& D) { return std::make_unique<TDrawingRenderer>(D, Options); });
  Loaded_->Reason = Reason;
  return Loaded_->Renderer != nullptr;
}

TPreviewPicture TPreviewSource::Draw(const TPreviewRequest& R, const std::function<bool()>& Stale) {
  TPreviewPicture Out;
  const bool Same = Loaded_ && Loaded_->Path == R.Path && Loaded_->Converted == R.Converted &&
                    (!R.Converted || Loaded_->Settings == R.Settings);
  if (!Same) Load(R, Out.Reason);
  Out.Reason = Loaded_->Reason;
  // Stale is asked once the slow load is done; an empty size returns the reason with no picture.
  if (!Loaded_->Renderer || Stale() || R.Size.isEmpty()) return Out;
  const TDrawingRenderer& Renderer = *Loaded_->Renderer;
  Out.Fit = Renderer.FitRect();
  Out.World = WithProportions(R.World.value_or(Out.Fit), R.Size);
  const QSize Size(std::min(R.Size.width(), kMaxPictureSide), std::min(R.Size.height(), kMaxPictureSide));
  QImage Image(Size, QImage::Format_RGB32);
  if (Image.isNull()) return Out;
  {
    QPainter P(&Image);
    Renderer.Draw(P, QRectF(QPointF(0, 0), Size), Out.World);
  }
  // A picture finished after the request went stale is dropped, leaving Image null.
  if (!Stale()) Out.Image = std::move(Image);
  return Out;
}
