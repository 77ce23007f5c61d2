/*
 * Shows a preview of the selected drawing, before or after conversion, which the user can pan and
 * zoom. Every change of file, mode, settings, size or view calls Request, which bumps a generation
 * counter and queues one picture job on a single-thread pool; the job draws through the shared
 * TPreviewSource, gives up once its generation is stale and posts its result to the pane's thread,
 * where Deliver drops everything but the latest. Between pictures the canvas stretches the last
 * image over the current view, so panning and zooming answer at once.
 */
#include "ui/PreviewPane.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "display/QtScene.h"
#include "ui/FileListView.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"

namespace {

// Two notches up zoom by 1.25 × 1.25, about 1.56; a notch down divides by 1.25.
constexpr double kWheelStep = 1.25;  // per notch of the wheel

QToolButton* ToolButton(const QString& Caption, QWidget* Parent) {
  auto* B = new QToolButton(Parent);
  B->setText(Caption);
  B->setAutoRaise(false);
  return B;
}

}  // namespace

// The drawing itself: the last picture, moved and scaled to the current view
// until the next one arrives.
class TPreviewCanvas : public QWidget {
 public:
  explicit TPreviewCanvas(TPreviewPane* Pane) : QWidget(Pane), Pane_(Pane) {
    setMinimumSize(80, 60);
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    const TPreviewPicture& Shown = Pane_->Picture_;
    if (Shown.Image.isNull()) {
      P.fillRect(rect(), palette().color(QPalette::Base));
      return;
    }
    // The image's corner pixel fills the canvas around the picture, so a moved or shrunk picture
    // sits on its own background colour.
    P.fillRect(rect(), Shown.Image.pixelColor(0, 0));
    // Where the picture's paper lies in the current view.
    const TAffine Map = FitMap(ToBox(Pane_->ViewWorld()), ToBox(QRectF(rect())));
    const QRectF Target = ToQRect(MappedBounds(Map, ToBox(Shown.World)));
    P.setRenderHint(QPainter::SmoothPixmapTransform);
    P.drawImage(Target, Shown.Image);
  }
  void resizeEvent(QResizeEvent*) override {
    // The message label keeps an 8-pixel margin inside the canvas, and a new size needs a new
    // picture drawn at that size.
    Pane_->Message_->setGeometry(rect().adjusted(8, 8, -8, -8));
    Pane_->Request();
  }
  void wheelEvent(QWheelEvent* E) override {
    // angleDelta is in eighths of a degree, 120 for an ordinary notch; finer wheels give
    // fractions, which zoom by fractional powers.
    const double Notches = E->angleDelta().y() / 120.0;
    if (Notches != 0) Pane_->ZoomAt(E->position(), std::pow(kWheelStep, Notches));
    E->accept();
  }
  void mousePressEvent(QMouseEvent* E) override {
    if (E->button() != Qt::LeftButton) return;
    Last_ = E->position();
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    // Only a drag begun with the left button pans.
    if (!Last_) return;
    Pane_->PanBy(E->position() - *Last_);
    Last_ = E->position();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    Last_.reset();
    setCursor(Qt::OpenHandCursor);
  }

 private:
  TPreviewPane* Pane_;
  std::optional<QPointF> Last_;
};

TPreviewPane::TPreviewPane(std::function<TConvSettings()> Settings, const std::u16string& WorkFolder, QWidget* Parent)
    : QWidget(Parent), Settings_(std::move(Settings)), ImageFolder_(WorkFolder + u"preview/") {
  // One thread draws one picture at a time, and clear() can still drop the jobs queued behind it.
  Pool_.setMaxThreadCount(1);
  Source_ = std::make_shared<TPreviewSource>(ImageFolder_);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(2, 2, 2, 2);
  Layout->setSpacing(2);
  auto* Bar = new QHBoxLayout();
  Bar->setSpacing(2);
  BeforeButton = ToolButton(QStringLiteral("変換前"), this);
  AfterButton = ToolButton(QStringLiteral("変換後"), this);
  FitButton = ToolButton(QStringLiteral("全体表示"), this);
  BeforeButton->setCheckable(true);
  AfterButton->setCheckable(true);
  BeforeButton->setChecked(true);
  auto* Group = new QButtonGroup(this);
  Group->addButton(BeforeButton);
  Group->addButton(AfterButton);
  Group->setExclusive(true);
  for (QToolButton* B : {BeforeButton, AfterButton, FitButton}) Bar->addWidget(B);
  Bar->addStretch(1);
  Layout->addLayout(Bar);
  Canvas_ = new TPreviewCanvas(this);
  Layout->addWidget(Canvas_, 1);
  Message_ = new QLabel(Canvas_);
  Message_->setWordWrap(true);
  Message_->setAlignment(Qt::AlignCenter);
  Message_->hide();
  connect(BeforeButton, &QToolButton::clicked, this, [this] { SetConverted(false); });
  connect(AfterButton, &QToolButton::clicked, this, [this] { SetConverted(true); });
  connect(FitButton, &QToolButton::clicked, this, &TPreviewPane::FitToWindow);
}

TPreviewPane::~TPreviewPane() {
  // Bumping the generation makes a running job stale so that it can stop early; waitForDone then
  // makes sure no job still uses the pane while it is destroyed.
  ++Generation_;
  Pool_.clear();
  Pool_.waitForDone();
  Source_.reset();
}

QWidget* TPreviewPane::Canvas() const { return Canvas_; }

void TPreviewPane::ShowFile(const QString& Path) {
  // The same path again keeps the current view and picture.
  if (Path == Path_) return;
  Path_ = Path;
  // A new file starts fitted to the window and blank until its picture arrives.
  View_.reset();
  Picture_ = {};
  Canvas_->update();
  Request();
}

