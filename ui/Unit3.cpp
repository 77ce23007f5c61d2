/*
 * The conversion settings dialog. It builds three tabbed pages and a lower part of notes, switches
 * and buttons at fixed design positions. A control is pushed down only where the text above it
 * needs more height, and Anchors_ records how each control follows an enlarged dialog. Each
 * showing refills the model from the program's settings and copies it into the controls. Each
 * action first copies the controls into the model, lets the model decide, then copies the model
 * back out; a fault goes through ShowFault. Grid cells and combination fields are tinted as they
 * are typed when they hold no value of their kind.
 */
#include "ui/Unit3.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>

#include "ui/Prompts.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"
#include "ui/Unit2.h"

namespace {

// Row and header height of every grid StringGrid builds; the pen grid then lowers its own rows to
// 21.
constexpr int kGridRowHeight = 24;
// Client width as designed; the height of DesignSize_ is worked out in BuildLowerPart from where
// the message line ends.
constexpr int kDesignWidth = 697;

// The background of a cell that holds no value of its kind.
const QColor kBadCell(255, 214, 214);

// What a field of the kind holding Text should take instead; empty when it
// takes Text.
QString FaultNote(TRangeColumn Kind, const QString& Text) {
  // Both callers clear the tint and the tooltip with the same empty result, so acceptance and the
  // note cannot disagree.
  return Accepts(Kind, U(Text)) ? QString() : Q(AcceptedNote(Kind));
}

// Both boxes filter on .set files and differ only in caption and their last flag.
const TFileBox kSaveBox{QStringLiteral("現在の設定を保存"), QStringLiteral("設定ファイル(*.set)"),
                        QStringLiteral("set"), true};
const TFileBox kOpenBox{QStringLiteral("保存した設定ファイルを開く"), QStringLiteral("設定ファイル(*.set)"),
                        QStringLiteral("set"), false};

// Sized to its text at once, so that Below can read the label's real bottom in the current font.
QLabel* LabelAt(QWidget* Parent, const QString& Text, int Left, int Top) {
  auto* Label = new QLabel(Text, Parent);
  Label->move(Left, Top);
  Label->adjustSize();
  return Label;
}

// The design top of a control, or just below W where W's text needs more
// height in the font in use.
int Below(const QWidget* W, int DesignTop) { return std::max(DesignTop, W->geometry().bottom() + 1); }

// A grid of one fixed header row (the table's header) and one fixed name
// column; the other cells are edited in place, and a range of cells can be
// selected.
QTableWidget* StringGrid(QWidget* Parent, const QStringList& Headers, const QList<int>& Widths, int Rows,
                         std::u16string (*RowName)(int)) {
  // Column 0 is the fixed name column, so there is one more column than data columns.
  auto* Grid = new QTableWidget(Rows, Headers.size(), Parent);
  Grid->setHorizontalHeaderLabels(Headers);
  // The name column stands in for the hidden row header.
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->horizontalHeader()->setFixedHeight(kGridRowHeight);
  // Without clickable headers, a click on a header cannot select a whole column.
  Grid->horizontalHeader()->setSectionsClickable(false);
  // Widths may name fewer columns than Headers; the last column stretches to fill the grid.
  for (int Column = 0; Column < Widths.size(); ++Column) Grid->setColumnWidth(Column, Widths[Column]);
  Grid->horizontalHeader()->setStretchLastSection(true);
  // A single contiguous block is what SelectedRows reads as the span for a range setting.
  Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
  // Name cells take the button colour of the palette, so they look like a header.
  const QBrush Fixed = Grid->palette().button();
  for (int Row = 0; Row < Rows; ++Row) {
    // RowName is given 1-based numbers: grid row 0 shows the name of row 1.
    auto* Name = new QTableWidgetItem(Q(RowName(Row + 1)));
    // Enabled only, neither editable nor selectable, so a range selection never includes the
    // names.
    Name->setFlags(Qt::ItemIsEnabled);
    Name->setBackground(Fixed);
    Grid->setItem(Row, 0, Name);
    // Every data cell gets an item up front, so Cell never returns null to ShowCells, ReadCells or
    // the pen table loops.
    for (int Column = 1; Column < Headers.size(); ++Column) Grid->setItem(Row, Column, new QTableWidgetItem);
  }
  return Grid;
}

// A cell still being edited is written to the grid first: Enter on the
// default button, or a shortcut, does not take the focus from its editor.
void CommitEditing(QTableWidget* Grid) {
  // commitData makes the delegate write the open editor's text into its item; with no editor open,
  // nothing happens.
  if (QWidget* Editor = Grid->indexWidget(Grid->currentIndex())) emit Grid->itemDelegate()->commitData(Editor);
}

// Grid row r (1-based) of column Column.
QTableWidgetItem* Cell(QTableWidget* Grid, int Row, int Column) { return Grid->item(Row - 1, Column); }

template <std::size_t N>
void ShowCells(QTableWidget* Grid, int Column, const std::array<std::u16string, N>& Cells) {
  // Index 0 of Cells is skipped, so Cells[r] goes to grid row r. N - 1 rows are written and must
  // fit the grid's row count.
  for (std::size_t Row = 1; Row < N; ++Row) Cell(Grid, static_cast<int>(Row), Column)->setText(Q(Cells[Row]));
}

template <std::size_t N>
void ReadCells(QTableWidget* Grid, int Column, std::array<std::u16string, N>& Cells) {
  // The reverse of ShowCells: the same 1-based rows, and Cells[0] is left untouched.
  for (std::size_t Row = 1; Row < N; ++Row) Cells[Row] = U(Cell(Grid, static_cast<int>(Row), Column)->text());
}

// The top and bottom grid rows (1-based) of the grid's selection, or the
// cursor's row when nothing is selected.
std::pair<int, int> SelectedRows(const QTableWidget* Grid) {
  // Only the first range is read.
  const QList<QTableWidgetSelectionRange> Ranges = Grid->selectedRanges();
  if (!Ranges.isEmpty()) return {Ranges.front().topRow() + 1, Ranges.front().bottomRow() + 1};
  // currentRow is -1 when no cell is current, which is clamped to row 1. A cursor on grid index 4
  // gives {5, 5}.
  const int Row = std::max(Grid->currentRow(), 0) + 1;
  return {Row, Row};
}

}  // namespace

