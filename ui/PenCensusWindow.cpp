#include "ui/PenCensusWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

#include "conversion/BatchDryRun.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"
#include "ui/QtText.h"

namespace {

const QString kWhereNote = QStringLiteral(
    "\n「未使用ブロック内」は、どの図形からも使われず保存のときに削除されるブロック定義の中のデータです。");

QString FileStatus(const TPenCensusWindow::TFile& F) {
  if (F.Problem) return Q(ProblemCaption(F.Problem));
  return (F.Jww ? QStringLiteral("JWW ") : QStringLiteral("JWS ")) + VersionText(F.Version);
}

// How the drawing's pen table compares with the settings', in a word for
// the list and in a sentence for the details; only a drawing has one.
bool HasVerdict(const TPenCensusWindow::TFile& F) { return F.Jww && !F.Problem && F.TableDifferences; }

QString TableVerdict(const TPenCensusWindow::TFile& F) {
  return HasVerdict(F) ? Q(VerdictText(static_cast<std::int64_t>(*F.TableDifferences))) : QString();
}

QString TableNote(const TPenCensusWindow::TFile& F) {
  if (!HasVerdict(F)) return {};
  return *F.TableDifferences == 0 ? QStringLiteral("　基本設定は基準どおり")
                                  : QStringLiteral("　基本設定の %1 項目が基準と異なる").arg(*F.TableDifferences);
}

// The names of the layers over all files: a layer that files name
// differently is said to be so.
void MergeNames(std::map<TLayerId, TLayerNames>& Total, const std::map<TLayerId, TLayerNames>& More) {
  const auto Merge = [](std::u16string& Have, const std::u16string& Name) {
    if (Have != Name) Have = u"（図面により異なる）";
  };
  for (const auto& [Id, Names] : More) {
    const auto [It, New] = Total.try_emplace(Id, Names);
    if (New) continue;
    Merge(It->second.Group, Names.Group);
    Merge(It->second.Layer, Names.Layer);
  }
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
    : TFileTableWindow(QStringLiteral("使用ペン一覧"), {QStringLiteral("形式・状態"), QStringLiteral("基準")}, Parent),
      CheckByLayer(new QCheckBox(QStringLiteral("レイヤ別(&L)"), this)) {
  CheckByLayer->setToolTip(QStringLiteral("レイヤグループ・レイヤごとに数えた表を表示します"));
  AddOption(CheckByLayer);
  connect(CheckByLayer, &QCheckBox::toggled, this, &TPenCensusWindow::ShowSelected);
}

void TPenCensusWindow::Start(std::vector<std::u16string> Paths, const TConvSettings& Settings) {
  Files_.clear();
  Total_ = {};
  TotalByLayer_ = {};
  TotalNames_ = {};
  TotalPalette_ = {};
  Wanted_ = static_cast<int>(Paths.size());
  Summary->setText(QStringLiteral("選択した %1 個のファイルの線色・線種・線幅を数えています。").arg(Wanted_));
  // The work never touches the window; what it posts runs on the window's
  // thread while the window and its job exist.
  // Drawings are compared with the settings' pen table when they set one.
  StartWork([this, Paths = std::move(Paths), Settings](TFileJob& Job) {
    // Counted by layer as well, so that the switch shows at once.
    const TCensusOptions Options{true, Settings.PenTable.Empty() ? nullptr : &Settings};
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
  AddLayerCensus(TotalByLayer_, F.ByLayer);
  MergeNames(TotalNames_, F.Names);
  TotalPalette_.Merge(F.Palette);
  AddEntry(F.Name, {FileStatus(F), TableVerdict(F)}, static_cast<bool>(F.Problem));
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

void TPenCensusWindow::ShowCensus(const QString& Details, const TPenCensus& C, const TLayerCensus& ByLayer,
                                  const std::map<TLayerId, TLayerNames>& Names, const TPenPalette& P) {
  if (CheckByLayer->isChecked()) ShowTable(Details, LayerCensusHeader(), LayerCensusRows(ByLayer, Names, P));
  else ShowTable(Details, CensusHeader(), CensusRows(C, P));
}

void TPenCensusWindow::ShowEntry(int Entry) {
  if (Entry <= 0) {
    ShowCensus(TotalSummary(), Total_, TotalByLayer_, TotalNames_, TotalPalette_);
    return;
  }
  const TFile& F = Files_[static_cast<std::size_t>(Entry - 1)];
  ShowCensus(F.Name + QStringLiteral("：") + FileStatus(F) + TableNote(F) + PenTableNote(F) + kWhereNote, F.Census,
             F.ByLayer, F.Names, F.Palette);
}

// The CSV file holds the tables as the window shows them, by layer or not.
std::vector<std::vector<std::u16string>> TPenCensusWindow::CsvRows() const {
  const bool ByLayer = CheckByLayer->isChecked();
  TCsvRows Csv(ByLayer ? LayerCensusHeader() : CensusHeader());
  for (const TFile& F : Files_) {
    if (F.Problem) Csv.Note(U(F.Name), ProblemCaption(F.Problem));
    Csv.Add(U(F.Name), ByLayer ? LayerCensusRows(F.ByLayer, F.Names, F.Palette) : CensusRows(F.Census, F.Palette));
  }
  Csv.Add(u"（合計）",
          ByLayer ? LayerCensusRows(TotalByLayer_, TotalNames_, TotalPalette_) : CensusRows(Total_, TotalPalette_));
  return Csv.Lines;
}

QString TPenCensusWindow::CsvName() const { return QStringLiteral("使用ペン一覧.csv"); }

void TPenCensusWindow::WorkEnded(bool Stopped) {
  QString S = QStringLiteral("選択した %1 個のファイルの線色・線種・線幅").arg(Wanted_);
  if (Stopped && static_cast<int>(Files_.size()) < Wanted_)
    S += QStringLiteral("（%1 個で中止しました）").arg(Files_.size());
  Summary->setText(S);
}
