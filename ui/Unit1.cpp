#include "ui/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "conversion/DrawingLoad.h"
#include "conversion/TreeRun.h"
#include "documents/FileInfo.h"
#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "documents/jwctype.h"
#include "documents/jwwtype.h"
#include "packaging/Version.h"
#include "support/Func_2.h"
#include "support/fOpen.h"
#include "ui/ConvertRun.h"
#include "ui/DryRunWindow.h"
#include "ui/FileListOrder.h"
#include "ui/FileListView.h"
#include "ui/PenCensusWindow.h"
#include "ui/PreviewPane.h"
#include "ui/Prompts.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"
#include "ui/Unit3.h"
#include "ui/plExplorerFolderTree.h"

namespace {

QString ModeText(std::int32_t Mode) {
  TConvSettings S;
  S.ConvMode = Mode;
  return Q(ModeCaption(S));
}

constexpr int kTimerInterval = 200;
// How long the list waits after a change in its folder, so that a copy of
// many files refreshes it once.
constexpr int kRefreshDelay = 300;
const QString kLabel1Prefix = QStringLiteral("参照フォルダ：");
const QString kStatusSearching = QStringLiteral("ファイル検索中です");
const QString kMsgNoSource = QStringLiteral("参照フォルダを指定して下さい。");
const QString kMsgSourceMissing = QStringLiteral("参照フォルダが存在しません。");
const QString kMsgTreesOverlap =
    QStringLiteral("サブフォルダを含むときは、保存先フォルダと参照フォルダの一方を他方の中にしないで下さい。");

// Room the window keeps for the folder tree at its smallest.
constexpr int kPanel1MinWidth = 100;
// The list keeps its header and a few rows at the window's smallest.
constexpr int kListMinHeight = 84;
constexpr int kFirstStartPanel1Width = 200;
constexpr int kFirstStartHeight = 520;

struct TFileFilter {
  const char16_t* Text;
  const char16_t* Pattern;
};
const TFileFilter kFileFilters[] = {
    {u"ALL Files (*.*)", u"*"},
    {u"Jw_cad ファイル (*.jw?)", u"*.jw?"},
    {u"Jw_cad 図面ファイル (*.jww)", u"*.jww"},
    {u"Jw_cad 図形ファイル (*.jws)", u"*.jws"},
    {u"JW_CAD 図面ファイル (*.jwc)", u"*.jwc"},
    {u"JW_CAD 図形ファイル (*.jwk)", u"*.jwk"},
};

// The item "Jw_cad ファイル (*.jw?)".
constexpr int kJwFilesFilter = 1;

// The search pattern of a filter item; "*" when none is selected.
std::u16string PatternOf(int ItemIndex) {
  const int Count = static_cast<int>(std::size(kFileFilters));
  return (ItemIndex >= 0 && ItemIndex < Count) ? kFileFilters[ItemIndex].Pattern : u"*";
}

// The column after those the INI file sizes.
constexpr int kFolderColumn = kFileListColumns;

const char16_t* const kColumnHeaders[kFileListColumns] = {u"ファイル名", u"種類",   u"図面メモ",
                                                          u"更新日時",   u"サイズ", u"Ver."};
// Typical entries the columns are first made wide enough for.
const char16_t* const kTypicalCells[kFileListColumns] = {u"平面図-A01-1F.jww",   u".jww",     u"平面図1階倉庫改修計画",
                                                         u"2024/12/31 23:59:59", u"12345678", u"DOS"};

// Positions and widths read from the INI file, kept where the toolkit's
// geometry arithmetic cannot overflow.
constexpr int kMaxCoordinate = 1 << 16;
int Coordinate(std::int32_t V) { return std::clamp(V, -kMaxCoordinate, kMaxCoordinate); }
int Extent(std::int32_t V) { return std::clamp(V, 0, kMaxCoordinate); }

// A button of at least the design width, wider when its caption needs it in
// the font in use.
QPushButton* ButtonAt(QWidget* Parent, const QString& Caption, int Left, int Top, int Width, int Height) {
  auto* Button = new QPushButton(Caption, Parent);
  Button->setGeometry(Left, Top, std::max(Width, Button->sizeHint().width()), Height);
  return Button;
}

int RightEdge(std::initializer_list<const QWidget*> Widgets) {
  int Right = 0;
  for (const QWidget* W : Widgets) Right = std::max(Right, W->geometry().x() + W->geometry().width());
  return Right;
}

QLabel* LabelAt(QWidget* Parent, const QString& Caption, int Left, int Top) {
  auto* Label = new QLabel(Caption, Parent);
  Label->move(Left, Top);
  Label->adjustSize();
  return Label;
}

}  // namespace

TForm1::TForm1(const TAppPaths& Paths, QWidget* Parent) : QMainWindow(Parent), Paths_(Paths) {
  setFont(FormFont());
  resize(773, 375);
  BuildControls();
  ShowMode();  // the title
  FormCreate();
  Form3 = new TForm3(Settings_, this);
}

TForm1::~TForm1() {
  if (TConvertRun* Run = std::exchange(Run_, nullptr)) {
    disconnect(Run, nullptr, this, nullptr);
    delete Run;  // stops the run and waits for it
  }
  FormDestroy();
}