// The pages are added in this order, so their tab indexes are 0, 1 and 2. ControlsToModel compares
// the current index with kPenTablePage.
TForm3::TForm3(TConvSettings& Settings, QWidget* Parent) : QDialog(Parent), Settings_(Settings) {
  setWindowTitle(QStringLiteral("変換設定"));
  setFont(FormFont());
  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(4, 4, 689, 348);
  Anchors_.Add(PageControl1, kStays, kRightEdge | kBottomEdge);
  BuildIndividualPage();
  BuildCombinationPage();
  BuildPenTablePage();
  BuildLowerPart();
  // The dialog can be enlarged from its design size, not made smaller.
  setMinimumSize(DesignSize_);
  // DesignSize_ is only set at the end of BuildLowerPart, so every build step must come before
  // this.
  resize(DesignSize_);
}

void TForm3::BuildIndividualPage() {
  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("線色線種・個別変換(&1)"));
  const QLabel* Heading = LabelAt(TabSheet1, QStringLiteral("線色・線幅設定"), 8, 4);
  // GridTop is 22 unless the heading is taller. GridBottom stays at 196, so a taller heading
  // shortens the grids instead of pushing the range lines down.
  const int GridTop = Below(Heading, 22), GridBottom = 22 + 174;
  // The headers "変換後…番号" need 100 pixels in a Japanese face.
  StringGrid1 = StringGrid(TabSheet1, {"変換前", "変換後線色番号", "線幅"}, {160, 100, 145}, kColorRows, ColorRowName);
  // 421 pixels wide from x 6, ending at 427, left of the line type grid at 434.
  StringGrid1->setGeometry(6, GridTop, 421, GridBottom - GridTop);
  Anchors_.Add(StringGrid1, kStays, kRightEdge | kBottomEdge);
  Anchors_.Add(LabelAt(TabSheet1, QStringLiteral("線種設定"), 434, 4), kRightEdge, kStays);
  StringGrid2 = StringGrid(TabSheet1, {"変換前", "変換後線種番号"}, {133, 100}, kLtypeRows, LtypeRowName);
  // itemChanged also fires when ModelToControls calls setText, so values shown from the model are
  // marked too. The empty cells made by StringGrid are connected only afterwards.
  for (QTableWidget* Grid : {StringGrid1, StringGrid2})
    connect(Grid, &QTableWidget::itemChanged, this, &TForm3::MarkCell);
  StringGrid2->setGeometry(434, GridTop, 249, GridBottom - GridTop);
  Anchors_.Add(StringGrid2, kRightEdge, kBottomEdge);

  // The three range-setting lines: label, field, button "設定", "にする";
  // they stay below the grids.
  auto RangeLine = [this](const QString& Caption, int Top, QLineEdit*& Edit, QPushButton*& Button) {
    // The +4 lines up the caption's text with the field beside it.
    Anchors_.Add(LabelAt(TabSheet1, Caption, 8, Top + 4), kBottomEdge, kStays);
    Edit = new QLineEdit(TabSheet1);
    Edit->setGeometry(144, Top, 56, 22);
    Button = new QPushButton(QStringLiteral("設定"), TabSheet1);
    Button->setGeometry(204, Top - 1, 44, 24);
    Anchors_.Add(Edit, kBottomEdge, kStays);
    Anchors_.Add(Button, kBottomEdge, kStays);
    Anchors_.Add(LabelAt(TabSheet1, QStringLiteral("にする"), 254, Top + 4), kBottomEdge, kStays);
  };
  // The rows run colour, width, line type from the top, so the width field Edit3 sits between
  // Edit1 and Edit2.
  RangeLine(QStringLiteral("◆範囲選択した線色を"), 202, Edit1, Button1);
  RangeLine(QStringLiteral("◆範囲選択した線幅を"), 226, Edit3, Button3);
  RangeLine(QStringLiteral("◆範囲選択した線種を"), 250, Edit2, Button2);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
  Anchors_.Add(
      LabelAt(TabSheet1, QStringLiteral("※範囲選択は、[Shift]＋[↑][↓]、または[Shift]＋クリックで行う事が出来ます。"), 8,
              278),
      kBottomEdge, kStays);

  // The layers the two tables change, beside the range lines.
  Anchors_.Add(LabelAt(TabSheet1, QStringLiteral("◆変換するレイヤ"), 330, 206), kBottomEdge, kStays);
  EditLayers = new QLineEdit(TabSheet1);
  EditLayers->setGeometry(450, 202, 233, 22);
  EditLayers->setPlaceholderText(QStringLiteral("全レイヤ"));
  Anchors_.Add(EditLayers, kBottomEdge, kRightEdge);
  Anchors_.Add(
      LabelAt(TabSheet1, QStringLiteral("例：0-8（グループ0のレイヤ8）、2-*、\"寸法*\"（レイヤ名）"), 330, 230),
      kBottomEdge, kStays);
}