void TPreviewPane::FollowSelection(TFileListView* List, std::function<QString(int Row)> PathOf) {
  connect(List, &QTableWidget::itemSelectionChanged, this, [this, List, PathOf = std::move(PathOf)] {
    int Row = List->currentRow();
    // The current row need not be selected; the first selected row is used then, and a row with an
    // empty caption shows no picture.
    if (Row < 0 || !List->IsRowSelected(Row)) Row = List->FirstSelectedRow();
    if (Row < 0 || List->Caption(Row).isEmpty()) return ShowFile(QString());
    ShowFile(PathOf(Row));
  });
}

void TPreviewPane::SettingsChanged() {
  // Only the converted picture depends on the settings, so the one before conversion is not drawn
  // again.
  if (Converted_) Request();
}

void TPreviewPane::SetConverted(bool Converted) {
  // The buttons are set even when the mode is unchanged, so a call from code keeps them in step.
  BeforeButton->setChecked(!Converted);
  AfterButton->setChecked(Converted);
  if (Converted == Converted_) return;
  Converted_ = Converted;
  Request();
}

void TPreviewPane::FitToWindow() {
  View_.reset();
  Canvas_->update();
  Request();
}

QRectF TPreviewPane::ViewWorld() const {
  const QSize Size = Canvas_->size();
  if (View_) return WithProportions(*View_, Size);
  // Without a zoomed or panned view the picture's Fit rectangle is shown, or its World when Fit is
  // empty, widened to the canvas's proportions.
  return WithProportions(Picture_.Fit.isEmpty() ? Picture_.World : Picture_.Fit, Size);
}

void TPreviewPane::ZoomAt(QPointF CanvasPoint, double Factor) {
  if (Picture_.Image.isNull() || !(Factor > 0)) return;
  const QRectF World = ViewWorld();
  // S is paper units per pixel: a view 200 units wide on a 400-pixel canvas gives 0.5, and paper y
  // is flipped because it grows upward while canvas y grows downward.
  const double S = World.width() / std::max(Canvas_->width(), 1);
  // The paper point under the cursor stays under it.
  const QPointF At(World.left() + CanvasPoint.x() * S, World.bottom() - CanvasPoint.y() * S);
  const double W = World.width() / Factor, H = World.height() / Factor;
  const double Limit = std::max(Picture_.Fit.width(), Picture_.Fit.height());
  // Zooming stops once the width would drop below 1e-5 of the larger side of Fit or exceed 100
  // times it: with a Fit 1000 wide, widths from 0.01 to 100000 are allowed.
  if (W < Limit * 1e-5 || W > Limit * 100) return;
  // Each edge moves toward At by the factor: zooming by 2 with At 40 units from the left edge puts
  // the new left edge 20 units from At, so At stays under the cursor.
  View_ = QRectF(At.x() - (At.x() - World.left()) / Factor, At.y() - (At.y() - World.top()) / Factor, W, H);
  Canvas_->update();
  Request();
}

void TPreviewPane::PanBy(QPointF Pixels) {
  if (Picture_.Image.isNull()) return;
  const QRectF World = ViewWorld();
  const double S = World.width() / std::max(Canvas_->width(), 1);
  // Dragging right moves the view left on the paper, and dragging down moves it up, because paper
  // y grows upward.
  View_ = World.translated(-Pixels.x() * S, Pixels.y() * S);
  Canvas_->update();
  Request();
}

void TPreviewPane::Request() {
  const int Generation = ++Generation_;
  Pool_.clear();  // pictures not yet begun are no longer wanted
  if (Path_.isEmpty()) {
    // With no file nothing is pending, so this generation counts as delivered and any message
    // goes.
    Delivered_ = Generation;
    Message_->hide();
    return;
  }
  TPreviewRequest R;
  R.Path = Path_;
  R.Converted = Converted_;
  if (Converted_) R.Settings = Settings_();
  const qreal Ratio = devicePixelRatioF();
  // The size is in device pixels, so the picture stays sharp on high-density screens.
  R.Size = QSize(static_cast<int>(Canvas_->width() * Ratio), static_cast<int>(Canvas_->height() * Ratio));
  if (View_) R.World = WithProportions(*View_, Canvas_->size());
  // The pane waits for the worker when it goes, so the job may use it.
  Pool_.start([this, Source = Source_, R, Generation] {
    // Stale is checked before drawing and passed to Draw, so a superseded job delivers an empty
    // picture, which Deliver then drops.
    auto Stale = [this, Generation] { return Generation_.load() != Generation; };
    TPreviewPicture Picture = Stale() ? TPreviewPicture{} : Source->Draw(R, Stale);
    // The queued call runs Deliver on the pane's thread, where the widgets may be touched.
    QMetaObject::invokeMethod(
        this, [this, Generation, Picture = std::move(Picture)]() mutable { Deliver(Generation, std::move(Picture)); },
        Qt::QueuedConnection);
  });
}

void TPreviewPane::Deliver(int Generation, TPreviewPicture Picture) {
  if (Generation != Generation_.load()) return;  // a newer request is on its way
  Delivered_ = Generation;
  Picture_ = std::move(Picture);
  // The picture takes the screen's device pixel ratio, matching the device-pixel size it was
  // requested at.
  if (!Picture_.Image.isNull() && Picture_.Image.devicePixelRatio() != devicePixelRatioF())
    Picture_.Image.setDevicePixelRatio(devicePixelRatioF());
  Message_->setText(Picture_.Reason);
  // A non-empty Reason is shown over the canvas; an empty one hides the label.
  Message_->setVisible(!Picture_.Reason.isEmpty());
  Canvas_->update();
  emit PictureShown();
}