void TForm1::BuildControls() {
  auto* Client = new QWidget(this);
  auto* Layout = new QVBoxLayout(Client);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  setCentralWidget(Client);

  Label1 = new QLabel(kLabel1Prefix, Client);
  Label1->setFixedHeight(16);
  Label1->setAutoFillBackground(true);
  QPalette White = Label1->palette();
  White.setColor(QPalette::Window, Qt::white);
  Label1->setPalette(White);
  Layout->addWidget(Label1);

  Splitter1 = new QSplitter(Qt::Horizontal, Client);
  Splitter1->setChildrenCollapsible(false);
  Panel1 = new QWidget(Splitter1);
  auto* Panel1Layout = new QVBoxLayout(Panel1);
  Panel1Layout->setContentsMargins(0, 0, 0, 0);
  Panel2 = new QWidget(Splitter1);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({233, 540});
  Layout->addWidget(Splitter1, 1);

  auto* Panel2Layout = new QVBoxLayout(Panel2);
  Panel2Layout->setContentsMargins(0, 0, 0, 0);
  Panel2Layout->setSpacing(0);
  Panel3 = new QWidget(Panel2);
  Panel3->setFixedHeight(80);
  Panel2Layout->addWidget(Panel3);
  BuildCommandArea();
  // The splitter never squeezes the command area, so every button stays
  // inside the window.
  Panel1->setMinimumWidth(kPanel1MinWidth);
  Panel2->setMinimumWidth(Panel3->minimumWidth());

  ListView1 = new TFileListView(Panel2);
  ListView1->setColumnCount(kFileListColumns + 1);
  // The folder below the source, shown while the list takes the subfolders.
  ListView1->setHorizontalHeaderItem(kFolderColumn, new QTableWidgetItem(QStringLiteral("フォルダ")));
  ListView1->setColumnWidth(kFolderColumn, 120);
  ListView1->setColumnHidden(kFolderColumn, true);
  // Shown beside the file name; the INI file's columns keep their numbers.
  ListView1->horizontalHeader()->moveSection(kFolderColumn, 1);
  for (int Column = 0; Column < kFileListColumns; ++Column) {
    auto* Header = new QTableWidgetItem(Q(kColumnHeaders[Column]));
    const Qt::Alignment Side = Column == kSizeColumn ? Qt::AlignRight : Qt::AlignLeft;
    Header->setTextAlignment(Side | Qt::AlignVCenter);
    ListView1->setHorizontalHeaderItem(Column, Header);
    ListView1->setColumnWidth(Column, 80);
  }
  ListView1->horizontalHeader()->setSortIndicatorShown(true);
  ListView1->setMinimumHeight(kListMinHeight);
  ListView1->SetCompare(
      [this](const QTableWidgetItem& A, const QTableWidgetItem& B) { return ListView1Compare(A, B); });
  connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm1::ListView1ColumnClick);
  connect(ListView1, &TFileListView::DoubleClicked, this, &TForm1::ListView1DblClick);
  Splitter2 = new QSplitter(Qt::Horizontal, Panel2);
  Splitter2->setChildrenCollapsible(false);
  Splitter2->addWidget(ListView1);
  PreviewPane1 = new TPreviewPane([this] { return Settings_; }, Paths_.WorkFolder, Splitter2);
  PreviewPane1->FollowSelection(ListView1, [this](int Row) { return Q(RowPath(Row)); });
  Splitter2->addWidget(PreviewPane1);
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({1000, 1000});  // halves, whatever the width
  Panel2Layout->addWidget(Splitter2, 1);

  StatusBar1 = new QStatusBar(this);
  setStatusBar(StatusBar1);
  BuildProgressArea();

  Timer1 = new QTimer(this);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Watcher_ = new QFileSystemWatcher(this);
  RefreshTimer_ = new QTimer(this);
  RefreshTimer_->setSingleShot(true);
  RefreshTimer_->setInterval(kRefreshDelay);
  connect(Watcher_, &QFileSystemWatcher::directoryChanged, RefreshTimer_, qOverload<>(&QTimer::start));
  connect(RefreshTimer_, &QTimer::timeout, this, &TForm1::FileListRefresh);
  connect(new QShortcut(QKeySequence::Refresh, this), &QShortcut::activated, this, &TForm1::FileListRefresh);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &TForm1::ShowGuide);
  setAcceptDrops(true);
  setMinimumSize(minimumSizeHint());
}

// Beside the status text while a run goes on: the count, the bar and the
// button that stops the run.
void TForm1::BuildProgressArea() {
  LabelProgress = new QLabel(StatusBar1);
  ProgressBar1 = new QProgressBar(StatusBar1);
  ProgressBar1->setFixedWidth(160);
  ProgressBar1->setTextVisible(false);
  ButtonStop = new QToolButton(StatusBar1);
  ButtonStop->setText(QStringLiteral("中止"));
  ButtonStop->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(ButtonStop, &QToolButton::clicked, this, &TForm1::ButtonStopClick);
  for (QWidget* W :
       {static_cast<QWidget*>(LabelProgress), static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(ButtonStop)}) {
    StatusBar1->addPermanentWidget(W);
    W->hide();
  }
  ButtonHelp = new QToolButton(StatusBar1);
  ButtonHelp->setText(QStringLiteral("使い方"));
  ButtonHelp->setToolTip(QStringLiteral("使い方の説明を開きます（F1）"));
  ButtonHelp->setAutoRaise(true);
  connect(ButtonHelp, &QToolButton::clicked, this, &TForm1::ShowGuide);
  StatusBar1->addPermanentWidget(ButtonHelp);
  // The design height, or what the stop button needs in the font in use.
  StatusBar1->setFixedHeight(std::max(19, ButtonStop->sizeHint().height() + 2));
}