void TForm3::BuildPenTablePage() {
  TabSheet3 = new QWidget;
  PageControl1->addTab(TabSheet3, QStringLiteral("線色・線種の基本設定(&3)"));
  const QLabel* Heading = LabelAt(
      TabSheet3, QStringLiteral("変換した図面に書き込む線色・線幅（空欄の項目は図面のまま変わりません）"), 8, 4);
  // Nine rows, for pens 1 to 9, named like the colour rows.
  PenGrid = StringGrid(TabSheet3, {"線色", "画面色", "画面線幅", "プリンタ出力色", "プリンタ出力線幅", "点半径"},
                       {90, 100, 80, 110, 120, 80}, 9, ColorRowName);
  // Lower rows than the other grids: the page also holds what is below.
  constexpr int kPenRowHeight = 21;
  // The header's minimum section size is lowered first, so row heights of 21 are not held at a
  // larger minimum.
  PenGrid->verticalHeader()->setMinimumSectionSize(kPenRowHeight);
  for (int Row = 0; Row < PenGrid->rowCount(); ++Row) PenGrid->setRowHeight(Row, kPenRowHeight);
  PenGrid->horizontalHeader()->setFixedHeight(kPenRowHeight);
  // 212 pixels: the header and nine rows of 21, plus 2 for the frame.
  PenGrid->setGeometry(6, Below(Heading, 22), 677, 10 * kPenRowHeight + 2);
  Anchors_.Add(PenGrid, kStays, kRightEdge);
  // The width unit on the left, the two buttons on the right, the count of
  // the other entries below.
  const int Top = Below(PenGrid, 22 + 10 * kPenRowHeight + 6);
  LabelAt(TabSheet3, QStringLiteral("線幅の単位"), 8, Top + 4);
  EditWidthUnit = new QLineEdit(TabSheet3);
  EditWidthUnit->setGeometry(84, Top, 60, 22);
  EditWidthUnit->setToolTip(QStringLiteral("-101 で線幅を 1/100mm 単位にします。空欄は図面のまま"));
  LabelAt(TabSheet3, QStringLiteral("（-101：1/100mm）"), 148, Top + 4);
  ButtonTakeTable = new QPushButton(QStringLiteral("図面から取り込む(&T)..."), TabSheet3);
  ButtonTakeTable->setGeometry(373, Top - 2, 160, 26);
  ButtonTakeTable->setToolTip(
      QStringLiteral("事務所の基準になる図面（テンプレート）の線色・線種の基本設定をすべて取り込みます"));
  ButtonClearTable = new QPushButton(QStringLiteral("すべて図面のまま(&K)"), TabSheet3);
  ButtonClearTable->setGeometry(539, Top - 2, 144, 26);
  // Empty here; ModelToControls writes the count and resizes the label.
  LabelOtherEntries = LabelAt(TabSheet3, QString(), 8, Top + 30);
  connect(ButtonTakeTable, &QPushButton::clicked, this, &TForm3::TakeTableClick);
  connect(ButtonClearTable, &QPushButton::clicked, this, &TForm3::ClearTableClick);
}

