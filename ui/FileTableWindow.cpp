/*
 * Builds a dialog with a summary label, a progress row with a stop button, a file list beside a
 * detail label and a sortable pen table, and a row with the save and close buttons. StartWork
 * replaces any earlier job, rebuilds the list with the total row at index 0 and starts a TFileJob.
 * Subclasses add rows through AddEntry and provide ShowEntry, CsvRows, CsvName and WorkEnded. When
 * the job finishes, JobFinished hides the progress controls, enables saving, passes on whether a
 * stop was asked, shows the selection again and emits WorkFinished.
 */
#include "ui/FileTableWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "documents/FileInfo.h"
#include "ui/CsvSave.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"

namespace {

const QString kTotalEntry = QStringLiteral("（合計）");
constexpr int kWindowWidth = 1180;
constexpr int kWindowHeight = 640;
constexpr int kFilesWidth = 430;

}  // namespace

QString VersionText(std::int32_t V) { return Q(VersionName(V)); }

TFileTableWindow::TFileTableWindow(const QString& Title, const QStringList& Columns, QWidget* Parent)
    : QDialog(Parent) {
  setWindowTitle(Title);
  setFont(FormFont());
  setSizeGripEnabled(true);
  auto* Layout = new QVBoxLayout(this);

  Summary = new QLabel(this);
  Summary->setWordWrap(true);
  Layout->addWidget(Summary);

  auto* ProgressRow = new QHBoxLayout;
  ProgressText = new QLabel(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setTextVisible(false);
  StopButton = new QToolButton(this);
  StopButton->setText(QStringLiteral("中止"));
  connect(StopButton, &QToolButton::clicked, this, &TFileTableWindow::StopClicked);
  ProgressRow->addWidget(ProgressText);
  ProgressRow->addWidget(ProgressBar, 1);
  ProgressRow->addWidget(StopButton);
  Layout->addLayout(ProgressRow);

  auto* Split = new QSplitter(Qt::Horizontal, this);
  Split->setChildrenCollapsible(false);
  Files = new QTreeWidget(Split);
  Files->setRootIsDecorated(false);
  Files->setHeaderLabels(QStringList{QStringLiteral("ファイル")} + Columns);
  Files->setSelectionMode(QAbstractItemView::SingleSelection);
  // The name column and the first result column each take two fifths of the list's width.
  Files->setColumnWidth(0, kFilesWidth * 2 / 5);
  Files->setColumnWidth(1, kFilesWidth * 2 / 5);
  connect(Files, &QTreeWidget::itemSelectionChanged, this, &TFileTableWindow::ShowSelected);
  auto* Right = new QWidget(Split);
  auto* RightLayout = new QVBoxLayout(Right);
  RightLayout->setContentsMargins(0, 0, 0, 0);
  Detail = new QLabel(Right);
  Detail->setWordWrap(true);
  Detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
  RightLayout->addWidget(Detail);
  Model_ = new TPenTableModel(this);
  Sorted_ = new QSortFilterProxyModel(this);
  Sorted_->setSourceModel(Model_);
  // Rows sort by the values the model gives for kSortRole, not by the text they show.
  Sorted_->setSortRole(kSortRole);
  Table = new QTableView(Right);
  Table->setModel(Sorted_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Table->horizontalHeader()->setSortIndicatorShown(true);
  // An indicator of -1 keeps the model's own order until a header is clicked.
  Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  Table->setSortingEnabled(true);
  RightLayout->addWidget(Table, 1);
  Split->setStretchFactor(0, 0);
  Split->setStretchFactor(1, 1);
  Split->setSizes({kFilesWidth, kWindowWidth - kFilesWidth});
  Layout->addWidget(Split, 1);

  Buttons_ = new QHBoxLayout;
  SaveButton = new QPushButton(QStringLiteral("CSV保存(&C)..."), this);
  connect(SaveButton, &QPushButton::clicked, this, &TFileTableWindow::SaveCsv);
  CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
  Buttons_->addWidget(SaveButton);
  Buttons_->addStretch(1);
  Buttons_->addWidget(CloseButton);
  Layout->addLayout(Buttons_);
  resize(kWindowWidth, kWindowHeight);
}

// A job still held when the window goes is deleted along with it.
TFileTableWindow::~TFileTableWindow() { delete std::exchange(Job_, nullptr); }

int TFileTableWindow::EntryCount() const { return Files->topLevelItemCount(); }

QString TFileTableWindow::EntryText(int Entry, int Column) const {
  const QTreeWidgetItem* Item = Files->topLevelItem(Entry);
  return Item ? Item->text(Column) : QString();
}

void TFileTableWindow::SelectEntry(int Entry) {
  if (QTreeWidgetItem* Item = Files->topLevelItem(Entry)) Files->setCurrentItem(Item);
}

void TFileTableWindow::StartWork(TFileJob::TWork Work) {
  delete std::exchange(Job_, nullptr);
  Files->clear();
  // Entry 0 is always the total row; it is selected so that the totals show and grow as files
  // arrive.
  Files->addTopLevelItem(new QTreeWidgetItem(QStringList{kTotalEntry}));
  Files->setCurrentItem(Files->topLevelItem(0));
  ProgressText->clear();
  ProgressBar->reset();
  for (QWidget* W :
       {static_cast<QWidget*>(ProgressText), static_cast<QWidget*>(ProgressBar), static_cast<QWidget*>(StopButton)})
    W->show();
  StopButton->setEnabled(true);
  // Saving stays off until the job ends, so a CSV is only written from a finished or stopped run.
  SaveButton->setEnabled(false);
  Job_ = new TFileJob(std::move(Work), this);
  connect(Job_, &TFileJob::Finished, this, &TFileTableWindow::JobFinished);
  Job_->Start();
}

void TFileTableWindow::SetProgress(int Done, int Total) {
  ProgressText->setText(QStringLiteral("%1 / %2").arg(Done).arg(Total));
  // A range of at least 1 keeps a total of 0 from giving a 0 to 0 range, which QProgressBar shows
  // as busy.
  ProgressBar->setRange(0, std::max(Total, 1));
  ProgressBar->setValue(Done);
}

void TFileTableWindow::AddEntry(const QString& Name, const QStringList& Cells, bool Problem) {
  auto* Item = new QTreeWidgetItem(QStringList{Name} + Cells);
  // A file with a problem is shown in the palette's placeholder color in every column.
  if (Problem)
    for (int Column = 0; Column < Item->columnCount(); ++Column)
      Item->setForeground(Column, palette().color(QPalette::PlaceholderText));
  Files->addTopLevelItem(Item);
  // The total grows with every file.
  if (Files->currentItem() == Files->topLevelItem(0)) ShowEntry(0);
}

// Index 1 puts the option just after the save button and ahead of the stretch.
void TFileTableWindow::AddOption(QWidget* Option) { Buttons_->insertWidget(1, Option); }

void TFileTableWindow::ShowTable(const QString& Details, QStringList Header, std::vector<TTableRow> Rows) {
  Detail->setText(Details);
  Model_->SetTable(std::move(Header), std::move(Rows));
  Table->resizeColumnsToContents();
}

void TFileTableWindow::ShowSelected() {
  if (QTreeWidgetItem* Item = Files->currentItem()) ShowEntry(Files->indexOfTopLevelItem(Item));
}

void TFileTableWindow::StopClicked() {
  if (!Job_) return;
  Job_->RequestStop();
  StopButton->setEnabled(false);
}

void TFileTableWindow::JobFinished() {
  // The stop flag is read before the job is released. deleteLater is used because this slot runs
  // from the job's own signal.
  const bool Stopped = Job_ && Job_->StopRequested();
  Job_->deleteLater();
  Job_ = nullptr;
  // ProgressText stays shown with the last count.
  for (QWidget* W : {static_cast<QWidget*>(ProgressBar), static_cast<QWidget*>(StopButton)}) W->hide();
  SaveButton->setEnabled(true);
  WorkEnded(Stopped);
  ShowSelected();
  emit WorkFinished();
}

void TFileTableWindow::SaveCsv() {
  const QString Proposed = CsvPath_.isEmpty() ? QPathJoin(QDir::homePath(), CsvName()) : CsvPath_;
  // The path is remembered only when a file was saved, and it is proposed the next time.
  if (const QString Path = AskAndSaveCsv(this, Proposed, CsvRows()); !Path.isEmpty()) CsvPath_ = Path;
}

void TFileTableWindow::closeEvent(QCloseEvent* Event) {
  // Closing asks the job to stop but does not hold the window open while it ends.
  if (Job_) Job_->RequestStop();
  QDialog::closeEvent(Event);
}
