#include "ui/plExplorerFolderTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

// The item with the keyboard focus is drawn in dark red; the selection
// behind it is a light blue, on which that red and black stay legible.
const QColor kFocusRed(200, 0, 0);
const QColor kSelectionBlue(204, 232, 255);

class TFocusRedDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    if (Option->state & QStyle::State_HasFocus) {
      Option->palette.setColor(QPalette::Text, kFocusRed);
      Option->palette.setColor(QPalette::HighlightedText, kFocusRed);
    }
  }
};

QString CleanFolder(const QString& Path) { return QDir::cleanPath(QFileInfo(Path).absoluteFilePath()); }

}  // namespace

TplExplorerFolderTree::TplExplorerFolderTree(QWidget* AOwner)
    : QWidget(AOwner),
      FModel_(new QFileSystemModel(this)),
      FTree_(new QTreeView(this)),
      FPlaces_(new QComboBox(this)),
      FPathEdit_(new QLineEdit(this)),
      FShowHidden_(new QCheckBox(QStringLiteral("隠しフォルダ"), this)) {
  resize(250, 300);
  setAutoFillBackground(true);
  QPalette White = palette();
  White.setColor(QPalette::Window, Qt::white);
  setPalette(White);

  // Hidden folders (.cache, .X11-unix …) only when asked for.
  FModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  FModel_->setReadOnly(true);
  FTree_->setModel(FModel_);
  for (int Column = 1; Column < FModel_->columnCount(); ++Column) FTree_->hideColumn(Column);
  FTree_->setHeaderHidden(true);
  FTree_->setItemDelegate(new TFocusRedDelegate(FTree_));
  QPalette Selection = FTree_->palette();
  for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive}) {
    Selection.setColor(Group, QPalette::Highlight, kSelectionBlue);
    Selection.setColor(Group, QPalette::HighlightedText, Qt::black);
  }
  FTree_->setPalette(Selection);
  connect(FTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& Current) { UserSelected(Current); });
  // The model reads folders in the background and sorts what it read later;
  // rows that arrive above a folder the program selected push it out of
  // sight, so it is scrolled to again after each such change.
  const auto RevealLater = [this] {
    if (FRevealPending_) QTimer::singleShot(0, this, &TplExplorerFolderTree::RevealShownFolder);
  };
  connect(FModel_, &QAbstractItemModel::rowsInserted, this, RevealLater);
  connect(FModel_, &QAbstractItemModel::layoutChanged, this, RevealLater);
  // A folder made, removed or sorted in above the rows in view would move
  // them under the mouse: the row at the top stays where it is instead.
  connect(FModel_, &QAbstractItemModel::rowsAboutToBeInserted, this, &TplExplorerFolderTree::KeepTopRow);
  connect(FModel_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TplExplorerFolderTree::KeepTopRow);
  connect(FModel_, &QAbstractItemModel::layoutAboutToBeChanged, this, &TplExplorerFolderTree::KeepTopRow);
  connect(FModel_, &QAbstractItemModel::rowsInserted, this, &TplExplorerFolderTree::RestoreTopRow);
  connect(FModel_, &QAbstractItemModel::rowsRemoved, this, &TplExplorerFolderTree::RestoreTopRow);
  connect(FModel_, &QAbstractItemModel::layoutChanged, this, &TplExplorerFolderTree::RestoreTopRow);

  BuildPlaces();
  // One above the other, so that a narrow panel shows each whole.
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(2);
  Layout->addWidget(FPlaces_);
  Layout->addWidget(FPathEdit_);
  Layout->addWidget(FTree_, 1);
  Layout->addWidget(FShowHidden_);
}

void TplExplorerFolderTree::KeepTopRow() {
  // A change the program's own selection is waiting on scrolls to that.
  FTopRow_ = FRevealPending_ ? QModelIndex() : FTree_->indexAt(QPoint(1, 1));
}

void TplExplorerFolderTree::RestoreTopRow() {
  if (!FTopRow_.isValid() || FTree_->indexAt(QPoint(1, 1)) == FTopRow_) return;
  FTree_->scrollTo(FTopRow_, QAbstractItemView::PositionAtTop);
}