void TForm3::TakeTableClick() {
  const TFileBox Box{QStringLiteral("図面から取り込む"), QStringLiteral("Jw_cad 図面(*.jww)"), QStringLiteral("jww")};
  // An empty name means the choice was cancelled, and nothing changes.
  const QString Name = Prompts().ChooseFile(this, Box, QString());
  if (Name.isEmpty()) return;
  // Edits on all pages are copied into the model first, so that ModelToControls after the take
  // does not lose them.
  ControlsToModel();
  if (!Model_.TakePenTableFrom(U(Name))) {
    Prompts().Message(
        this, TMessageIcon::Error,
        QStringLiteral("この図面からは取り込めません（JWW 図面を選んで下さい）。\r\nファイル名：%1").arg(Name));
    // On failure the controls are not rewritten and keep what was typed.
    return;
  }
  ModelToControls();
  // ModelToControls has just set the page from Model_.Page, which never holds the pen table page,
  // so that page is shown again here.
  PageControl1->setCurrentWidget(TabSheet3);
}

void TForm3::ClearTableClick() {
  ControlsToModel();
  // Same order as TakeTableClick: controls into the model, change, back out, then return to the
  // pen table page.
  Model_.ClearPenTable();
  ModelToControls();
  PageControl1->setCurrentWidget(TabSheet3);
}

void TForm3::BuildCombinationPage() {
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, QStringLiteral("線色線種・組合せ変換(&2)"));
  // Each heading over its column of the rows.
  const QFont Gothic = GothicFont(13);
  // The rows start at 22 or below the tallest heading.
  int RowsTop = 22;
  for (const auto& [Text, Left] : {std::pair{"変換元", 8},
                                   {"線色", 90},
                                   {"線種", 250},
                                   {"線色番号", 386},
                                   {"線種番号", 450},
                                   {"線幅", 514},
                                   {"レイヤ", 588}}) {
    QLabel* Heading = LabelAt(TabSheet2, QString::fromUtf8(Text), Left, 4);
    Heading->setFont(Gothic);
    // Sized again because LabelAt sized it in the form's font, before the Gothic face was set.
    Heading->adjustSize();
    RowsTop = Below(Heading, RowsTop);
  }
  // Fram is 1-based; Fram[0] stays null.
  for (int N = 1; N <= kCombRowCount; ++N) {
    Fram[N] = new TFram(TabSheet2);
    // Fields 1 to 3 of each row are checked as colour, line type and width, in that order.
    const TRangeColumn Kinds[3] = {TRangeColumn::Color, TRangeColumn::Ltype, TRangeColumn::Width};
    for (int Field = 1; Field <= 3; ++Field) {
      QLineEdit* Edit = Fram[N]->Edit(Field);
      connect(Edit, &QLineEdit::textChanged, this,
              [this, Edit, Kind = Kinds[Field - 1]](const QString& Text) { MarkField(Edit, Kind, Text); });
    }
    // Rows stand 25 pixels apart.
    Fram[N]->move(8, RowsTop + (N - 1) * 25);
  }
  const QLabel* First = LabelAt(
      TabSheet2, QStringLiteral("指定した変換元の線色及び線種の線・円弧データを　変換先線色・線種・線幅に変更します。"),
      8, Below(Fram[kCombRowCount], 276));
  LabelAt(
      TabSheet2,
      QStringLiteral("設定、点・文字・寸法図形・ソリッド図形は変更しません。ブロック図形は下記チェックに依存します。"),
      8, Below(First, 294));
}