// The design placements, moved right where a text needs more room in the
// font in use, so that nothing overlaps.
void TForm1::BuildCommandArea() {
  Label2 = LabelAt(Panel3, QStringLiteral("ファイルの種類："), 5, 5);
  ComboBox1 = new QComboBox(Panel3);
  const int FilterLeft = std::max(107, RightEdge({Label2}) + 2);
  ComboBox1->setGeometry(FilterLeft, 2, std::max(305 - FilterLeft, 150), 24);
  for (const TFileFilter& Filter : kFileFilters) ComboBox1->addItem(Q(Filter.Text));
  connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Select);

  Button1 = ButtonAt(Panel3, QStringLiteral("保存先フォルダ"), 2, 27, 105, 25);
  connect(Button1, &QPushButton::clicked, this, &TForm1::BrowseForFolder1Execute);
  CheckSubfolders = new QCheckBox(QStringLiteral("サブフォルダを含む"), Panel3);
  CheckSubfolders->adjustSize();
  CheckSubfolders->move(RightEdge({Button1}) + 8, 27 + (25 - CheckSubfolders->height()) / 2);
  CheckSubfolders->setToolTip(
      QStringLiteral("参照フォルダのサブフォルダのファイルも一覧に出し、保存先の同じサブフォルダへ変換します"));
  connect(CheckSubfolders, &QCheckBox::clicked, this, [this] { FileListMake(PreFolder_); });
  // The destination can be typed or pasted, with folders completed; the run
  // offers to make one that does not exist.
  Edit1 = new QLineEdit(Panel3);
  Edit1->setGeometry(2, 52, RightEdge({ComboBox1}) - 2, 24);
  auto* Folders = new QFileSystemModel(Edit1);
  Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  Folders->setRootPath(QString());
  Edit1->setCompleter(new QCompleter(Folders, Edit1));
  Edit1->setToolTip(QStringLiteral("変換後のファイルを保存するフォルダ（入力もできます）"));

  const int SettingsLeft = RightEdge({ComboBox1, Edit1}) + 6;
  Button2 = ButtonAt(Panel3, QStringLiteral("変換設定(&S)"), SettingsLeft, 2, 106, 36);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  Label3 = LabelAt(Panel3, QStringLiteral("※変換対象は"), SettingsLeft + 1, 40);
  Label4 = LabelAt(Panel3, QStringLiteral("JWW/JWSのみ"), SettingsLeft + 17, 60);

  // Drawn like the read-only field: a value to read, not a button.
  LabelMode = new QLabel(Panel3);
  LabelMode->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  LabelMode->setAlignment(Qt::AlignCenter);
  LabelMode->setAutoFillBackground(true);
  QPalette Field = LabelMode->palette();
  Field.setColor(QPalette::Window, Field.color(QPalette::Base));
  LabelMode->setPalette(Field);
  const int ModeLeft = RightEdge({Button2, Label3, Label4}) + 6;
  // Below the mode, the looks before converting: the pens in use and what a
  // run would change. The column is as wide as its widest caption needs.
  ButtonPens = ButtonAt(Panel3, QStringLiteral("使用ペン一覧"), ModeLeft, 27, 0, 24);
  connect(ButtonPens, &QPushButton::clicked, this, &TForm1::ButtonPensClick);
  ButtonDryRun = ButtonAt(Panel3, QStringLiteral("変換内容の確認"), ModeLeft, 52, 0, 24);
  connect(ButtonDryRun, &QPushButton::clicked, this, &TForm1::ButtonDryRunClick);
  const QFontMetrics Metrics(LabelMode->font());
  const int ModeWidth = std::max({Metrics.horizontalAdvance(ModeText(kModeIndividual)) + 16,
                                  Metrics.horizontalAdvance(ModeText(kModeCombination)) + 16, ButtonPens->width(),
                                  ButtonDryRun->width()});
  LabelMode->setGeometry(ModeLeft, 2, ModeWidth, 23);
  for (QPushButton* B : {ButtonPens, ButtonDryRun}) B->resize(ModeWidth, 24);

  const int RunLeft = RightEdge({LabelMode}) + 6;
  ButtonT = ButtonAt(Panel3, QStringLiteral("変換 (&T)"), RunLeft, 2, 106, 46);
  connect(ButtonT, &QPushButton::clicked, this, &TForm1::ButtonTClick);
  ButtonX = ButtonAt(Panel3, QStringLiteral("終了 (&X)"), RunLeft, 51, ButtonT->width(), 25);
  connect(ButtonX, &QPushButton::clicked, this, &TForm1::ButtonXClick);
  Panel3->setMinimumWidth(RightEdge({ButtonT, ButtonX}) + 2);

  ComboBox1->setToolTip(QStringLiteral("一覧に出すファイルの種類"));
  Button1->setToolTip(QStringLiteral("変換後のファイルを保存するフォルダを選びます"));
  Button2->setToolTip(QStringLiteral("線色・線種・線幅の変換表と変換の指定を編集します"));
  ButtonPens->setToolTip(QStringLiteral("選択したファイルの線色・線種・線幅を数えます"));
  ButtonDryRun->setToolTip(QStringLiteral("選択したファイルを変換したときの内容を、何も書き込まずに調べます"));
  ButtonT->setToolTip(QStringLiteral("選択したファイルを変換して保存先フォルダに保存します"));
  ButtonX->setToolTip(QStringLiteral("Lintorra を終了します"));
}

