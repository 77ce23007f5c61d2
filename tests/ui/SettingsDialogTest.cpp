// The settings dialog over the program's settings: showing, range setting,
// the input check, OK and Cancel with their messages, and settings files.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "UiTestSupport.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsFile.h"
#include "ui/QtText.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace {

// Rows are counted from 1, as in the dialog's messages, and turned into the grid's 0-based row;
// the column stays 0-based. For example, CellOf(Grid, 10, 0) reads item(9, 0). The cell must
// already hold an item.
QString CellOf(const QTableWidget* Grid, int Row, int Column) { return Grid->item(Row - 1, Column)->text(); }
// Takes the same 1-based row. It rewrites the existing item's text, so the dialog reacts to the
// change as it does to an edit. The bad-value colouring test depends on this.
void SetCell(QTableWidget* Grid, int Row, int Column, const QString& Text) {
  Grid->item(Row - 1, Column)->setText(Text);
}

// Rows From .. To selected as the user does it: the cursor on From, then
// Shift and the down arrow.
void SelectRows(QTableWidget* Grid, int Column, int From, int To) {
  // Focus first, so the key clicks below reach the grid and not another control.
  Grid->setFocus();
  // Setting the current cell fixes the selection's anchor on row From.
  Grid->setCurrentCell(From - 1, Column);
  // Each Shift+Down extends the selection by one row, so To - From presses are sent. For example,
  // From 3 and To 7 gives four presses and selects rows 3 to 7, the five rows that rangeSetting
  // checks.
  for (int Row = From; Row < To; ++Row) QTest::keyClick(Grid, Qt::Key_Down, Qt::ShiftModifier);
}

// Typed on the keyboard; text beyond ASCII as a Japanese input method
// commits it.
void TypeInto(QLineEdit* Edit, const QString& Text) {
  // Clearing first makes the typed text replace what the field held. With empty Text nothing is
  // sent afterwards, so the field is left empty.
  Edit->clear();
  bool Ascii = true;
  // Any character at or above 0x80, such as the full-width digits in "１０５", sends the whole text
  // down the input-method path.
  for (const QChar C : Text) Ascii = Ascii && C.unicode() < 0x80;
  if (Ascii) {
    // Key clicks carry only plain keyboard characters, one event each.
    QTest::keyClicks(Edit, Text);
    return;
  }
  // A commit string is inserted into the line edit at the cursor, as a finished input-method
  // composition would be.
  QInputMethodEvent Commit;
  Commit.setCommitString(Text);
  QApplication::sendEvent(Edit, &Commit);
}

// Settings that differ from a default TConvSettings in each part the dialog shows: the colour,
// width and line-type maps, two options, the mode and one combination row.
TConvSettings SampleSettings() {
  TConvSettings S;
  // Colour row 3 becomes 105, width row 2 becomes 50 and line-type row 1 becomes 2. The showing
  // test reads each of them back from the grids.
  S.ColorMap[3] = 105;
  S.WidthMap[2] = 50;
  S.LtypeMap[1] = 2;
  S.OptFlags[OptWidthOverwrite] = 1;
  S.OptFlags[OptSolidColor] = 7;  // any value but 0 ticks the box
  // Combination mode shows the dialog on page index 1; the showing test checks this.
  S.ConvMode = kModeCombination;
  // Row 2 is switched on. The second field 9 shows as colour-combo index 9, "SXF 1:black". The
  // last field 40 shows in the width edit.
  S.CombRows[2] = {true, 9, 18, 3, 0, 40};
  // Called after every field is set, so VerRaise is derived from them. Several tests compare whole
  // settings objects against a copy of these settings.
  S.RecomputeVerRaise();
  return S;
}

}  // namespace