// The design placements from the top down, each line at least as far below
// the one before as its text needs in the font in use.
void TForm3::BuildLowerPart() {
  // Just below the tab control, which ends at 4 + 348 = 352.
  int Top = 356;
  for (const std::u16string_view Text : kSettingsNotes) {
    QLabel* Note = new QLabel(Q(Text), this);
    Note->setFont(GothicFont(15));
    QPalette Blue = Note->palette();
    Blue.setColor(QPalette::WindowText, Qt::blue);
    Note->setPalette(Blue);
    Note->adjustSize();
    Note->move(8, Top);
    // Each note advances by at least 18 pixels, more when its text is taller.
    Top += std::max(18, Note->height());
    Anchors_.Add(Note, kBottomEdge, kStays);
  }
  // Switches 1 to 5 on the left; 8, 6 and 7 on the right beside the short
  // captions of 3 to 5. Created in that order so that the tab order
  // follows the columns.
  Top += 4;
  // Positions 0 to 4 of Order fill the left column, positions 5 to 7 the right.
  const int Order[kOptSwitches] = {1, 2, 3, 4, 5, 8, 6, 7};
  int Pitch = 20;
  for (int I = 0; I < kOptSwitches; ++I) {
    const int K = Order[I];
    CheckBox[K] = new QCheckBox(Q(kSwitchCaptions[K]), this);
    CheckBox[K]->setToolTip(Q(kSwitchTips[K]));
    CheckBox[K]->adjustSize();
    // The pitch is the tallest checkbox, and never less than 20.
    Pitch = std::max(Pitch, CheckBox[K]->height());
  }
  for (int I = 0; I < kOptSwitches; ++I) {
    QCheckBox* Box = CheckBox[Order[I]];
    // Position 5 (switch 8) goes to x 462 in row 5 - 3 = 2, beside switch 3; position 7 (switch 7)
    // goes in row 4, beside switch 5.
    Box->move(I < 5 ? 8 : 462, Top + (I < 5 ? I : I - 3) * Pitch);
    Anchors_.Add(Box, kBottomEdge, kStays);
  }
  // Five rows of the left column, plus a 4-pixel gap.
  Top += 5 * Pitch + 4;

  Button4 = new QPushButton(QStringLiteral("現在の設定を保存(&S)"), this);
  Button4->setGeometry(8, Top, 160, 30);
  Button5 = new QPushButton(QStringLiteral("保存した設定を開く(O)"), this);
  Button5->setGeometry(176, Top, 170, 30);
  Button6 = new QPushButton(QStringLiteral("ＯＫ (&Y)"), this);
  Button6->setGeometry(462, Top, 110, 30);
  // Enter triggers OK even while a grid cell is being edited; CommitEditing in ControlsToModel
  // picks up that cell.
  Button6->setDefault(true);
  Button7 = new QPushButton(QStringLiteral("キャンセル (&N)"), this);
  Button4->setToolTip(QStringLiteral("今の設定を設定ファイル（.set）に保存します"));
  Button5->setToolTip(QStringLiteral("保存した設定ファイル（.set）の設定を読み込みます"));
  Button6->setToolTip(QStringLiteral("入力を確かめて、この設定で変換します"));
  Button7->setToolTip(QStringLiteral("変更を取り消して閉じます"));
  Button7->setGeometry(580, Top, 110, 30);
  Anchors_.Add(Button4, kBottomEdge, kStays);
  Anchors_.Add(Button5, kBottomEdge, kStays);
  Anchors_.Add(Button6, kRightEdge | kBottomEdge, kStays);
  Anchors_.Add(Button7, kRightEdge | kBottomEdge, kStays);
  Top += 30 + 6;

  LabelMessage = new QLabel(this);
  // At least 18 pixels high, so an empty message line still has room when it is filled later.
  LabelMessage->setGeometry(8, Top, 681, std::max(18, LabelMessage->sizeHint().height()));
  QPalette Red = LabelMessage->palette();
  Red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  LabelMessage->setPalette(Red);
  Anchors_.Add(LabelMessage, kBottomEdge, kRightEdge);
  // Four pixels of margin below the message line.
  DesignSize_ = QSize(kDesignWidth, LabelMessage->geometry().bottom() + 1 + 4);
  connect(Button4, &QPushButton::clicked, this, &TForm3::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm3::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm3::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm3::Button7Click);
}