// ---- Start-up and shutdown ----

void TForm1::FormCreate() {
  if (!plExplorerFolderTree1) {
    plExplorerFolderTree1 = new TplExplorerFolderTree(Panel1);
    Panel1->layout()->addWidget(plExplorerFolderTree1);
  }
  plExplorerFolderTree1->SetRootFolder(QString());
  plExplorerFolderTree1->SetSelectFolder(QString());

  // The tree belongs to Panel1, which comes before Panel2.
  setTabOrder(plExplorerFolderTree1->View(), ComboBox1);
  setTabOrder(ComboBox1, Button1);
  setTabOrder(Button1, ButtonPens);
  setTabOrder(ButtonPens, ButtonDryRun);
  setTabOrder(ButtonDryRun, ButtonT);
  setTabOrder(ButtonT, ButtonX);
  setTabOrder(ButtonX, Button2);
  setTabOrder(Button2, ListView1);
}

void TForm1::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (Shown_) return;
  Shown_ = true;
  FormShow();
}

void TForm1::FormShow() {
  FolderCreate(Paths_.WorkFolder);  // a failure only keeps bound images from being extracted
  const bool FirstStart = !IsFile(Paths_.IniFileName);
  std::vector<TSettingsKeyFault> IniFaults;
  ApplyIni(LoadIni(Paths_.IniFileName, &IniFaults));
  if (FirstStart) {
    FirstStartLayout();
    // The list starts with the drafting program's files; every file is one
    // choice away.
    ComboBox1->setCurrentIndex(kJwFilesFilter);
  }
  ShowMode();
  DocumentsCreate();
  // Without a source yet the tree shows the home folder.
  plExplorerFolderTree1->SetSelectFolder(PreFolder_.empty() ? QDir::homePath() : Q(PreFolder_));
  Sort1_ = -1;
  Sort2_ = 0;
  Label1->setText(kLabel1Prefix + Q(PreFolder_));
  FileListMake(PreFolder_);
  // The file is read as it stands; a value the conversion cannot use is
  // named rather than silently taken.
  if (!IniFaults.empty()) {
    QString Note = QStringLiteral("INIファイルに使えない値があります") + Q(IniFaults.front().Caption());
    if (IniFaults.size() > 1) Note += QStringLiteral("（ほか %1 件）").arg(IniFaults.size() - 1);
    SetStatus(Note);
  }
  StartTimer();
}

void TForm1::FitOnScreen(const QRect& Wanted) {
  // The screen the window would open on, else the main one; its area
  // without the desktop's panels.
  const QScreen* On = QGuiApplication::screenAt(Wanted.topLeft());
  const QRect Area = (On ? On : QGuiApplication::primaryScreen())->availableGeometry();
  const QSize Least = minimumSize();
  // The window's frame takes its part of the area too.
  const QSize Frame = frameGeometry().size() - size();
  const QSize Room = Area.size() - Frame;
  const QSize Size(std::clamp(Wanted.width(), Least.width(), std::max(Room.width(), Least.width())),
                   std::clamp(Wanted.height(), Least.height(), std::max(Room.height(), Least.height())));
  // Moved as little as needed to lie on it.
  const int Left =
      std::clamp(Wanted.left(), Area.left(), std::max(Area.left(), Area.right() + 1 - Size.width() - Frame.width()));
  const int Top =
      std::clamp(Wanted.top(), Area.top(), std::max(Area.top(), Area.bottom() + 1 - Size.height() - Frame.height()));
  move(Left, Top);
  resize(Size);
}

void TForm1::ApplyIni(const TIniState& Ini) {
  // A hand-edited file cannot ask for a window larger than the desktop or
  // for coordinates that overflow the toolkit's arithmetic.
  // Nor one too small for its buttons.
  FitOnScreen(QRect(Coordinate(Ini.Form1Left), Coordinate(Ini.Form1Top), Ini.Form1Width, Ini.Form1Height));
  Form3->move(Coordinate(Ini.Form3Left), Coordinate(Ini.Form3Top));
  Splitter1->setSizes({Extent(Ini.Panel1Width), std::max(width() - Extent(Ini.Panel1Width), 1)});
  for (int Column = 0; Column < kFileListColumns; ++Column)
    ListView1->setColumnWidth(Column, Extent(Ini.ColumnWidths[Column]));
  PreFolder_ = Ini.preFolder;
  Edit1->setText(Q(Ini.DestFolder));
  ComboBox1->setCurrentIndex(Ini.FileTypeIndex);
  CheckSubfolders->setChecked(Ini.Subfolders);
  Settings_ = Ini.Settings;
}

