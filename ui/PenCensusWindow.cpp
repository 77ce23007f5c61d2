#include "ui/PenCensusWindow.h"

#include <QLabel>
#include <algorithm>

#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"
#include "ui/QtText.h"

namespace {

const QString kWhereNote = QStringLiteral(
    "\n「未使用ブロック内」は、どの図形からも使われず保存のときに削除されるブロック定義の中のデータです。");

QString FileStatus(const TPenCensusWindow::TFile& F) {
  if (F.Problem) return Q(ProblemCaption(F.Problem));
  QString S = (F.Jww ? QStringLiteral("JWW ") : QStringLiteral("JWS ")) + VersionText(F.Version);
  // Only a drawing has a pen table to compare with the settings'.
  if (F.Jww && F.TableDifferences)
    S += *F.TableDifferences == 0 ? QStringLiteral("　基本設定は基準どおり")
                                  : QStringLiteral("　基本設定の %1 項目が基準と異なる").arg(*F.TableDifferences);
  return S;
}

// The drawing's printer widths of pens 1 .. 9, with their unit.
QString PenTableNote(const TPenCensusWindow::TFile& F) {
  if (!F.Jww || F.Problem) return {};
  return QStringLiteral("\nプリンタ出力線幅（線色1～9）：%1（%2）")
      .arg(QString::fromStdString(PrinterWidthList(F.Pens)),
           WidthsInHundredths(F.Pens) ? QStringLiteral("1/100mm") : QStringLiteral("ドット"));
}

// Counts one file, on the worker.
TPenCensusWindow::TFile CountFile(TDrawingLoader& Loader, const std::u16string& Path, const TCensusOptions& Options) {
  TPenCensusWindow::TFile F{CensusOfFile(Loader, Path, Options), Q(FileNameOnly(Path)), {}};
  if (!F.Problem) Loader.Visit([&](const auto& Doc) { F.Palette = PaletteOf(Doc, ColorsOf(F.Census)); });
  Loader.Clear();
  return F;
}

}  // namespace

TPenCensusWindow::TPenCensusWindow(QWidget* Parent)
    : TFileTableWindow(QStringLiteral("使用ペン一覧"), QStringLiteral("形式・状態"), Parent) {}

void TPenCensusWindow::Start(std::vector<std::u16string> Paths, const TConvSettings& Settings) {
  Files_.clear();
  Total_ = {};
  TotalPalette_ = {};
  Wanted_ = static_cast<int>(Paths.size());
  Summary->setText(QStringLiteral("選択した %1 個のファイルの線色・線種・線幅を数えています。").arg(Wanted_));
  // The work never touches the window; what it posts runs on the window's
  // thread while the window and its job exist.
  // Drawings are compared with the settings' pen table when they set one.
  StartWork([this, Paths = std::move(Paths), Settings](TFileJob& Job) {
    const TCensusOptions Options{false, Settings.PenTable.Empty() ? nullptr : &Settings};
    TDrawingLoader Loader;
    const int Total = static_cast<int>(Paths.size());
    int Done = 0;
    for (const std::u16string& Path : Paths) {
      if (Job.StopRequested()) break;
      auto F = std::make_shared<TFile>(CountFile(Loader, Path, Options));
      ++Done;
      Job.Post([this, F, Done, Total] {
        Add(*F);
        SetProgress(Done, Total);
      });
    }
  });
  SetProgress(0, Wanted_);
}

void TPenCensusWindow::Add(const TFile& F) {
  Files_.push_back(F);
  Total_.Add(F.Census);
  TotalPalette_.Merge(F.Palette);
  AddEntry(F.Name, FileStatus(F), static_cast<bool>(F.Problem));
}

QString TPenCensusWindow::TotalSummary() const {
  int Failed = 0;
  for (const TFile& F : Files_) Failed += F.Problem ? 1 : 0;
  QString S = QStringLiteral("%1 個のファイルの合計").arg(Files_.size());
  if (Failed > 0) S += QStringLiteral("（読めないファイル %1 個を除く）").arg(Failed);
  const auto Differ =
      std::count_if(Files_.begin(), Files_.end(), [](const TFile& F) { return F.TableDifferences.value_or(0) > 0; });
  if (std::any_of(Files_.begin(), Files_.end(), [](const TFile& F) { return F.TableDifferences.has_value(); }))
    S += QStringLiteral("\n線色・線種の基本設定が基準と異なる図面：%1 個").arg(Differ);
  return S + kWhereNote;
}

void TPenCensusWindow::ShowEntry(int Entry) {
  if (Entry <= 0) {
    ShowTable(TotalSummary(), CensusHeader(), CensusRows(Total_, TotalPalette_));
    return;
  }
  const TFile& F = Files_[static_cast<std::size_t>(Entry - 1)];
  ShowTable(F.Name + QStringLiteral("：") + FileStatus(F) + PenTableNote(F) + kWhereNote, CensusHeader(),
            CensusRows(F.Census, F.Palette));
}

std::vector<std::vector<std::u16string>> TPenCensusWindow::CsvRows() const {
  TCsvRows Csv(CensusHeader());
  for (const TFile& F : Files_) {
    if (F.Problem) Csv.Note(U(F.Name), ProblemCaption(F.Problem));
    Csv.Add(U(F.Name), CensusRows(F.Census, F.Palette));
  }
  Csv.Add(u"（合計）", CensusRows(Total_, TotalPalette_));
  return Csv.Lines;
}

QString TPenCensusWindow::CsvName() const { return QStringLiteral("使用ペン一覧.csv"); }

void TPenCensusWindow::WorkEnded(bool Stopped) {
  QString S = QStringLiteral("選択した %1 個のファイルの線色・線種・線幅").arg(Wanted_);
  if (Stopped && static_cast<int>(Files_.size()) < Wanted_)
    S += QStringLiteral("（%1 個で中止しました）").arg(Files_.size());
  Summary->setText(S);
}