void TForm3::showEvent(QShowEvent* Event) {
  // A dialog restored from its minimised state is shown again by the
  // platform: that is no new showing, and the edits made in it stay.
  if (!Event->spontaneous()) FormShow();
  QDialog::showEvent(Event);
}

void TForm3::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // Only growth beyond the design size is passed to the anchors; a negative difference becomes 0.
  Anchors_.Apply((size() - DesignSize_).expandedTo(QSize(0, 0)));
}

void TForm3::FormShow() {
  // Each showing starts as not confirmed, so a later Cancel or close leaves it false.
  OKflag = false;
  LabelMessage->clear();
  // The rows are reset before the model's values are shown in them.
  for (int N = 1; N <= kCombRowCount; ++N) Fram[N]->Init();
  // The model is refilled from the settings at each showing, so edits left by a cancelled showing
  // are dropped.
  Model_.FillFrom(Settings_);
  ModelToControls();
  // The cursor is put on the first data cell, column 1; column 0 holds the names.
  StringGrid1->setCurrentCell(0, 1);
  StringGrid2->setCurrentCell(0, 1);
}

void TForm3::ModelToControls() {
  ShowCells(StringGrid1, 1, Model_.ColorCells);
  ShowCells(StringGrid1, 2, Model_.WidthCells);
  ShowCells(StringGrid2, 1, Model_.LtypeCells);
  for (int K = 1; K <= kOptSwitches; ++K) CheckBox[K]->setChecked(Model_.Checks[K]);
  // ControlsToModel never stores the pen table page here, so this always opens a page that chooses
  // a mode.
  PageControl1->setCurrentIndex(Model_.Page);
  for (int N = 1; N <= kCombRowCount; ++N) Fram[N]->Show(Model_.Rows[N]);
  EditLayers->setText(Q(Model_.IndividualLayers));
  // Pens 1 to 9 go to grid rows 1 to 9; F + 1 skips the name column.
  for (int Pen = 1; Pen <= 9; ++Pen)
    for (int F = 0; F < static_cast<int>(kPenFields.size()); ++F)
      Cell(PenGrid, Pen, F + 1)
          ->setText(Q(Model_.PenCells[static_cast<std::size_t>(Pen)][static_cast<std::size_t>(F)]));
  EditWidthUnit->setText(Q(Model_.WidthUnitCell));
  LabelOtherEntries->setText(
      QStringLiteral("SXF色・線種など、ほかに設定している項目：%1 個").arg(Model_.OtherTableEntries()));
  LabelOtherEntries->adjustSize();
}