void TForm1::FirstStartLayout() {
  const QFontMetrics Cells(ListView1->font());
  const QHeaderView* Header = ListView1->horizontalHeader();
  const QFontMetrics Headers(Header->font());
  // A header keeps room for its sort indicator.
  const int Indicator = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header) +
                        style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, Header);
  int ColumnsWidth = 0;
  for (int Column = 0; Column < kFileListColumns; ++Column) {
    const int Width = std::max(Headers.horizontalAdvance(Q(kColumnHeaders[Column])) + Indicator,
                               Cells.horizontalAdvance(Q(kTypicalCells[Column]))) +
                      12;
    ListView1->setColumnWidth(Column, Width);
    ColumnsWidth += Width;
  }
  const int ListWidth =
      ColumnsWidth + 2 * ListView1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
  // The preview beside the list starts as wide as the list.
  const int Panel2Width = std::max(Panel2->minimumWidth(), 2 * ListWidth + Splitter2->handleWidth());
  const int Width = kFirstStartPanel1Width + Splitter1->handleWidth() + Panel2Width;
  FitOnScreen(QRect(pos(), QSize(Width, kFirstStartHeight)));
  Splitter1->setSizes({kFirstStartPanel1Width, std::max(width() - kFirstStartPanel1Width, 1)});
  Splitter2->setSizes({ListWidth, ListWidth});
}

void TForm1::ShowMode() {
  LabelMode->setText(Q(ModeCaption(Settings_)));
  // The settings file the settings came from: its name in the title, in
  // full in the tooltip.
  QString Title = QStringLiteral("Lintorra Ver.") + QLatin1String(kLintorraVersion);
  QString Tip = QStringLiteral("変換設定で選ばれている変換");
  if (!Settings_.SetFileName.empty()) {
    Title += QStringLiteral(" － 設定ファイル：") + QFileInfo(Q(Settings_.SetFileName)).fileName();
    Tip += QStringLiteral("\n設定ファイル：") + Q(Settings_.SetFileName);
  }
  setWindowTitle(Title);
  LabelMode->setToolTip(Tip);
}

TIniState TForm1::CaptureIni() const {
  TIniState Ini;
  Ini.Form1Left = pos().x();
  Ini.Form1Top = pos().y();
  Ini.Form1Width = width();
  Ini.Form1Height = height();
  Ini.Form3Left = Form3->pos().x();
  Ini.Form3Top = Form3->pos().y();
  Ini.Panel1Width = Splitter1->sizes().value(0);
  for (int Column = 0; Column < kFileListColumns; ++Column) Ini.ColumnWidths[Column] = ListView1->columnWidth(Column);
  Ini.preFolder = PreFolder_;
  Ini.DestFolder = U(Edit1->text());
  Ini.FileTypeIndex = ComboBox1->currentIndex();
  Ini.Subfolders = CheckSubfolders->isChecked();
  Ini.Settings = Settings_;
  return Ini;
}

void TForm1::DocumentsCreate() {
  JwcTypeInit();
  JwwTypeInit();
  Jww_ = std::make_unique<TJwwData>();
  Jws_ = std::make_unique<TJwsData>();
  Jwc_ = std::make_unique<TJwcData>();
  Jwk_ = std::make_unique<TJwkData>();
  RunLoader_ = std::make_unique<TDrawingLoader>(Paths_.WorkFolder);
}

void TForm1::DocumentsFree() {
  RunLoader_.reset();
  Jwk_.reset();
  Jwc_.reset();
  Jws_.reset();
  Jww_.reset();
}

void TForm1::closeEvent(QCloseEvent* Event) {
  // During a run the window closes only once the run has stopped.
  if (Run_) {
    Event->ignore();
    if (CloseAfterRun_) return;
    if (Prompts().Ask(this, QStringLiteral("ファイルを変換中です。変換を中止して終了しますか？"))) {
      CloseAfterRun_ = true;
      Run_->RequestStop();
    }
    return;
  }
  if (!Closed_) {
    Closed_ = true;
    FormClose();
  }
  QMainWindow::closeEvent(Event);
}

void TForm1::FormClose() {
  StopTimer();
  if (Jww_) DocumentsFree();
  FolderRemove(Paths_.WorkFolder);  // only an empty folder goes
  SaveIni(Paths_.IniFileName, CaptureIni());
}

void TForm1::FormDestroy() {
  delete plExplorerFolderTree1;
  plExplorerFolderTree1 = nullptr;
}

// ---- Timer, dialogs, buttons ----

void TForm1::StartTimer() {
  Timer1->setInterval(kTimerInterval);
  Timer1->start();
}

void TForm1::StopTimer() { Timer1->stop(); }

void TForm1::Timer1Timer() {
  StopTimer();
  const std::u16string Folder = U(plExplorerFolderTree1->SelectFolder());
  if (Folder != PreFolder_ && !Folder.empty()) {
    Label1->setText(kLabel1Prefix + Q(Folder));
    FileListMake(Folder);
    PreFolder_ = Folder;
  }
  StartTimer();
}

void TForm1::Button2Click() {
  StopTimer();
  plExplorerFolderTree1->IdleStop();
  Form3->exec();
  ShowMode();
  PreviewPane1->SettingsChanged();
  plExplorerFolderTree1->IdleRestart();
  StartTimer();
}

void TForm1::ButtonXClick() { close(); }

