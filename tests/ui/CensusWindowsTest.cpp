// The windows "使用ペン一覧" and "変換内容の確認": their work on a worker
// thread with progress and stop, their tables (the total, each file on
// selection, sortable, colour cells in the drawing's own colours), CSV saving,
// and the main window's buttons that open them. The dry run writes nothing.
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "UiTestSupport.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/DrawingLoad.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "ui/DryRunWindow.h"
#include "ui/FileListView.h"
#include "ui/PenCensusWindow.h"
#include "ui/PreviewPane.h"
#include "ui/QtText.h"
#include "ui/Unit1.h"

namespace {

// The pen colour and the background of a colour cell's swatch.
std::pair<QColor, QColor> SwatchColors(const QModelIndex& Cell) {
  const QImage Square = Cell.data(Qt::DecorationRole).value<QPixmap>().toImage();
  if (Square.isNull()) return {};
  return {Square.pixelColor(Square.width() / 2, Square.height() / 2), Square.pixelColor(0, 0)};
}

using namespace convfixtures;

// A drawing of version 6.00 holding every kind of record with pen colour
// Color, on a white background with pen 2 red and pen 3 green.
void WriteDrawing(const QString& Path, int Color) {
  TJwwData D;
  InitJww(D, 600);
  D.EntCol[0].aPenColor = 0xFFFFFF;
  D.EntCol[2].aPenColor = 0x0000FF;
  D.EntCol[3].aPenColor = 0x00FF00;
  AddContent(D, Pen(Color, 1));
  QVERIFY(D.FileOut(U(Path), 600));
}

void WriteCut(const QString& From, const QString& To) {
  QFile In(From);
  QVERIFY(In.open(QIODevice::ReadOnly));
  const QByteArray Bytes = In.readAll();
  QFile Out(To);
  QVERIFY(Out.open(QIODevice::WriteOnly));
  Out.write(Bytes.left(Bytes.size() / 2));
}

// Every file and folder below Dir with its size and time.
QStringList Listing(const QString& Dir) {
  QStringList L;
  QDirIterator It(Dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo F(It.next());
    L.append(F.filePath() + QLatin1Char(' ') + QString::number(F.size()) + QLatin1Char(' ') +
             QString::number(F.lastModified().toMSecsSinceEpoch()));
  }
  L.sort();
  return L;
}

// A drawing with one line of pen 1 on layer 0-8, named Name, and one on 2-3.
void WriteLayered(const QString& Path, const std::u16string& Name) {
  TJwwData D;
  InitJww(D, 700);
  D.EntLay[8].aStrLayName = Name;
  D.EntLgrp[2].aStrGLayName = u"平面";
  for (const auto& [G, L] : {std::pair{0, 8}, std::pair{2, 3}}) {
    TEntJwwAttr A = Pen(1, 1);
    A.nGLayer = static_cast<std::uint16_t>(G);
    A.nLayer = static_cast<std::uint16_t>(L);
    AddRecord(D.EntNo, D.EntLine, kLine, A).end_x = 10;
  }
  QVERIFY(D.FileOut(U(Path), 700));
}

bool Finishes(TFileTableWindow& W) {
  if (!W.Busy()) return true;
  QSignalSpy Spy(&W, &TFileTableWindow::WorkFinished);
  return Spy.wait(60000);
}

// The shown table's rows (in the order shown) as texts joined by "|".
QStringList Shown(const TFileTableWindow& W) {
  QStringList Rows;
  const QAbstractItemModel* M = W.Table->model();
  for (int R = 0; R < M->rowCount(); ++R) {
    QStringList Cells;
    for (int C = 0; C < M->columnCount(); ++C) Cells.append(M->index(R, C).data().toString());
    Rows.append(Cells.join(QLatin1Char('|')));
  }
  return Rows;
}

int RowOf(const TFileTableWindow& W, const QString& Start) {
  const QStringList Rows = Shown(W);
  for (int R = 0; R < Rows.size(); ++R)
    if (Rows[R].startsWith(Start)) return R;
  return -1;
}

}  // namespace

class CensusWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Dir_ = std::make_unique<QTemporaryDir>();
    WriteDrawing(Path("a.jww"), 2);
    WriteDrawing(Path("b.jww"), 3);
    WriteCut(Path("a.jww"), Path("cut.jww"));
    TJwsData Figure;
    InitJws(Figure, 600);
    AddContent(Figure, Pen(2, 1));
    QVERIFY(Figure.FileOut(U(Path("c.jws")), 600));
  }

  // What the windows say of cut.jww, whose header is cut: the problem and the
  // document's reason.
  QString CutReason() const {
    return QStringLiteral("ファイルを最後まで読めませんでした。（ヘッダーが途中で終わっています（オフセット %1））")
        .arg(QFileInfo(Path("cut.jww")).size());
  }

  void countsEachFileAndTheTotal() {
    TPenCensusWindow W;
    W.show();
    W.Start({U(Path("a.jww")), U(Path("b.jww")), U(Path("cut.jww")), U(Path("c.jws"))});
    QVERIFY(Finishes(W));
    QCOMPARE(W.EntryCount(), 5);
    QCOMPARE(W.EntryText(0, 0), QStringLiteral("（合計）"));
    QCOMPARE(W.EntryText(1, 1), QStringLiteral("JWW Ver.6.00"));
    QCOMPARE(W.EntryText(3, 1), CutReason());
    QCOMPARE(W.EntryText(4, 1), QStringLiteral("JWS Ver.6.00"));
    QVERIFY(W.Summary->text().contains(QStringLiteral("4 個")));

    // The total: the lines of a.jww and c.jws have pen 2, b.jww's pen 3.
    W.SelectEntry(0);
    const int Red = RowOf(W, QStringLiteral("図形|線|線色 2|"));
    QVERIFY(Red >= 0);
    QCOMPARE(Shown(W)[Red], QStringLiteral("図形|線|線色 2|線種1:実線|基本幅|2"));
    QVERIFY(Shown(W).contains(QStringLiteral("図形|線|線色 3|線種1:実線|基本幅|1")));
    QVERIFY(Shown(W).contains(QStringLiteral("ブロック内|線|線色 3|線種1:実線|基本幅|1")));
    QVERIFY(Shown(W).contains(QStringLiteral("設定|文字種 1|線色 1|||2")));  // a.jww's and b.jww's
    // A swatch in the drawing's own colours: the first file with pen 2 shows it red on white.
    const QModelIndex Color = W.Table->model()->index(Red, 2);
    QCOMPARE(SwatchColors(Color), (std::pair{QColor(255, 0, 0), QColor(255, 255, 255)}));
    QVERIFY(!Color.data(Qt::ForegroundRole).isValid());
    QVERIFY(!W.Table->model()->index(Red, 3).data(Qt::DecorationRole).isValid());

    // Each file on selection.
    W.SelectEntry(2);
    QVERIFY(W.Detail->text().startsWith(QStringLiteral("b.jww：JWW Ver.6.00")));
    QCOMPARE(RowOf(W, QStringLiteral("図形|線|線色 2|")), -1);
    QVERIFY(RowOf(W, QStringLiteral("図形|線|線色 3|")) >= 0);
    QCOMPARE(SwatchColors(W.Table->model()->index(RowOf(W, QStringLiteral("図形|線|線色 3|")), 2)).first,
             QColor(0, 255, 0));
    W.SelectEntry(3);
    QCOMPARE(W.Table->model()->rowCount(), 0);
    QVERIFY(W.Detail->text().contains(Q(ProblemCaption(TFileProblem::Incomplete))));
  }

  // With settings that set a pen table, each drawing says whether its table
  // meets it, and shows its printer widths; the total counts those that do not.
  void comparesThePenTableWithTheSettings() {
    TConvSettings S;
    S.PenTable.Set({TTableField::PrtWidth, 1}, std::int32_t{13});
    TPenCensusWindow W;
    W.Start({U(Path("a.jww")), U(Path("c.jws"))}, S);
    QVERIFY(Finishes(W));
    QCOMPARE(W.EntryText(1, 2), QStringLiteral("基準外: 1"));
    QCOMPARE(W.EntryText(2, 2), QString());
    W.SelectEntry(1);
    QVERIFY2(W.Detail->text().contains(QStringLiteral("基本設定の 1 項目が基準と異なる")),
             qPrintable(W.Detail->text()));
    QVERIFY(W.Detail->text().contains(QStringLiteral("プリンタ出力線幅（線色1～9）：")));
    W.SelectEntry(2);
    QVERIFY(!W.Detail->text().contains(QStringLiteral("基本設定")));
    W.SelectEntry(0);
    QVERIFY2(W.Detail->text().contains(QStringLiteral("基準と異なる図面：1 個")), qPrintable(W.Detail->text()));
  }

  // The switch "レイヤ別" breaks each table down by layer with the names the
  // drawings give; the total names a layer the files name differently so;
  // the CSV file follows the switch.
  void countsByLayerAtTheSwitch() {
    WriteLayered(Path("x.jww"), u"寸法");
    WriteLayered(Path("y.jww"), u"寸法線");
    TRecordingPrompts Prompts;
    TPenCensusWindow W;
    W.Start({U(Path("x.jww")), U(Path("y.jww"))});
    QVERIFY(Finishes(W));
    W.SelectEntry(1);
    QVERIFY(Shown(W).contains(QStringLiteral("図形|線|線色 1|線種1:実線|基本幅|2")));
    W.CheckByLayer->setChecked(true);
    QCOMPARE(W.TableModel().Header().mid(0, 4),
             (QStringList{QStringLiteral("レイヤ"), QStringLiteral("レイヤ名"), QStringLiteral("レイヤグループ名"),
                          QStringLiteral("区分")}));
    QVERIFY2(Shown(W).contains(QStringLiteral("0-8|寸法||図形|線|線色 1|線種1:実線|基本幅|1")),
             qPrintable(Shown(W).join('\n')));
    QVERIFY(Shown(W).contains(QStringLiteral("2-3||平面|図形|線|線色 1|線種1:実線|基本幅|1")));
    W.SelectEntry(0);
    QVERIFY(Shown(W).contains(QStringLiteral("0-8|（図面により異なる）||図形|線|線色 1|線種1:実線|基本幅|2")));
    // Names sort by their text.
    W.Table->sortByColumn(1, Qt::AscendingOrder);
    QStringList Names;
    for (int R = 0; R < W.Table->model()->rowCount(); ++R)
      Names.append(W.Table->model()->index(R, 1).data().toString());
    QVERIFY(std::is_sorted(Names.begin(), Names.end()));
    QVERIFY(Names.front().isEmpty() && !Names.back().isEmpty());

    Prompts.Answers = {Path("layers.csv")};
    QTest::mouseClick(W.SaveButton, Qt::LeftButton);
    QFile F(Path("layers.csv"));
    QVERIFY(F.open(QIODevice::ReadOnly));
    const QStringList Lines = QString::fromUtf8(F.readAll().mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(Lines[0], QStringLiteral("ファイル,レイヤ,レイヤ名,レイヤグループ名,区分,種類,線色,線種,線幅,数,備考"));
    QVERIFY(Lines.contains(QStringLiteral("y.jww,0-8,寸法線,,図形,線,線色 1,線種1:実線,基本幅,1,")));
    W.CheckByLayer->setChecked(false);
    QVERIFY(Shown(W).contains(QStringLiteral("図形|線|線色 1|線種1:実線|基本幅|4")));
  }

  void sortsByAnyColumn() {
    TPenCensusWindow W;
    W.Start({U(Path("a.jww")), U(Path("b.jww")), U(Path("c.jws"))});
    QVERIFY(Finishes(W));
    W.SelectEntry(0);
    auto Column = [&](int C) {
      QList<qlonglong> V;
      const QAbstractItemModel* M = W.Table->model();
      for (int R = 0; R < M->rowCount(); ++R) V.append(M->index(R, C).data(kSortRole).toLongLong());
      return V;
    };
    W.Table->sortByColumn(5, Qt::DescendingOrder);
    QList<qlonglong> Counts = Column(5);
    QVERIFY(Counts.size() > 3);
    QVERIFY(std::is_sorted(Counts.rbegin(), Counts.rend()));
    QVERIFY(Counts.front() > Counts.back());
    W.Table->sortByColumn(2, Qt::AscendingOrder);
    const QList<qlonglong> Colors = Column(2);
    QVERIFY(std::is_sorted(Colors.begin(), Colors.end()));
    QVERIFY(Colors.front() < Colors.back());
  }

  void savesCsvInUtf8WithBomAndReportsAFailedWrite() {
    TRecordingPrompts Prompts;
    TPenCensusWindow W;
    W.Start({U(Path("a.jww")), U(Path("cut.jww"))});
    QVERIFY(Finishes(W));
    Prompts.Answers = {Path("pens.csv")};
    QTest::mouseClick(W.SaveButton, Qt::LeftButton);
    QFile F(Path("pens.csv"));
    QVERIFY(F.open(QIODevice::ReadOnly));
    const QByteArray Bytes = F.readAll();
    QVERIFY(Bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList Lines = QString::fromUtf8(Bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(Lines[0], QStringLiteral("ファイル,区分,種類,線色,線種,線幅,数,備考"));
    QVERIFY(Lines.contains(QStringLiteral("a.jww,図形,線,線色 2,線種1:実線,基本幅,1,")));
    QVERIFY(Lines.contains(QStringLiteral("cut.jww,,,,,,,") + CutReason()));
    QVERIFY(Lines.contains(QStringLiteral("（合計）,図形,線,線色 2,線種1:実線,基本幅,1,")));
    QVERIFY(Prompts.Messages.isEmpty());

    Prompts.Answers = {Path("missing/pens.csv")};
    QTest::mouseClick(W.SaveButton, Qt::LeftButton);
    QCOMPARE(Prompts.Messages.size(), 1);
    QCOMPARE(Prompts.Messages[0].Icon, TMessageIcon::Error);
    QVERIFY(Prompts.Messages[0].Text.startsWith(QStringLiteral("CSVファイルを保存できませんでした。")));
  }

  void stopEndsTheWorkEarly() {
    const QStringList Names = WriteDrawings(Path("many"), 1500);
    std::vector<std::u16string> Paths;
    for (const QString& N : Names) Paths.push_back(U(Path("many/" + N)));
    TPenCensusWindow W;
    W.show();
    W.Start(Paths);
    QVERIFY(W.StopButton->isVisible());
    QTest::mouseClick(W.StopButton, Qt::LeftButton);
    QVERIFY(Finishes(W));
    QVERIFY(W.EntryCount() - 1 < static_cast<int>(Paths.size()));
    QVERIFY(W.Summary->text().contains(QStringLiteral("中止しました")));
    QVERIFY(!W.StopButton->isVisible());
  }

  // From the main window, with the settings and folders it holds: the run's
  // handling of each entry, the changes, and nothing written anywhere.
  void dryRunOfTheSelectedFilesWritesNothing() {
    TProgramHome Home;
    TRecordingPrompts Prompts;
    const QString Src = MakeFolder(Home.Path("src")), Out = MakeFolder(Home.Path("out"));
    WriteDrawing(Src + "/a.jww", 2);
    WriteCut(Src + "/a.jww", Src + "/cut.jww");
    WriteFile(Src, QStringLiteral("notes.txt"), 3);
    WriteFile(Out, QStringLiteral("a.jww"), 3);
    TIniState Ini;
    Ini.preFolder = U(Src);
    Ini.DestFolder = U(Out);
    Ini.Settings.ColorMap[2] = 5;
    Home.WriteIni(Ini);
    auto Form1 = StartForm1(Home);
    Form1->ListView1->selectAll();
    // The preview of the current file keeps a folder of its own in TEMP.
    QTRY_VERIFY(!Form1->PreviewPane1->Busy());
    const QStringList Before = Listing(Home.Path(QString()));
    QTest::mouseClick(Form1->ButtonDryRun, Qt::LeftButton);
    auto* W = Form1->findChild<TDryRunWindow*>();
    QVERIFY(W);
    QVERIFY(W->isVisible());
    QVERIFY(Finishes(*W));
    QCOMPARE(Listing(Home.Path(QString())), Before);
    QVERIFY2(Prompts.Messages.isEmpty(), "the run's messages are listed, not shown");

    QCOMPARE(W->EntryCount(), 4);
    QCOMPARE(W->EntryText(1, 0), QStringLiteral("a.jww"));
    QVERIFY(W->EntryText(1, 1).startsWith(QStringLiteral("変換（")));
    // The verdict of lintorra-cli check in a column of its own.
    QVERIFY2(W->EntryText(1, 2).startsWith(QStringLiteral("基準外: ")), qPrintable(W->EntryText(1, 2)));
    QCOMPARE(W->EntryText(2, 2), QString());
    QCOMPARE(W->EntryText(2, 1), Q(ProblemCaption(TFileProblem::Incomplete)));
    QCOMPARE(W->EntryText(3, 1), QStringLiteral("対象外"));
    W->SelectEntry(3);
    QVERIFY(W->Detail->text().startsWith(QStringLiteral("このファイル拡張子（種類）の変換には対応していません。")));
    W->SelectEntry(1);
    QVERIFY(W->Detail->text().contains(QStringLiteral("a.BAK に控えてから置き換えます")));
    QVERIFY(W->Detail->text().contains(QStringLiteral("保存形式：Ver.6.00")));
    // Lines, arcs, points and texts of the drawing take colour 5.
    QVERIFY(Shown(*W).contains(QStringLiteral("図形|線|線色 2|線種1:実線|基本幅|線色 5|線種1:実線|基本幅|1")));
    const int Row = RowOf(*W, QStringLiteral("図形|線|"));
    QCOMPARE(SwatchColors(W->Table->model()->index(Row, 2)).first, QColor(255, 0, 0));
    W->SelectEntry(0);
    QVERIFY(
        W->Detail->text().contains(QStringLiteral("変換されるファイル 1 個、変換できないファイル 1 個、対象外 1 個")));
    QVERIFY(W->Summary->text().contains(QStringLiteral("ファイルは何も書き込まれていません")));

    Prompts.Answers = {Home.Path("dry.csv")};
    QTest::mouseClick(W->SaveButton, Qt::LeftButton);
    QFile F(Home.Path("dry.csv"));
    QVERIFY(F.open(QIODevice::ReadOnly));
    const QStringList Lines = QString::fromUtf8(F.readAll().mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(Lines[0],
             QStringLiteral("ファイル,区分,種類,変換前の線色,変換前の線種,変換前の線幅,変換後の線色,変換後の線種,"
                            "変換後の線幅,数,備考"));
    QVERIFY(Lines.contains(QStringLiteral("a.jww,図形,線,線色 2,線種1:実線,基本幅,線色 5,線種1:実線,基本幅,1,")));
    QVERIFY(Lines.contains(QStringLiteral("（合計）,図形,線,線色 2,線種1:実線,基本幅,線色 5,線種1:実線,基本幅,1,")));
    QVERIFY(Lines.contains(
        QStringLiteral("notes.txt,,,,,,,,,,対象外：このファイル拡張子（種類）の変換には対応していません。 "
                       "ファイル名：notes.txt 　　拡張子：.txt")));
  }

  void dryRunShowsTheRunsRefusal() {
    TProgramHome Home;
    TRecordingPrompts Prompts;
    const QString Src = MakeFolder(Home.Path("src"));
    WriteDrawing(Src + "/a.jww", 2);
    TIniState Ini;
    Ini.preFolder = U(Src);
    Home.WriteIni(Ini);
    auto Form1 = StartForm1(Home);
    Form1->ListView1->selectAll();
    QTest::mouseClick(Form1->ButtonDryRun, Qt::LeftButton);
    auto* W = Form1->findChild<TDryRunWindow*>();
    QVERIFY(W && Finishes(*W));
    QCOMPARE(W->Summary->text(), QStringLiteral("変換は開始されません：保存先フォルダを指示して下さい。"));
    QCOMPARE(W->EntryCount(), 1);
    QVERIFY(Prompts.Messages.isEmpty());
  }

  void pensOfTheSelectedFiles() {
    TProgramHome Home;
    const QString Src = MakeFolder(Home.Path("src"));
    WriteDrawing(Src + "/a.jww", 2);
    WriteDrawing(Src + "/b.jww", 3);
    TIniState Ini;
    Ini.preFolder = U(Src);
    Home.WriteIni(Ini);
    auto Form1 = StartForm1(Home);
    Form1->ListView1->selectRow(1);
    QTest::mouseClick(Form1->ButtonPens, Qt::LeftButton);
    auto* W = Form1->findChild<TPenCensusWindow*>();
    QVERIFY(W && Finishes(*W));
    QCOMPARE(W->EntryCount(), 2);
    QCOMPARE(W->EntryText(1, 0), QStringLiteral("b.jww"));
    // Asked again, the same window counts the new selection.
    Form1->ListView1->selectAll();
    QTest::mouseClick(Form1->ButtonPens, Qt::LeftButton);
    QCOMPARE(Form1->findChildren<TPenCensusWindow*>().size(), 1);
    QVERIFY(Finishes(*W));
    QCOMPARE(W->EntryCount(), 3);
  }

 private:
  QString Path(const QString& Name) const { return Dir_->filePath(Name); }
  std::unique_ptr<QTemporaryDir> Dir_;
};

QTEST_MAIN(CensusWindowsTest)
#include "CensusWindowsTest.moc"