void TForm3::ControlsToModel() {
  // Cells still open in an editor are committed before reading, or their typed text would be
  // missed.
  CommitEditing(StringGrid1);
  CommitEditing(StringGrid2);
  ReadCells(StringGrid1, 1, Model_.ColorCells);
  ReadCells(StringGrid1, 2, Model_.WidthCells);
  ReadCells(StringGrid2, 1, Model_.LtypeCells);
  for (int K = 1; K <= kOptSwitches; ++K) Model_.Checks[K] = CheckBox[K]->isChecked();
  // The pen table page chooses no mode: the page before it stays.
  if (PageControl1->currentIndex() != kPenTablePage) Model_.Page = PageControl1->currentIndex();
  // Each combination row is read as a whole from its frame.
  for (int N = 1; N <= kCombRowCount; ++N) Model_.Rows[N] = Fram[N]->Read();
  Model_.IndividualLayers = U(EditLayers->text());
  CommitEditing(PenGrid);
  for (int Pen = 1; Pen <= 9; ++Pen)
    for (int F = 0; F < static_cast<int>(kPenFields.size()); ++F)
      Model_.PenCells[static_cast<std::size_t>(Pen)][static_cast<std::size_t>(F)] =
          U(Cell(PenGrid, Pen, F + 1)->text());
  Model_.WidthUnitCell = U(EditWidthUnit->text());
}

void TForm3::SetRange(TRangeColumn Column, QLineEdit* Edit, QTableWidget* Grid) {
  ControlsToModel();
  // Not const: the model's SetRange takes the text and may rewrite it, and the result goes back
  // into the field below.
  std::u16string Text = U(Edit->text());
  const auto [Top, Bottom] = SelectedRows(Grid);
  // On a fault the controls are not refreshed; only the fault is shown.
  if (const std::optional<TInputFault> Fault = Model_.SetRange(Column, Text, Top, Bottom)) {
    ShowFault(*Fault);
    return;
  }
  Edit->setText(Q(Text));
  ModelToControls();
  LabelMessage->clear();
}

void TForm3::Button1Click() { SetRange(TRangeColumn::Color, Edit1, StringGrid1); }
void TForm3::Button2Click() { SetRange(TRangeColumn::Ltype, Edit2, StringGrid2); }
// The width setting works on StringGrid1 as well, whose column 2 holds the widths.
void TForm3::Button3Click() { SetRange(TRangeColumn::Width, Edit3, StringGrid1); }

// Field 1 is colour, 2 is line type and anything else is width, matching Edit1, Edit2 and Edit3.
QLineEdit* TForm3::RangeEdit(int Field) const {
  switch (Field) {
    case 1: return Edit1;
    case 2: return Edit2;
    default: return Edit3;
  }
}

void TForm3::ShowFault(const TInputFault& Fault) {
  Prompts().Beep();
  // The first is named; the others are marked where they stand.
  const std::size_t Count = Model_.Faults().size();
  // Count includes the fault named here: with three faults the line ends in （ほか 2 件）.
  LabelMessage->setText(Q(Fault.Message()) + (Count > 1 ? QStringLiteral("（ほか %1 件）").arg(Count - 1) : QString()));
  PageControl1->setCurrentIndex(Fault.Page());
  switch (Fault.Place) {
    case TInputFault::ColorGrid:
    case TInputFault::LtypeGrid: {
      QTableWidget* Grid = Fault.Place == TInputFault::ColorGrid ? StringGrid1 : StringGrid2;
      Grid->setFocus();
      // Fault.Row is 1-based and Fault.Column is a grid column, where the name column counts as 0.
      Grid->setCurrentCell(Fault.Row - 1, Fault.Column);
      break;
    }
    case TInputFault::CombRow: Fram[Fault.Row]->Edit(Fault.Column)->setFocus(); break;
    case TInputFault::RangeEdit: RangeEdit(Fault.Column)->setFocus(); break;
    // Row 0 means the individual page's layer field; any other row is that combination row's layer
    // field.
    case TInputFault::Layers: (Fault.Row == 0 ? EditLayers : Fram[Fault.Row]->EditLayers)->setFocus(); break;
    case TInputFault::PenTable:
      // Row 0 stands for the width unit field; rows 1 to 9 are pens.
      if (Fault.Row == 0) {
        EditWidthUnit->setFocus();
        break;
      }
      PenGrid->setFocus();
      PenGrid->setCurrentCell(Fault.Row - 1, Fault.Column);
      break;
  }
}

bool TForm3::CheckInput() {
  // The model may rewrite cells while checking, so the controls are refreshed whatever the
  // outcome.
  ControlsToModel();
  const std::optional<TInputFault> Fault = Model_.CheckInput();
  ModelToControls();  // the cells passed on the way, rewritten as numbers
  if (Fault) ShowFault(*Fault);
  else LabelMessage->clear();
  return !Fault;
}