// The chooser opens at the destination, else at the source, else at home.
void TForm1::BrowseForFolder1Execute() {
  const QString Start = IsFolder(U(Edit1->text())) ? Edit1->text() : Q(PreFolder_);
  const QString Folder = Prompts().ChooseFolder(
      this, QStringLiteral("変換後のファイルを保存するフォルダを指定して下さい"), ExistingFolderOrHome(Start));
  if (!Folder.isEmpty()) BrowseForFolder1Accept(Folder);
}

void TForm1::BrowseForFolder1Accept(const QString& Folder) { Edit1->setText(Folder); }

// The rows in list order, gathered by folder in the order the list found
// the folders (that of a tree run).
TRunInputs TForm1::RunInputs() const {
  TRunInputs Inputs{Settings_, PreFolder_, U(Edit1->text()), {}};
  std::map<std::u16string, std::size_t> FolderIndex;
  for (const std::u16string& Relative : ListedFolders_) {
    FolderIndex.emplace(Relative, Inputs.Folders.size());
    Inputs.Folders.push_back({Relative, {}});
  }
  if (Inputs.Folders.empty()) Inputs.Folders.push_back({});
  for (int Row = 0; Row < ListView1->rowCount(); ++Row) {
    const auto Folder = FolderIndex.find(RowFolder(Row));
    Inputs.Folders[Folder == FolderIndex.end() ? 0 : Folder->second].Entries.push_back(
        {U(ListView1->Caption(Row)), ListView1->IsRowSelected(Row)});
  }
  return Inputs;
}

std::u16string TForm1::RowFolder(int Row) const {
  const QTableWidgetItem* Item = ListView1->item(Row, kFolderColumn);
  return Item ? U(Item->text()) : std::u16string();
}

std::u16string TForm1::RowPath(int Row) const {
  return PathJoin(FolderOf(PreFolder_, RowFolder(Row)), U(ListView1->Caption(Row)));
}

void TForm1::OfferToCreateDestination() {
  const QString Folder = Edit1->text();
  const std::u16string Path = U(Folder);
  if (Folder.isEmpty() || FileMayExist(Path) || IsFolder(Path)) return;
  if (Prompts().Ask(this, QStringLiteral("保存先フォルダ「%1」はありません。作成しますか？").arg(Folder)))
    FolderCreate(Path);
}

void TForm1::ButtonTClick() {
  if (Run_) return;
  OfferToCreateDestination();
  // A tree converted into itself would convert its own output.
  if (CheckSubfolders->isChecked() && TreesOverlap(PreFolder_, U(Edit1->text()))) {
    Prompts().Message(this, TMessageIcon::None, kMsgTreesOverlap);
    SetStatus(kMsgTreesOverlap);
    return;
  }
  TRunInputs Inputs = RunInputs();
  StopTimer();
  Run_ = new TConvertRun(std::move(Inputs), *RunLoader_, *this, this);
  connect(Run_, &TConvertRun::Finished, this, &TForm1::RunFinished, Qt::QueuedConnection);
  SetRunning(true);
  Run_->Start();
}

// Both windows work on documents of their own, so they may look while a run
// converts.
void TForm1::ButtonPensClick() {
  const TRunInputs Inputs = RunInputs();
  if (!PensWindow_) PensWindow_ = new TPenCensusWindow(this);
  PensWindow_->Start(Inputs.SelectedPaths(), Inputs.Settings);
  PensWindow_->show();
  PensWindow_->raise();
}

void TForm1::ButtonDryRunClick() {
  if (!DryRunWindow_) DryRunWindow_ = new TDryRunWindow(this);
  DryRunWindow_->Start(RunInputs());
  DryRunWindow_->show();
  DryRunWindow_->raise();
}

void TForm1::ButtonStopClick() {
  if (!Run_) return;
  Run_->RequestStop();
  ButtonStop->setEnabled(false);
}

void TForm1::RunFinished() {
  TConvertRun* Run = std::exchange(Run_, nullptr);
  if (!Run) return;
  const TTreeOutcome Outcome = Run->Outcome();
  // A tree's folders each end with their own count: the last word counts them all.
  if (Run->Stopped() || ListedFolders_.size() > 1) {
    QString Status = Q(ConvertedCountStatus(Outcome.Converted(), Outcome.NotConverted()));
    if (!Outcome.FoldersNotMade.empty())
      Status += QStringLiteral("（保存先に作成できなかったフォルダ %1 個）").arg(Outcome.FoldersNotMade.size());
    if (Run->Stopped()) Status += QStringLiteral("（中止しました）");
    SetStatus(Status);
  }
  delete Run;
  SetRunning(false);
  ShowRunResults(Outcome.Files);
  (std::exchange(FocusAfterRun_, false) ? Button1 : ButtonT)->setFocus();
  if (CloseAfterRun_) {
    close();
    return;
  }
  StartTimer();
}

void TForm1::ShowRunResults(const std::vector<TFileOutcome>& Files) {
  if (const std::u16string Message = LoneExtensionMessage(Files); !Message.empty()) {
    Prompts().Message(this, TMessageIcon::None, Q(Message));
    return;
  }
  const std::vector<TResultRow> Rows = ResultRows(Files);
  if (Rows.empty()) return;
  Prompts().Results(this, Rows, QPathJoin(Edit1->text(), QStringLiteral("変換結果.csv")));
}