void TplExplorerFolderTree::BuildPlaces() {
  FPlaces_->setToolTip(QStringLiteral("ツリーに表示する場所"));
  FPlaces_->addItem(QStringLiteral("場所…"), QString());
  const QString Network = QStringLiteral("/run/user/%1/gvfs").arg(getuid());
  const std::pair<QString, QString> Places[] = {{QStringLiteral("ホーム"), QDir::homePath()},
                                                {QStringLiteral("リムーバブルメディア (/media)"), "/media"},
                                                {QStringLiteral("マウント (/mnt)"), "/mnt"},
                                                {QStringLiteral("ネットワーク"), Network},
                                                {QStringLiteral("ルート (/)"), QDir::rootPath()}};
  for (const auto& [Caption, Path] : Places)
    if (QFileInfo(Path).isDir()) FPlaces_->addItem(Caption, Path);
  connect(FPlaces_, &QComboBox::activated, this, [this](int Index) {
    const QString Path = FPlaces_->itemData(Index).toString();
    FPlaces_->setCurrentIndex(0);
    if (!Path.isEmpty()) ChooseFolder(Path);
  });
  FPathEdit_->setPlaceholderText(QStringLiteral("パスを入力して Enter"));
  FPathEdit_->setClearButtonEnabled(true);
  connect(FPathEdit_, &QLineEdit::returnPressed, this, &TplExplorerFolderTree::PathEntered);
  FShowHidden_->setToolTip(QStringLiteral("名前が「.」で始まる隠しフォルダも表示します"));
  connect(FShowHidden_, &QCheckBox::toggled, this, [this](bool Shown) {
    FModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | (Shown ? QDir::Hidden : QDir::Filters()));
  });
}

// A typed folder that exists is chosen; another leaves the field to be mended.
void TplExplorerFolderTree::PathEntered() {
  const QString Typed = QDir::fromNativeSeparators(FPathEdit_->text().trimmed());
  const QString Path = Typed.startsWith(QLatin1String("~")) ? QDir::homePath() + Typed.mid(1) : Typed;
  if (!QFileInfo(Path).isDir()) {
    FPathEdit_->selectAll();
    return;
  }
  if (QFileInfo(Path).isHidden()) FShowHidden_->setChecked(true);
  ChooseFolder(Path);
  FPathEdit_->clear();
}

void TplExplorerFolderTree::SetRootFolder(const QString& Value) {
  if (FRooted_ && !Value.isEmpty() && Value == FRootFolder_) return;
  const QString Path = Value.isEmpty() ? QDir::rootPath() : CleanFolder(Value);
  if (!QFileInfo(Path).isDir()) return;
  FModel_->setRootPath(Path);
  if (Value.isEmpty()) {
    // The file system's root shows as the one top item, expanded.
    FTree_->setRootIndex(QModelIndex());
    FTree_->expand(FModel_->index(Path));
  } else {
    FTree_->setRootIndex(FModel_->index(Path));
  }
  FRooted_ = true;
  FRootFolder_ = Value;
  FRootPath_ = Path;
  emit RootFolderChanged(FRootFolder_);
}

bool TplExplorerFolderTree::LiesUnderRoot(const QString& Path) const {
  if (!FRooted_) return false;
  if (FRootFolder_.isEmpty()) return true;  // the whole file system, "/" included
  const QString Prefix = FRootPath_.endsWith(QLatin1Char('/')) ? FRootPath_ : FRootPath_ + QLatin1Char('/');
  return Path.startsWith(Prefix) && Path.size() > Prefix.size();
}

void TplExplorerFolderTree::SetSelectFolder(const QString& Value) {
  if (Value.isEmpty()) return;
  const QString Path = CleanFolder(Value);
  if (!QFileInfo(Path).isDir() || Path == FShownFolder_ || !LiesUnderRoot(Path)) return;
  const QModelIndex Index = FModel_->index(Path);
  if (!Index.isValid()) return;
  FSelectingByProgram_ = true;
  FTree_->setCurrentIndex(Index);
  FTree_->scrollTo(Index);
  FSelectingByProgram_ = false;
  FShownFolder_ = Path;
  FRevealPending_ = true;
}

void TplExplorerFolderTree::ChooseFolder(const QString& Value) {
  SetSelectFolder(Value);
  const QString Path = CleanFolder(Value);
  if (Path != FShownFolder_ || Path == FSelectFolder_) return;
  FSelectFolder_ = Path;
  emit SelectFolderChanged(FSelectFolder_);
}

void TplExplorerFolderTree::RevealShownFolder() {
  if (FRevealPending_) FTree_->scrollTo(FModel_->index(FShownFolder_), QAbstractItemView::PositionAtCenter);
}

void TplExplorerFolderTree::UserSelected(const QModelIndex& Index) {
  if (FSelectingByProgram_ || !Index.isValid()) return;
  const QString Path = FModel_->filePath(Index);
  if (Path == FShownFolder_) return;
  FShownFolder_ = Path;
  FSelectFolder_ = Path;
  FRevealPending_ = false;
  emit SelectFolderChanged(FSelectFolder_);
}