// A field that holds no value of its kind shows so as it is typed, and says
// what it takes.
void TForm3::MarkField(QWidget* Field, TRangeColumn Kind, const QString& Text) {
  const QString Note = FaultNote(Kind, Text);
  // name() gives the colour as #rrggbb for the style sheet; an empty sheet restores the default
  // look.
  Field->setStyleSheet(Note.isEmpty() ? QString() : QStringLiteral("background: ") + kBadCell.name());
  Field->setToolTip(Note);
}

void TForm3::MarkCell(QTableWidgetItem* Item) {
  // The name column is never checked.
  if (Item->column() == 0) return;
  // Every data cell of StringGrid2 is a line type; in StringGrid1, column 1 is colour and column 2
  // is width.
  const TRangeColumn Kind = Item->tableWidget() == StringGrid2 ? TRangeColumn::Ltype
                            : Item->column() == 1              ? TRangeColumn::Color
                                                               : TRangeColumn::Width;
  const QString Note = FaultNote(Kind, Item->text());
  // An empty brush returns the cell to the grid's own background.
  Item->setBackground(Note.isEmpty() ? QBrush() : QBrush(kBadCell));
  Item->setToolTip(Note);
}

void TForm3::Button4Click() {
  // Settings with an input fault are not saved; CheckInput has already shown the fault.
  if (!CheckInput()) return;
  const QString Name = Prompts().ChooseFile(this, kSaveBox, ProposedInExistingFolder(Q(Settings_.SetFileName)));
  if (Name.isEmpty()) return;
  // The name is kept even if saving fails, so the next box proposes it again.
  Settings_.SetFileName = U(Name);
  if (Model_.SaveFile(Settings_.SetFileName)) {
    LabelMessage->setText(QStringLiteral("設定ファイル「%1」に保存しました。").arg(Name));
  } else {
    Prompts().Beep();
    Prompts().Message(this, TMessageIcon::Error,
                      QStringLiteral("設定ファイル「%1」に保存できませんでした。").arg(Name));
  }
}

void TForm3::Button5Click() {
  const QString Name = Prompts().ChooseFile(this, kOpenBox, ProposedInExistingFolder(Q(Settings_.SetFileName)));
  if (Name.isEmpty()) return;
  // The controls are copied in first, so that "as it was" includes edits not yet saved.
  ControlsToModel();
  // One that cannot be read leaves the reset controls; one that is no
  // settings file leaves everything as it was.
  std::optional<TSettingsKeyFault> Fault;
  // The fault is only read in the Refused case.
  switch (Model_.OpenFile(U(Name), &Fault)) {
    case TOpenResult::NoSettings:
      Prompts().Message(this, TMessageIcon::Error,
                        QStringLiteral("このファイルは設定ファイルではありません。\r\nファイル名：%1").arg(Name));
      return;
    case TOpenResult::Refused:
      Prompts().Message(
          this, TMessageIcon::Error,
          QStringLiteral("この設定ファイルには使えない値があります。設定は変わりません。\r\n%1\r\nファイル名：%2")
              .arg(Q(Fault->Caption()), Name));
      return;
    case TOpenResult::Opened:
    // An unreadable file, like an opened one, keeps its name and refreshes the controls from the
    // model.
    case TOpenResult::Unreadable: break;
  }
  Settings_.SetFileName = U(Name);
  ModelToControls();
  LabelMessage->clear();
}

void TForm3::Button6Click() {
  ControlsToModel();
  const TOkOutcome Outcome = Model_.Accept(Settings_);
  // Refreshed even on a fault, since Accept may have rewritten cells.
  ModelToControls();
  if (Outcome.Fault) {
    ShowFault(*Outcome.Fault);
    return;
  }
  if (!Outcome.Notice.empty()) Prompts().Message(this, TMessageIcon::Information, Q(Outcome.Notice));
  // Set before accept(), so a caller that reads OKflag after the dialog closes sees true.
  OKflag = true;
  accept();
}

void TForm3::Button7Click() {
  // Clearing OKflag makes Cancel the same as a showing that was never confirmed.
  OKflag = false;
  reject();
}