void TForm1::SetRunning(bool Running) {
  for (QWidget* Input :
       {Panel1, static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2),
        static_cast<QWidget*>(ButtonT), static_cast<QWidget*>(ListView1)})
    Input->setEnabled(!Running);
  LabelProgress->setVisible(Running);
  ProgressBar1->setVisible(Running);
  ButtonStop->setVisible(Running);
  ButtonStop->setEnabled(Running);
  if (Running) {
    LabelProgress->clear();
    ProgressBar1->reset();
    ButtonStop->setFocus();
  }
}

// ---- The batch run's host ----

void TForm1::ShowMessage(std::u16string_view Text) { Prompts().Message(this, TMessageIcon::None, Q(Text)); }

void TForm1::ShowConfirmation(std::u16string_view Text) {
  Prompts().Message(this, TMessageIcon::Confirmation, Q(Text));
}

void TForm1::Beep() { Prompts().Beep(); }

void TForm1::FocusDestinationButton() {
  // Button1 is disabled while the run goes on: it gets the focus at the end.
  if (Run_) FocusAfterRun_ = true;
  else Button1->setFocus();
}

void TForm1::SetStatusText(std::u16string_view Text) { SetStatus(Q(Text)); }

void TForm1::Progress(int Done, int Total) {
  LabelProgress->setText(QStringLiteral("%1 / %2").arg(Done).arg(Total));
  ProgressBar1->setRange(0, std::max(Total, 1));
  ProgressBar1->setValue(Done);
}

void TForm1::SetStatus(const QString& Text) {
  if (Text.isEmpty()) StatusBar1->clearMessage();
  else StatusBar1->showMessage(Text);
  StatusBar1->repaint();
}

// ---- The file list ----

void TForm1::FileListMake(const std::u16string& Folder) {
  StopTimer();
  SetStatus(kStatusSearching);
  ListView1->setRowCount(0);
  Listed_.clear();
  ListedFolders_.clear();
  WatchFolders(Folder);
  // A rebuilt list comes in name order; the sort state says so, so that the
  // next click on a header flips from there, as its indicator shows.
  Sort1_ = 0;
  Sort2_ = 0;
  ListView1->horizontalHeader()->setSortIndicator(Sort1_, Qt::AscendingOrder);
  if (!IsFolder(Folder)) {
    // Nothing is searched until a folder is chosen.
    SetStatus(IsBlankText(Folder) ? kMsgNoSource : kMsgSourceMissing);
    StartTimer();
    return;
  }
  FillFileList(Folder);
  StartTimer();
}

void TForm1::FileListRefresh() {
  if (Run_ || !IsFolder(PreFolder_)) return;
  QStringList Selected;
  for (int Row = 0; Row < ListView1->rowCount(); ++Row)
    if (ListView1->IsRowSelected(Row)) Selected.append(ListView1->Caption(Row));
  const int CurrentColumn = ListView1->currentColumn();
  ListView1->setRowCount(0);
  FillFileList(PreFolder_);
  // The list comes in name order: the column the user sorted by sorts it again.
  if (Sort1_ != 0 || Sort2_ != 0) ListView1->SortBy(Sort1_);
  SelectCaptions(Selected);
  if (CurrentColumn >= 0 && ListView1->currentRow() >= 0)
    ListView1->setCurrentCell(ListView1->currentRow(), CurrentColumn, QItemSelectionModel::NoUpdate);
}

void TForm1::FillFileList(const std::u16string& Folder) {
  // The folder alone, or the folders of its tree that hold files, in the
  // order a tree run takes them (the destination's tree left out).
  std::vector<std::u16string> Folders{u""};
  if (CheckSubfolders->isChecked()) {
    Folders.clear();
    for (const TTreeFolder& F : TreeFolders(Folder, U(Edit1->text()), FolderEntries(Folder)))
      Folders.push_back(F.Relative);
  }
  ListView1->setColumnHidden(kFolderColumn, !CheckSubfolders->isChecked());
  std::map<std::u16string, TListedFile> Listed;
  int Count = 0;
  ListView1->setUpdatesEnabled(false);
  for (const std::u16string& Relative : Folders) {
    const std::u16string Path = FolderOf(Folder, Relative);
    FileListSearch(WithTrailingDelim(Path), PatternOf(ComboBox1->currentIndex()));
    SortByName(FileList);
    for (int I = 0; I < FileListN; ++I) {
      const TFileField& F = FileList[static_cast<std::size_t>(I)];
      const std::u16string Key = Relative.empty() ? F.name : Relative + u"/" + F.name;
      TListedFile L{F.size, F.date, F.time, {}, {}};
      const auto Known = Listed_.find(Key);
      if (Known != Listed_.end() && Known->second.Size == L.Size && Known->second.Date == L.Date &&
          Known->second.Time == L.Time)
        L = Known->second;
      else FileInfoGet(PathJoin(Path, F.name), *Jww_, *Jws_, *Jwc_, *Jwk_, L.Version, L.Memo);
      ListView1->AddRow({Q(F.name), Q(FileExtLower(F.name)), Q(L.Memo), Q(F.date + u" " + F.time), Q(IntToText(F.size)),
                         Q(L.Version), Q(Relative)});
      Listed.emplace(Key, std::move(L));
    }
    Count += FileListN;
    FileListClear();
  }
  ListView1->setUpdatesEnabled(true);
  Listed_ = std::move(Listed);
  ListedFolders_ = std::move(Folders);
  WatchFolders(Folder);
  SetStatus(QStringLiteral("ファイル検索しました（ファイル数：%1）").arg(Count));
}