// Each test slot gets a fresh recording prompt object, settings object and dialog from init, and
// cleanup drops all three. No state carries over from one test to the next.
class SettingsDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TRecordingPrompts> Prompts_;
  // The dialog is constructed over this object. Open writes into it before showing, and OK writes
  // the results back into it, so the tests read the outcome here.
  std::unique_ptr<TConvSettings> Settings_;
  // The dialog under test. Tests drive its controls directly and click its buttons through QTest.
  std::unique_ptr<TForm3> Form3_;

  // Assigns into the existing settings object rather than replacing the pointer, because the
  // dialog was built on that object. Showing is the step that copies the settings into the
  // controls.
  void Open(const TConvSettings& S) {
    *Settings_ = S;
    Form3_->show();
  }

 private slots:
  // QtTest runs this before every test function. The settings are created before the dialog that
  // is built over them.
  void init() {
    Prompts_ = std::make_unique<TRecordingPrompts>();
    Settings_ = std::make_unique<TConvSettings>();
    Form3_ = std::make_unique<TForm3>(*Settings_, nullptr);
  }
  // The objects are released in reverse order, the dialog first, so the dialog goes before the
  // settings it was built over.
  void cleanup() {
    Form3_.reset();
    Settings_.reset();
    Prompts_.reset();
  }

  // Checks that each part of SampleSettings reaches its control when the dialog is shown, together
  // with the size and layout limits.
  void showingCopiesTheSettingsIn() {
    Open(SampleSettings());
    QCOMPARE(Form3_->windowTitle(), QStringLiteral("変換設定"));
    // The design width; as high as the notes need in the fonts in use.
    QCOMPARE(Form3_->width(), 697);
    QVERIFY(Form3_->height() >= 576);
    // The dialog starts at its minimum size, so it can grow but cannot shrink below the design
    // size; enlargingGrowsTheGrids relies on this.
    QCOMPARE(Form3_->size(), Form3_->minimumSize());
    QVERIFY(Form3_->maximumSize().width() > 697 && Form3_->maximumSize().height() > 700);
    QVERIFY(Form3_->LabelMessage->text().isEmpty());
    // 265 colour rows and 49 line-type rows. The labels of the last rows confirm the grids end
    // where the lists do.
    QCOMPARE(Form3_->StringGrid1->rowCount(), 265);
    QCOMPARE(Form3_->StringGrid2->rowCount(), 49);
    QCOMPARE(CellOf(Form3_->StringGrid1, 10, 0), QStringLiteral("SXF 1:black"));
    QCOMPARE(CellOf(Form3_->StringGrid1, 265, 0), QStringLiteral("SXF USER定義線色 256"));
    QCOMPARE(CellOf(Form3_->StringGrid2, 49, 0), QStringLiteral("SXF USER定義線種 32"));
    QCOMPARE(CellOf(Form3_->StringGrid1, 3, 1), QStringLiteral("105"));
    QCOMPARE(CellOf(Form3_->StringGrid1, 2, 2), QStringLiteral("50"));
    // Row 1 keeps the default width -1, because SampleSettings only changed row 2.
    QCOMPARE(CellOf(Form3_->StringGrid1, 1, 2), QStringLiteral("-1"));
    QCOMPARE(CellOf(Form3_->StringGrid2, 1, 1), QStringLiteral("2"));
    QVERIFY(Form3_->CheckBox[OptWidthOverwrite]->isChecked());
    QVERIFY(Form3_->CheckBox[OptSolidColor]->isChecked());
    QVERIFY(!Form3_->CheckBox[OptMojiTypeColor]->isChecked());
    QCOMPARE(Form3_->PageControl1->currentIndex(), 1);
    TFram* Row2 = Form3_->Fram[2];
    QVERIFY(Row2->CheckBox1->isChecked());
    // The combination row's colour combo offers one entry per colour-grid row. Index 9 shows row
    // 10's label.
    QCOMPARE(Row2->CB1->count(), 265);
    QCOMPARE(Row2->CB1->currentText(), QStringLiteral("SXF 1:black"));
    QCOMPARE(Row2->CB2->currentText(), QStringLiteral("SXF 1:実線"));
    QCOMPARE(Row2->Edit3->text(), QStringLiteral("40"));
    // The longest in-range width, "30000", has five characters, which fits within the six allowed.
    QCOMPARE(Row2->Edit3->maxLength(), 6);
    QVERIFY(!Form3_->Fram[1]->CheckBox1->isChecked());
    // Row 1 was not switched on and keeps the default width -1.
    QCOMPARE(Form3_->Fram[1]->Edit3->text(), QStringLiteral("-1"));
  }

  // One row per typed value for the three range-setting buttons. Refusals are given as the full
  // message-line text.
  void rangeSetting_data() {
    QTest::addColumn<int>("button");  // 1 colour, 2 line type, 3 width
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");  // empty: refused with a beep and the message line
    // Colours take 0 to 9 and 101 to 356. So 10 is refused, while full-width "１０５" is read as 105.
    const QString Colours = QStringLiteral("範囲選択した線色: 0～9、101～356 の整数を入力して下さい");
    const QString Widths = QStringLiteral("範囲選択した線幅: -1～30000 の整数を入力して下さい");
    // Line types take 0 to 9, 11 to 19 and 31 to 62. So 46 is taken and 20 is refused.
    const QString Ltypes = QStringLiteral("範囲選択した線種: 0～9、11～19、31～62 の整数を入力して下さい");
    QTest::newRow("colour 105") << 1 << "105"
                                << "105";
    QTest::newRow("full-width colour １０５") << 1 << "１０５"
                                              << "105";
    QTest::newRow("colour 10 refused") << 1 << "10" << Colours;
    QTest::newRow("not a number refused") << 1 << "abc" << Colours;
    QTest::newRow("width -1") << 3 << "-1"
                              << "-1";
    QTest::newRow("full-width width －１") << 3 << "－１"
                                           << "-1";
    QTest::newRow("width -2 refused") << 3 << "-2" << Widths;
    QTest::newRow("width 30001 refused") << 3 << "30001" << Widths;
    QTest::newRow("line type 46") << 2 << "46"
                                  << "46";
    QTest::newRow("line type 20 refused") << 2 << "20" << Ltypes;
  }
  void rangeSetting() {
    QFETCH(int, button);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Open(TConvSettings{});
    // Button 2 works on the line-type grid. Buttons 1 and 3 both work on the colour grid: column 1
    // holds the colour number and column 2 holds the width.
    QTableWidget* Grid = button == 2 ? Form3_->StringGrid2 : Form3_->StringGrid1;
    const int Column = button == 3 ? 2 : 1;
    QLineEdit* Edit = button == 1 ? Form3_->Edit1 : (button == 2 ? Form3_->Edit2 : Form3_->Edit3);
    QPushButton* Set = button == 1 ? Form3_->Button1 : (button == 2 ? Form3_->Button2 : Form3_->Button3);
    // The refusal branch compares rows 3 to 7, and the success branch compares rows 2 and 8,
    // against this single value. The test therefore relies on those rows holding the same value at
    // the start.
    const QString Before = CellOf(Grid, 3, Column);
    SelectRows(Grid, Column, 3, 7);
    TypeInto(Edit, typed);
    QTest::mouseClick(Set, Qt::LeftButton);
    // Messages contain a colon and accepted values never do; this is how the two kinds of expected
    // result are told apart.
    if (expected.contains(QLatin1Char(':'))) {
      // A refusal beeps once and puts the focus back in the edit. The message goes to the message
      // line rather than a message box, and no cell changes.
      QCOMPARE(Prompts_->Beeps, 1);
      QCOMPARE(Form3_->focusWidget(), Edit);
      QCOMPARE(Form3_->LabelMessage->text(), expected);
      QVERIFY(Prompts_->Messages.isEmpty());
      for (int Row = 3; Row <= 7; ++Row) QCOMPARE(CellOf(Grid, Row, Column), Before);
      return;
    }
    QCOMPARE(Prompts_->Beeps, 0);
    QVERIFY(Form3_->LabelMessage->text().isEmpty());
    // The edit is rewritten in normal form, so "１０５" reads "105" afterwards.
    QCOMPARE(Edit->text(), expected);
    for (int Row = 3; Row <= 7; ++Row) QCOMPARE(CellOf(Grid, Row, Column), expected);
    // Rows 2 and 8 lie just outside the selection and must keep their old value.
    QCOMPARE(CellOf(Grid, 2, Column), Before);
    QCOMPARE(CellOf(Grid, 8, Column), Before);
  }

  void inputFaultBeepsAndMovesFocus_data() {
    // The fault's place is stored as an int, so it can sit in a data column.
    QTest::addColumn<int>("place");  // TInputFault::TPlace
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");  // grid column, or the row's edit field 1 .. 3
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each expected message gives the page name, the 1-based row, the field and the range it
    // accepts.
    QTest::newRow("colour cell 10") << int(TInputFault::ColorGrid) << 5 << 1 << "10"
                                    << "線色・線幅設定 5行目 変換後線色番号: 0～9、101～356 の整数を入力して下さい";
    QTest::newRow("width cell 30001") << int(TInputFault::ColorGrid) << 200 << 2 << "30001"
                                      << "線色・線幅設定 200行目 線幅: -1～30000 の整数を入力して下さい";
    QTest::newRow("width cell abc") << int(TInputFault::ColorGrid) << 3 << 2 << "abc"
                                    << "線色・線幅設定 3行目 線幅: -1～30000 の整数を入力して下さい";
    QTest::newRow("line type cell 20") << int(TInputFault::LtypeGrid) << 3 << 1 << "20"
                                       << "線種設定 3行目 変換後線種番号: 0～9、11～19、31～62 の整数を入力して下さい";
    QTest::newRow("row colour 357") << int(TInputFault::CombRow) << 4 << 1 << "357"
                                    << "組合せ変換 4行目 変換先線色番号: 0～9、101～356 の整数を入力して下さい";
    QTest::newRow("row line type 10") << int(TInputFault::CombRow) << 7 << 2 << "10"
                                      << "組合せ変換 7行目 変換先線種番号: 0～9、11～19、31～62 の整数を入力して下さい";
    QTest::newRow("row width -5") << int(TInputFault::CombRow) << 10 << 3 << "-5"
                                  << "組合せ変換 10行目 変換先線幅: -1～30000 の整数を入力して下さい";
    // Text that is not a number fails the width check just as an out-of-range number does.
    QTest::newRow("row width text") << int(TInputFault::CombRow) << 1 << 3 << "基本"
                                    << "組合せ変換 1行目 変換先線幅: -1～30000 の整数を入力して下さい";
  }
  void inputFaultBeepsAndMovesFocus() {
    QFETCH(int, place);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Open(TConvSettings{});
    // The page not holding the fault shows, so the check has to turn it.
    const bool InRow = place == TInputFault::CombRow;
    // Combination-row faults sit on page index 1 and grid faults on page index 0. The page shown
    // beforehand is always the other one.
    Form3_->PageControl1->setCurrentIndex(InRow ? 0 : 1);
    QTableWidget* Grid = place == TInputFault::LtypeGrid ? Form3_->StringGrid2 : Form3_->StringGrid1;
    // Edit(1) to Edit(3) are the row's colour, line-type and width fields, as the expected
    // messages name them.
    if (InRow) Form3_->Fram[row]->Edit(column)->setText(text);
    else SetCell(Grid, row, column, text);
    SetCell(Form3_->StringGrid1, 1, 1, "");  // passed on the way: rewritten as 0

    // Button6 is OK: success sets OKflag and hides the dialog, as okWritesSettingsWithItsNotice
    // shows.
    QTest::mouseClick(Form3_->Button6, Qt::LeftButton);
    QVERIFY(Form3_->isVisible());
    QVERIFY(!Form3_->OKflag);
    QCOMPARE(Prompts_->Beeps, 1);
    QVERIFY(Prompts_->Messages.isEmpty());
    QCOMPARE(Form3_->LabelMessage->text(), message);
    // A single fault stops the whole write. The settings stay at their default even though the
    // empty cell was already rewritten.
    QCOMPARE(*Settings_, TConvSettings{});
    QCOMPARE(Form3_->PageControl1->currentIndex(), InRow ? 1 : 0);
    // The rewrite to 0 stays in the grid although OK was refused.
    QCOMPARE(CellOf(Form3_->StringGrid1, 1, 1), QStringLiteral("0"));
    if (InRow) {
      QCOMPARE(Form3_->focusWidget(), Form3_->Fram[row]->Edit(column));
      QCOMPARE(Form3_->Fram[row]->Edit(column)->text(), text);
    } else {
      QCOMPARE(Form3_->focusWidget(), Grid);
      // The grid's current cell moves onto the faulty cell. The row is compared in 0-based form.
      QCOMPARE(Grid->currentRow(), row - 1);
      QCOMPARE(Grid->currentColumn(), column);
    }
  }

  void okWritesSettingsWithItsNotice_data() {
    QTest::addColumn<QString>("colour3");
    QTest::addColumn<QString>("width3");
    QTest::addColumn<int>("page");
    // The VerRaise the settings must hold after OK for the values typed into colour row 3.
    QTest::addColumn<int>("verRaise");
    QTest::addColumn<QString>("notice");
    // Width -1 and colour 2 leave VerRaise at 0 and show no notice. An empty width reads as 0,
    // with the same result. Width 50 gives 1 with one notice, and colour 101 on page 1 gives 2
    // with another.
    QTest::newRow("nothing raised") << "2"
                                    << "-1" << 0 << 0 << "";
    QTest::newRow("empty width is the basic width") << "2"
                                                    << "" << 0 << 0 << "";
    QTest::newRow("a width") << "2"
                             << "50" << 0 << 1 << Q(kNoticeVer351);
    QTest::newRow("an SXF colour") << "101"
                                   << "50" << 1 << 2 << Q(kNoticeVer420);
  }
  void okWritesSettingsWithItsNotice() {
    QFETCH(QString, colour3);
    QFETCH(QString, width3);
    QFETCH(int, page);
    QFETCH(int, verRaise);
    QFETCH(QString, notice);
    TConvSettings Before;
    // A remembered file name lets the test check that OK leaves it alone.
    Before.SetFileName = u"/kept/name.set";
    Open(Before);
    SetCell(Form3_->StringGrid1, 3, 1, colour3);
    SetCell(Form3_->StringGrid1, 3, 2, width3);
    Form3_->CheckBox[OptBlockLtype]->setChecked(true);
    Form3_->Fram[5]->CheckBox1->setChecked(true);
    // Colour-combo index 9 is stored as the row's second field, so the expected row is {true, 9,
    // 0, 0, 0, 0}.
    Form3_->Fram[5]->CB1->setCurrentIndex(9);
    Form3_->Fram[5]->Edit3->setText("");  // reads as 0, the basic width
    // The page shown at OK becomes ConvMode, which is checked against this same index.
    Form3_->PageControl1->setCurrentIndex(page);
    QTest::mouseClick(Form3_->Button6, Qt::LeftButton);

    QVERIFY(Form3_->OKflag);
    QVERIFY(!Form3_->isVisible());
    // Expected values are worked out from the typed text. An empty width counts as 0.
    QCOMPARE(Settings_->ColorMap[3], TextToIntOf(colour3));
    QCOMPARE(Settings_->WidthMap[3], TextToIntOf(width3));
    QCOMPARE(Settings_->OptFlags[OptBlockLtype], 1);
    QCOMPARE(Settings_->ConvMode, page);
    QCOMPARE(Settings_->CombRows[5], (TCombRow{true, 9, 0, 0, 0, 0}));
    QCOMPARE(Settings_->VerRaise, verRaise);
    QCOMPARE(Q(Settings_->SetFileName), QStringLiteral("/kept/name.set"));
    if (notice.isEmpty()) {
      QVERIFY(Prompts_->Messages.isEmpty());
    } else {
      QCOMPARE(Prompts_->MessageTexts(), QStringList{notice});
      // Each notice is an information message rather than an error.
      QCOMPARE(int(Prompts_->Messages.front().Icon), int(TMessageIcon::Information));
    }
  }

  // What is typed, full-width forms included, against the value OK takes
  // or the fault shown in the message line.
  void typedInputs_data() {
    QTest::addColumn<bool>("inRow");  // typed into row 2's width field, else grid row 3's width cell
    QTest::addColumn<QString>("typed");
    // The value OK must store in the settings. It is only checked when the message column is
    // empty.
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("message");  // empty when OK takes the value
    // Refusals name combination row 2 or grid row 3, the two places typed into.
    const QString RowFault = QStringLiteral("組合せ変換 2行目 変換先線幅: -1～30000 の整数を入力して下さい");
    const QString CellFault = QStringLiteral("線色・線幅設定 3行目 線幅: -1～30000 の整数を入力して下さい");
    QTest::newRow("row: full-width digits") << true << "５０" << 50 << "";
    QTest::newRow("row: full-width minus") << true << "－１" << -1 << "";
    QTest::newRow("row: empty is the basic width") << true << "" << 0 << "";
    QTest::newRow("row: letters") << true << "abc" << 0 << RowFault;
    QTest::newRow("row: out of range") << true << "30001" << 0 << RowFault;
    QTest::newRow("cell: full-width digits") << false << "５０" << 50 << "";
    QTest::newRow("cell: full-width minus") << false << "－１" << -1 << "";
    QTest::newRow("cell: empty is the basic width") << false << "" << 0 << "";
    QTest::newRow("cell: letters") << false << "abc" << 0 << CellFault;
    QTest::newRow("cell: out of range") << false << "-2" << 0 << CellFault;
  }
  void typedInputs() {
    QFETCH(bool, inRow);
    QFETCH(QString, typed);
    QFETCH(int, taken);
    QFETCH(QString, message);
    Open(TConvSettings{});
    QLineEdit* Field = nullptr;
    if (inRow) {
      Form3_->PageControl1->setCurrentIndex(1);
      Form3_->Fram[2]->CheckBox1->setChecked(true);
      Field = Form3_->Fram[2]->Edit3;
    } else {
      Form3_->StringGrid1->setFocus();
      // The 0-based cell (2, 2) is width cell 3 in the 1-based numbering. It is read back as
      // WidthMap[3].
      Form3_->StringGrid1->setCurrentCell(2, 2);
      // F2 opens the grid's cell editor, a QLineEdit placed inside the viewport. The typing goes
      // into this editor, not into the item.
      QTest::keyClick(Form3_->StringGrid1, Qt::Key_F2);
      Field = Form3_->StringGrid1->viewport()->findChild<QLineEdit*>();
      QVERIFY(Field);
    }
    // Typed, then OK pressed as its shortcut does it: the cell's editor
    // keeps the focus and is still open.
    TypeInto(Field, typed);
    Form3_->Button6->click();
    QCOMPARE(Form3_->LabelMessage->text(), message);
    if (!message.isEmpty()) {
      QCOMPARE(Prompts_->Beeps, 1);
      QVERIFY(Form3_->isVisible());
      // A refused value leaves the settings at their default.
      QCOMPARE(*Settings_, TConvSettings{});
      return;
    }
    QVERIFY(Form3_->OKflag);
    // Row typing lands in combination row 2's DstWidth and cell typing in WidthMap[3]. Full-width
    // forms and empty text give the same numbers as plain ones.
    QCOMPARE(inRow ? Settings_->CombRows[2].DstWidth : Settings_->WidthMap[3], taken);
  }

  // Minimising and restoring the dialog is no new showing: its edits stay.
  void minimiseAndRestoreKeepTheEdits() {
    Open(SampleSettings());
    SetCell(Form3_->StringGrid1, 1, 1, "7");
    Form3_->Fram[1]->CheckBox1->setChecked(true);
    Form3_->PageControl1->setCurrentIndex(0);
    Form3_->showMinimized();
    // QTRY_VERIFY polls, because the window system can report the state change later.
    QTRY_VERIFY(Form3_->isMinimized());
    Form3_->showNormal();
    QTRY_VERIFY(!Form3_->isMinimized());
    // The typed 7, the ticked row and page 0 all survive restoring.
    QCOMPARE(CellOf(Form3_->StringGrid1, 1, 1), QStringLiteral("7"));
    QVERIFY(Form3_->Fram[1]->CheckBox1->isChecked());
    QCOMPARE(Form3_->PageControl1->currentIndex(), 0);
    // A real showing starts from the settings again.
    Form3_->hide();
    Form3_->show();
    // Row 1's colour reads 0, the value in the settings, instead of the typed 7.
    QCOMPARE(CellOf(Form3_->StringGrid1, 1, 1), QStringLiteral("0"));
  }

  // A file that is no settings file is refused with a message: the dialog
  // and the remembered file name stay as they were.
  void openingAFileThatIsNoSettingsFile() {
    QTemporaryDir Dir;
    const QString Notes = Dir.filePath("notes.txt");
    QFile File(Notes);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // Plain notes with one line that looks like a setting. The dialog still refuses the whole
    // file.
    File.write("meeting notes\r\nC1=5\r\n");
    File.close();
    TConvSettings S = SampleSettings();
    S.SetFileName = u"/kept/name.set";
    Open(S);
    SetCell(Form3_->StringGrid1, 4, 1, "7");
    // The recorded prompts answer the next file box with this path.
    Prompts_->Answers = QStringList{Notes};
    // Button5 opens a settings file; the save-and-open test checks the box's title.
    QTest::mouseClick(Form3_->Button5, Qt::LeftButton);
    QCOMPARE(Prompts_->MessageTexts(),
             QStringList{QStringLiteral("このファイルは設定ファイルではありません。\r\nファイル名：%1").arg(Notes)});
    QCOMPARE(int(Prompts_->Messages.front().Icon), int(TMessageIcon::Error));
    // The edited cell keeps its 7 and the sample's values stay, so nothing was cleared or taken
    // from the file.
    QCOMPARE(CellOf(Form3_->StringGrid1, 4, 1), QStringLiteral("7"));
    QCOMPARE(CellOf(Form3_->StringGrid1, 3, 1), QStringLiteral("105"));
    QVERIFY(Form3_->Fram[2]->CheckBox1->isChecked());
    QCOMPARE(Form3_->PageControl1->currentIndex(), 1);
    QCOMPARE(Q(Settings_->SetFileName), QStringLiteral("/kept/name.set"));
  }

  // A settings file with a value the dialog would not take is refused with
  // the key and the row it stands for; the controls stay as they were.
  void openingAFileWithAValueThatCannotBeUsed() {
    QTemporaryDir Dir;
    const QString Bad = Dir.filePath("typo.set");
    QFile File(Bad);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // C4=9 is a value the dialog accepts; C5=abc is not.
    File.write("[JWW]\r\nC4=9\r\nC5=abc\r\n");
    File.close();
    Open(SampleSettings());
    Prompts_->Answers = QStringList{Bad};
    QTest::mouseClick(Form3_->Button5, Qt::LeftButton);
    QCOMPARE(Prompts_->Messages.size(), 1);
    QVERIFY(Prompts_->Messages.front().Text.contains(
        QStringLiteral("「C5=abc」：線色・線幅設定 5行目 変換後線色番号は 0～9、101～356 の整数です")));
    QCOMPARE(CellOf(Form3_->StringGrid1, 3, 1), QStringLiteral("105"));
    // Row 4 stays at 0 instead of taking the valid 9, so no value at all is taken from a file that
    // holds a bad one.
    QCOMPARE(CellOf(Form3_->StringGrid1, 4, 1), QStringLiteral("0"));
  }

  // At its design size everything shows without overlapping, on every page,
  // in the fonts the dialog uses.
  void designSizeShowsEveryControl() {
    Open(TConvSettings{});
    // Fills the message line with a fault message for the last colour row, so the label width
    // check covers a filled line.
    Form3_->LabelMessage->setText(Q(TInputFault{TInputFault::ColorGrid, 265, 1}.Message()));
    for (int Page = 0; Page < 3; ++Page) {
      Form3_->PageControl1->setCurrentIndex(Page);
      // The sheet whose direct children are checked together with the dialog's own children.
      QWidget* Sheet = std::array{Form3_->TabSheet1, Form3_->TabSheet2, Form3_->TabSheet3}[Page];
      for (QWidget* Parent : {static_cast<QWidget*>(Form3_.get()), Sheet}) {
        const QList<QWidget*> Controls = Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* C : Controls) {
          // Hidden controls are skipped. The page control is left out of every check, both as a
          // control and as the other side of an overlap.
          if (!C->isVisible() || C == Form3_->PageControl1) continue;
          const QString Name = QString::fromLatin1(C->metaObject()->className()) + " " +
                               (qobject_cast<const QLabel*>(C) ? qobject_cast<const QLabel*>(C)->text() : QString());
          // Each control lies wholly inside its parent's rectangle.
          QVERIFY2(Parent->rect().contains(C->geometry()), qPrintable(Name));
          // Not clipped by a parent (a grid's own scroll bars do not count).
          QVERIFY2(C->visibleRegion().boundingRect() == C->rect(), qPrintable(Name));
          // Every pair of visible controls is compared, so any overlap at all fails.
          for (const QWidget* Other : Controls)
            if (Other != C && Other->isVisible() && Other != Form3_->PageControl1)
              QVERIFY2(!C->geometry().intersects(Other->geometry()), qPrintable(Name));
          // A label's text must fit its width in the label's own font, so no text is cut off.
          if (const auto* L = qobject_cast<const QLabel*>(C))
            QVERIFY2(L->fontMetrics().horizontalAdvance(L->text()) <= L->width(), qPrintable(Name));
        }
      }
    }
  }

  // An enlarged dialog grows its grids; the buttons keep to their edges.
  void enlargingGrowsTheGrids() {
    Open(TConvSettings{});
    QTableWidget* Grid = Form3_->StringGrid1;
    // The index of the last row visible at the viewport's bottom edge, to compare after enlarging.
    const int RowsBefore = Grid->rowAt(Grid->viewport()->height() - 1);
    const QRect Grid1 = Grid->geometry(), Grid2 = Form3_->StringGrid2->geometry();
    const QRect Ok = Form3_->Button6->geometry(), Save = Form3_->Button4->geometry();
    const QSize Design = Form3_->size();
    // The dialog is enlarged by 200 pixels in width and 300 in height.
    Form3_->resize(Design + QSize(200, 300));
    // The colour grid grows both ways, while the line-type grid moves right by 200 and grows only
    // in height.
    QCOMPARE(Grid->geometry(), Grid1.adjusted(0, 0, 200, 300));
    QCOMPARE(Form3_->StringGrid2->geometry(), Grid2.adjusted(200, 0, 200, 300));
    // OK follows the bottom-right corner. Save (Button4) only moves down, keeping to the left
    // edge.
    QCOMPARE(Form3_->Button6->geometry(), Ok.translated(200, 300));
    QCOMPARE(Form3_->Button4->geometry(), Save.translated(0, 300));
    // QRect::bottom is top + height - 1, so the message line ends a fixed 5 pixels above the
    // dialog's bottom.
    QCOMPARE(Form3_->LabelMessage->geometry().bottom(), Form3_->height() - 5);
    // The taller grid shows at least 12 more rows.
    QVERIFY2(Grid->rowAt(Grid->viewport()->height() - 1) >= RowsBefore + 12,
             qPrintable(QString::number(Grid->rowAt(Grid->viewport()->height() - 1))));
    // The last column's right edge meets the viewport's right edge, so that column absorbs the
    // extra width.
    QCOMPARE(Grid->columnViewportPosition(2) + Grid->columnWidth(2), Grid->viewport()->width());
    // A resize below the minimum is clamped to the design size, and the grids go back to their
    // first geometry.
    Form3_->resize(100, 100);
    QCOMPARE(Form3_->size(), Design);
    QCOMPARE(Grid->geometry(), Grid1);
  }

  // Without a settings file yet, the file boxes start in the home folder.
  void fileBoxesStartAtHome() {
    Open(TConvSettings{});
    // No answers are queued, so both file boxes are cancelled; only the start folder each was
    // asked with is checked.
    QTest::mouseClick(Form3_->Button4, Qt::LeftButton);
    QTest::mouseClick(Form3_->Button5, Qt::LeftButton);
    QCOMPARE(Prompts_->Asked.size(), 2);
    QCOMPARE(Prompts_->Asked[0].Start, QDir::homePath() + "/");
    QCOMPARE(Prompts_->Asked[1].Start, QDir::homePath() + "/");
  }

  void cancelLeavesSettings() {
    const TConvSettings Before = SampleSettings();
    Open(Before);
    SetCell(Form3_->StringGrid1, 1, 1, "7");
    Form3_->Fram[1]->CheckBox1->setChecked(true);
    Form3_->PageControl1->setCurrentIndex(0);
    // Button7 is Cancel: it hides the dialog without setting OKflag and writes none of the edits.
    QTest::mouseClick(Form3_->Button7, Qt::LeftButton);
    QVERIFY(!Form3_->OKflag);
    QVERIFY(!Form3_->isVisible());
    QCOMPARE(*Settings_, Before);
    // The next showing starts from the settings again.
    Form3_->show();
    QCOMPARE(CellOf(Form3_->StringGrid1, 1, 1), QStringLiteral("0"));
  }

  void settingsFileSavedAndOpenedAgain() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath("mine.set");
    Open(SampleSettings());
    // The width of the last colour row and row 10's first field are edited, so the file must carry
    // the controls' values rather than the settings.
    SetCell(Form3_->StringGrid1, 265, 2, "300");
    Form3_->Fram[10]->CheckBox1->setChecked(true);
    Form3_->Fram[10]->Edit1->setText("9");
    Prompts_->Answers = QStringList{File};
    QTest::mouseClick(Form3_->Button4, Qt::LeftButton);
    QCOMPARE(Prompts_->Asked.size(), 1);
    QCOMPARE(Prompts_->Asked[0].Title, QStringLiteral("現在の設定を保存"));
    QCOMPARE(Prompts_->Asked[0].Filter, QStringLiteral("設定ファイル(*.set)"));
    QVERIFY(Prompts_->Asked[0].Save);
    // Saving records the new file name in the settings at once, without waiting for OK.
    QCOMPARE(Q(Settings_->SetFileName), File);
    QVERIFY(QFileInfo::exists(File));
    TConvSettings Stored;
    // The file is read back directly to prove the edited width 300 was written.
    QVERIFY(ReadSettingsFile(U(File), Stored));
    QCOMPARE(Stored.WidthMap[265], 300);

    // Saving changed nothing but the name; opening brings the file back.
    TConvSettings Expected = SampleSettings();
    Expected.SetFileName = U(File);
    QCOMPARE(*Settings_, Expected);
    Form3_->hide();
    Form3_->show();
    // Showing again resets the cell to the settings' -1, so the 300 read later can only come from
    // the file.
    QCOMPARE(CellOf(Form3_->StringGrid1, 265, 2), QStringLiteral("-1"));
    Prompts_->Answers = QStringList{File};
    QTest::mouseClick(Form3_->Button5, Qt::LeftButton);
    QCOMPARE(Prompts_->Asked[1].Title, QStringLiteral("保存した設定ファイルを開く"));
    // With a remembered file name, the open box starts at that file instead of the home folder.
    QCOMPARE(Prompts_->Asked[1].Start, File);
    QVERIFY(!Prompts_->Asked[1].Save);
    QCOMPARE(CellOf(Form3_->StringGrid1, 265, 2), QStringLiteral("300"));
    QCOMPARE(CellOf(Form3_->StringGrid1, 3, 1), QStringLiteral("105"));
    QVERIFY(Form3_->Fram[10]->CheckBox1->isChecked());
    QCOMPARE(Form3_->Fram[10]->Edit1->text(), QStringLiteral("9"));
    // The file carries the mode as well, so the page comes back as 1.
    QCOMPARE(Form3_->PageControl1->currentIndex(), 1);
    QCOMPARE(*Settings_, Expected);  // only OK takes it over
  }

  void openingUnreadableFileLeavesResetControls() {
    Open(SampleSettings());
    Prompts_->Answers = QStringList{"/no/such/file.set"};
    QTest::mouseClick(Form3_->Button5, Qt::LeftButton);
    // A file that cannot be read still resets the controls: the sample's colour 105, width 50 and
    // row 2 are back at their defaults.
    QCOMPARE(CellOf(Form3_->StringGrid1, 3, 1), QStringLiteral("0"));
    QCOMPARE(CellOf(Form3_->StringGrid1, 2, 2), QStringLiteral("-1"));
    QVERIFY(!Form3_->Fram[2]->CheckBox1->isChecked());
    QCOMPARE(Form3_->PageControl1->currentIndex(), 1);  // the showing page stays
    // The path is remembered even though reading it failed.
    QCOMPARE(Q(Settings_->SetFileName), QStringLiteral("/no/such/file.set"));
  }

  void cancelledFileBoxesChangeNothing() {
    Open(SampleSettings());
    QTest::mouseClick(Form3_->Button4, Qt::LeftButton);
    QTest::mouseClick(Form3_->Button5, Qt::LeftButton);
    QCOMPARE(Prompts_->Asked.size(), 2);
    QCOMPARE(CellOf(Form3_->StringGrid1, 3, 1), QStringLiteral("105"));
    // Cancelled boxes leave both the controls and the settings as they were shown.
    QCOMPARE(*Settings_, SampleSettings());
  }

  // A save says where it went, and one that cannot be written says so.
  void saveConfirmsOrFails() {
    QTemporaryDir Dir;
    Open(SampleSettings());
    const QString Good = Dir.path() + "/office.set", Bad = Dir.path() + "/no/such/folder/office.set";
    // The answers are used in order: the first save gets the good path, the second the path in a
    // missing folder.
    Prompts_->Answers = QStringList{Good, Bad};
    QTest::mouseClick(Form3_->Button4, Qt::LeftButton);
    QVERIFY(QFileInfo(Good).isFile());
    // A successful save is reported in the message line, not in a message box.
    QCOMPARE(Form3_->LabelMessage->text(), QStringLiteral("設定ファイル「%1」に保存しました。").arg(Good));
    QVERIFY(Prompts_->Messages.isEmpty());
    QTest::mouseClick(Form3_->Button4, Qt::LeftButton);
    QCOMPARE(Prompts_->MessageTexts(),
             QStringList{QStringLiteral("設定ファイル「%1」に保存できませんでした。").arg(Bad)});
  }

  // A value no field of its kind takes shows as it is typed; OK names the
  // first and counts the others.
  void badValuesShowAsTypedAndAreCounted() {
    Open(TConvSettings{});
    // The 0-based item (2, 2) is width cell 3 of the colour grid, which SetCell addresses below as
    // row 3.
    QTableWidgetItem* Width = Form3_->StringGrid1->item(2, 2);
    SetCell(Form3_->StringGrid1, 3, 2, "30001");
    // An out-of-range value is kept as typed and shown on a light red background, with a tooltip
    // naming the range.
    QCOMPARE(Width->background().color(), QColor(255, 214, 214));
    QVERIFY(Width->toolTip().contains(QStringLiteral("-1～30000")));
    SetCell(Form3_->StringGrid1, 3, 2, "３０");  // full width: a number
    // A full-width number counts as valid, so the background brush is removed.
    QCOMPARE(Width->background().style(), Qt::NoBrush);
    SetCell(Form3_->StringGrid1, 3, 2, "x");
    SetCell(Form3_->StringGrid2, 4, 1, "10");
    // Three bad values are left in place: a width cell, a line-type cell and a combination row's
    // width. An out-of-range row field gets a style sheet.
    Form3_->Fram[2]->Edit(3)->setText("-2");
    QVERIFY(!Form3_->Fram[2]->Edit(3)->styleSheet().isEmpty());
    QTest::mouseClick(Form3_->Button6, Qt::LeftButton);
    // OK names the first fault, the colour-grid cell, so that grid is checked before the line-type
    // grid and the rows. The other two faults are counted.
    QVERIFY(Form3_->LabelMessage->text().endsWith(QStringLiteral("（ほか 2 件）")));
    QVERIFY(Form3_->LabelMessage->text().startsWith(QStringLiteral("線色・線幅設定 3行目")));
  }

  // An office standard: the pen table page and the layer fields keep what the
  // settings hold, take what is typed, name a bad value on its page, and
  // showing the pen table page chooses no mode.
  void standardPartsAreEditedAndKept() {
    TConvSettings Before;
    Before.ConvMode = kModeCombination;
    Before.CombRows[1].Enabled = true;
    Before.PenTable.Set({TTableField::PrtWidth, 2}, std::int32_t{18});
    Before.PenTable.Set({TTableField::ColorName, 105}, std::u16string(u"office"));
    // ReadLayerScope's result is dereferenced; the layer texts here are ones it accepts.
    Before.IndividualLayers = *ReadLayerScope(u"0-8");
    Before.CombRows[3].Layers = *ReadLayerScope(u"\"寸法*\"");
    Open(Before);
    QCOMPARE(Form3_->EditLayers->text(), QStringLiteral("0-8"));
    QCOMPARE(Form3_->Fram[3]->EditLayers->text(), QStringLiteral("\"寸法*\""));
    // Column 4 of pen-table row 2 shows the PrtWidth stored for key 2.
    QCOMPARE(CellOf(Form3_->PenGrid, 2, 4), QStringLiteral("18"));
    QVERIFY(Form3_->LabelOtherEntries->text().contains(QStringLiteral("1 個")));

    Form3_->PageControl1->setCurrentWidget(Form3_->TabSheet3);
    // "#12" is not accepted as a screen colour, so OK has to refuse it.
    SetCell(Form3_->PenGrid, 3, 1, "#12");
    QTest::mouseClick(Form3_->Button6, Qt::LeftButton);
    QVERIFY(!Form3_->OKflag);
    // The refusal keeps the pen-table page in view and names the screen-colour field.
    QCOMPARE(Form3_->PageControl1->currentWidget(), Form3_->TabSheet3);
    QVERIFY2(Form3_->LabelMessage->text().contains(QStringLiteral("画面色")), qPrintable(Form3_->LabelMessage->text()));

    SetCell(Form3_->PenGrid, 3, 1, "#00C000");
    // Emptying the cell removes the PrtWidth entry instead of storing a value.
    SetCell(Form3_->PenGrid, 2, 4, "");  // back to the drawing's
    Form3_->EditWidthUnit->setText("-101");
    Form3_->Fram[3]->EditLayers->setText("2-*");
    QTest::mouseClick(Form3_->Button6, Qt::LeftButton);
    QVERIFY(Form3_->OKflag);
    // The expected settings are Before plus exactly the four edits made here. An unchanged
    // IndividualLayers shows the field kept its shown value.
    TConvSettings Want = Before;
    Want.PenTable.Clear({TTableField::PrtWidth, 2});
    Want.PenTable.Set({TTableField::PenColor, 3}, std::int32_t{0x00C000});
    Want.PenTable.Set({TTableField::WidthUnit, 0}, std::int32_t{-101});
    Want.CombRows[3].Layers = *ReadLayerScope(u"2-*");
    QCOMPARE(Settings_->PenTable, Want.PenTable);
    QCOMPARE(Settings_->IndividualLayers, Want.IndividualLayers);
    QCOMPARE(Settings_->CombRows[3].Layers, Want.CombRows[3].Layers);
    // OK was pressed on the pen-table page, yet the mode stays combination. Pages 0 and 1 become
    // ConvMode in okWritesSettingsWithItsNotice, but this page does not.
    QCOMPARE(Settings_->ConvMode, kModeCombination);
  }

  void saveChecksInputFirst() {
    Open(TConvSettings{});
    // 63 lies just above the line-type range, which ends at 62.
    SetCell(Form3_->StringGrid2, 2, 1, "63");
    QTest::mouseClick(Form3_->Button4, Qt::LeftButton);
    // Saving checks the input first: a bad cell beeps, no file box is asked for, and the focus
    // goes to the faulty grid.
    QCOMPARE(Prompts_->Beeps, 1);
    QVERIFY(Prompts_->Asked.isEmpty());
    QCOMPARE(Form3_->focusWidget(), Form3_->StringGrid2);
  }

 private:
  // Works out the value OK stores for typed text: empty gives 0, otherwise the number that
  // QString::toInt reads.
  static std::int32_t TextToIntOf(const QString& Text) { return Text.isEmpty() ? 0 : Text.toInt(); }
};

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