void TForm1::WatchFolders(const std::u16string& Folder) {
  if (const QStringList Watched = Watcher_->directories(); !Watched.isEmpty()) Watcher_->removePaths(Watched);
  if (!IsFolder(Folder)) return;
  QStringList Paths{Q(Folder)};
  for (const std::u16string& Relative : ListedFolders_)
    if (!Relative.empty()) Paths.append(Q(FolderOf(Folder, Relative)));
  Watcher_->addPaths(Paths);
}

void TForm1::SelectCaptions(const QStringList& Captions) {
  ListView1->clearSelection();
  bool First = true;
  for (int Row = 0; Row < ListView1->rowCount(); ++Row) {
    if (!Captions.contains(ListView1->Caption(Row))) continue;
    if (First) ListView1->setCurrentCell(Row, 0, QItemSelectionModel::NoUpdate);
    First = false;
    ListView1->selectionModel()->select(ListView1->model()->index(Row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void TForm1::OpenSourceFolder(const QString& Folder) {
  plExplorerFolderTree1->ChooseFolder(Folder);
  const std::u16string Path = U(QDir::cleanPath(Folder));
  if (Path == PreFolder_) return;
  Label1->setText(kLabel1Prefix + Q(Path));
  FileListMake(Path);
  PreFolder_ = Path;
}

void TForm1::dragEnterEvent(QDragEnterEvent* Event) {
  const QList<QUrl> Urls = Event->mimeData()->urls();
  if (!Run_ && !Urls.isEmpty() && std::all_of(Urls.begin(), Urls.end(), [](const QUrl& U) { return U.isLocalFile(); }))
    Event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* Event) {
  const QList<QUrl> Urls = Event->mimeData()->urls();
  if (Urls.isEmpty()) return;
  const QFileInfo First(Urls.front().toLocalFile());
  if (Urls.size() == 1 && First.isDir()) {
    OpenSourceFolder(First.absoluteFilePath());
  } else {
    QStringList Names;
    for (const QUrl& U : Urls)
      if (QFileInfo(U.toLocalFile()).absolutePath() == First.absolutePath())
        Names.append(QFileInfo(U.toLocalFile()).fileName());
    OpenSourceFolder(First.absolutePath());
    SelectCaptions(Names);
  }
  Event->acceptProposedAction();
}

void TForm1::ComboBox1Select() { FileListMake(PreFolder_); }

void TForm1::ListView1ColumnClick(int Column) {
  Sort1_ = Column;
  Sort2_ = 1 - Sort2_;
  ListView1->SortBy(Sort1_);
  ListView1->horizontalHeader()->setSortIndicator(Sort1_, Sort2_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int TForm1::ListView1Compare(const QTableWidgetItem& Item1, const QTableWidgetItem& Item2) const {
  return ListTextCompare(Sort1_, Sort2_, U(Item1.text()), U(Item2.text()));
}

void TForm1::ListView1DblClick() {
  const QString NoFile = QStringLiteral("ファイルを指示して下さい。");
  if (IsBlankText(PreFolder_)) {
    Prompts().Beep();
    Prompts().Message(this, TMessageIcon::Error, kMsgNoSource);
    SetStatus(kMsgNoSource);
    return;
  }
  if (!IsFolder(PreFolder_)) {
    Prompts().Message(this, TMessageIcon::None, kMsgSourceMissing);
    SetStatus(kMsgSourceMissing);
    return;
  }
  const int Row = ListView1->FirstSelectedRow();
  if (Row < 0) {
    Prompts().Message(this, TMessageIcon::None, NoFile);
    SetStatus(NoFile);
    return;
  }
  const std::u16string Caption = U(ListView1->Caption(Row));
  if (Caption.empty()) {
    SetStatus(NoFile);
    return;
  }
  const std::u16string Path = RowPath(Row);
  SetStatus(QStringLiteral("ファイル「%1」").arg(Q(Path)));
  OpenInDesktop(Path);
}

void TForm1::OpenInDesktop(const std::u16string& Path) {
  try {
    // The answer comes from another thread, possibly after the window is gone.
    TMisc::Open(Path, [Window = QPointer<TForm1>(this), File = Q(Path)](bool Opened) {
      if (Opened) return;
      if (QCoreApplication* App = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            App,
            [Window, File] {
              if (Window) Window->OpenFailed(File);
            },
            Qt::QueuedConnection);
    });
  } catch (...) {
    // No memory to ask the desktop: nothing was opened, nothing is reported.
  }
}

void TForm1::ShowGuide() {
  const QString Guide = GuideFile(Paths_);
  if (Guide.isEmpty()) {
    SetStatus(QStringLiteral("使い方の説明が見つかりません。"));
    return;
  }
  SetStatus(QStringLiteral("使い方の説明「%1」を開きます").arg(Guide));
  OpenInDesktop(U(Guide));
}

void TForm1::OpenFailed(const QString& Path) {
  const QString Text = QStringLiteral("ファイル「%1」を開くプログラムが見つかりません。").arg(Path);
  SetStatus(Text);
  Prompts().Message(this, TMessageIcon::Error, Text);
}
