/*
 * Fills the file table window with a dry run. Start resets the state and hands StartWork a job
 * whose worker runs DryRunTree with a collecting host, then posts each entry's TFile, the progress
 * and any refusal back to the window's thread. Add stores each file and folds it into the totals
 * and the combined palette. ShowEntry and CsvRows read what Add stored, and WorkEnded writes the
 * closing summary unless the run was refused.
 */
#include "ui/DryRunWindow.h"

#include <QLabel>
#include <algorithm>
#include <memory>

#include "conversion/BatchDryRun.h"
#include "conversion/TreeRun.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"
#include "ui/QtText.h"

namespace {

// The system's texts break lines with CR LF; a label wants LF.
QString Lines(std::u16string_view Text) { return Q(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The run's messages, kept instead of shown: the window lists them.
class TCollectingHost final : public TBatchRunHost {
 public:
  // StopRequested reads the job's flag, so the window's stop button also ends the dry run;
  // Progress is called on the worker.
  TCollectingHost(TFileJob& Job, std::function<void(int, int)> Progress) : Job_(Job), Progress_(std::move(Progress)) {}
  void ShowMessage(std::u16string_view Text) override { Messages.append(Lines(Text)); }
  void ShowConfirmation(std::u16string_view Text) override { Messages.append(Lines(Text)); }
  // Nothing is shown while a dry run works, so these calls do nothing.
  void Beep() override {}
  void FocusDestinationButton() override {}
  void SetStatusText(std::u16string_view) override {}
  void Progress(int Done, int Total) override { Progress_(Done, Total); }
  bool StopRequested() override { return Job_.StopRequested(); }

  QStringList Messages;

 private:
  TFileJob& Job_;
  std::function<void(int, int)> Progress_;
};

// A skipped entry gives only its message, and one that cannot convert gives its destination and
// problem. Any other entry lists the save's changes and then the pen table changes.
QString Details(const TDryRunEntry& E) {
  if (E.Skipped()) return Lines(E.Message());
  QString D = QStringLiteral("保存先：") + Q(E.Destination);
  if (E.ReplacesExisting)
    D += QStringLiteral("（既にあるファイルは %1 に控えてから置き換えます）").arg(Q(FileNameOnly(E.Backup)));
  if (!E.WouldConvert()) {
    return D + QStringLiteral("\n変換できません：") + Q(ProblemCaption(E.Problem));
  }
  const TDryRun& R = E.Run;
  const TSaveChanges& C = R.Changes;
  D += QStringLiteral("\n保存形式：") + VersionText(C.VersionAfter);
  if (C.VersionAfter != C.VersionBefore) D += QStringLiteral("（%1 から上げて保存）").arg(VersionText(C.VersionBefore));
  D += QStringLiteral("\n削除される未使用のブロック定義：%1 個").arg(C.Dropped.size());
  if (!C.Dropped.empty()) {
    QStringList Names;
    for (const TDroppedBlockDef& B : C.Dropped) Names.append(Q(BlockDisplayName(B.Name)));
    D += QStringLiteral("（") + Names.join(QStringLiteral("、")) + QStringLiteral("）");
  }
  D += QStringLiteral("\nSXF の線色・線種名を書き直す項目：%1 個").arg(C.SxfNamesWritten);
  D += QStringLiteral("\n制御文字・改行記号が除かれる文字：%1 個").arg(C.TextsCleaned);
  if (C.TextsCleaned > 0) D += QStringLiteral("（「%1」→「%2」）").arg(Q(C.FirstTextBefore), Q(C.FirstTextAfter));
  D += QStringLiteral("\nファイルの大きさ：%1 → %2 バイト").arg(C.SizeBefore).arg(C.SizeAfter);
  D += QStringLiteral("\n変更されるデータ：%1 個").arg(R.Transitions.Records());
  D += QStringLiteral("\n線色・線種の基本設定で変わる項目：%1 個").arg(R.Table.size());
  // A whole table taken from a model can change hundreds: the first ones say enough.
  constexpr std::size_t kListed = 20;
  // With 25 table changes, the first 20 are listed and the note after the loop gives the other 5.
  for (std::size_t I = 0; I < std::min(R.Table.size(), kListed); ++I) {
    const TTableChange& T = R.Table[I];
    D += QStringLiteral("\n　%1：%2 → %3")
             .arg(Q(TableKeyCaption(T.Key)), Q(TableValueText(T.Key.Field, T.Before)),
                  Q(TableValueText(T.Key.Field, T.After)));
  }
  if (R.Table.size() > kListed) D += QStringLiteral("\n　（ほか %1 個）").arg(R.Table.size() - kListed);
  if (C.OnlyPens()) D += QStringLiteral("\nペン以外の変更はありません。");
  return D;
}

// Palette is built only for an entry that would convert, from the loaded document of either kind
// and the colors its transitions use.
TDryRunWindow::TFile FileOf(const TDryRunEntry& E, const TDrawingLoader& Loaded) {
  TDryRunWindow::TFile F;
  F.Name = Q(E.Caption);
  F.Status = Q(DryRunStatus(E));
  // Whether the file already meets the settings, as lintorra-cli check says.
  F.Verdict = Q(CheckVerdict(E));
  F.Details = Details(E);
  F.Entry = E;
  if (!E.WouldConvert()) return F;
  F.Palette = Loaded.Visit([&](const auto& Doc) { return PaletteOf(Doc, ColorsOf(E.Run.Transitions)); });
  return F;
}

}  // namespace

TDryRunWindow::TDryRunWindow(QWidget* Parent)
    : TFileTableWindow(QStringLiteral("変換内容の確認"), {QStringLiteral("変換の結果"), QStringLiteral("基準")},
                       Parent) {}

// The window can be started again, so everything an earlier run filled is reset first.
void TDryRunWindow::Start(TRunInputs Inputs) {
  Files_.clear();
  Total_ = {};
  TotalPalette_ = {};
  Refused_ = false;
  Summary->setStyleSheet(QString());
  Mode_ = Q(ModeCaption(Inputs.Settings));
  // Wanted_ is later compared with the files that arrived, to tell whether a stop cut the run
  // short.
  Wanted_ = Inputs.SelectedCount();
  Summary->setText(
      QStringLiteral("現在の設定（%1）で、選択した %2 個のファイルの変換内容を調べています。").arg(Mode_).arg(Wanted_));
  // The work never touches the window; what it posts runs on the window's
  // thread while the window and its job exist.
  StartWork([this, Inputs = std::move(Inputs)](TFileJob& Job) {
    // The callback runs on the worker, and all it does is post SetProgress to the window's thread.
    TCollectingHost Host(
        Job, [this, &Job](int Done, int Total) { Job.Post([this, Done, Total] { SetProgress(Done, Total); }); });
    TBatchDryRun DryRun(Inputs.Settings, Host);
    const TTreeDryRun Batch = DryRunTree(DryRun, Inputs.SourceFolder, Inputs.DestFolder, Inputs.Folders,
                                         [&](const TDryRunEntry& E, const TDrawingLoader& Loaded) {
                                           // The TFile is built on the worker and reaches the
                                           // window's thread through the shared pointer that the
                                           // posted call holds.
                                           auto F = std::make_shared<TFile>(FileOf(E, Loaded));
                                           // A subfolder's files are named by their path below the source.
                                           F->Name = Q(NameBelow(Inputs.SourceFolder, E.Source, E.Caption));
                                           Job.Post([this, F] { Add(*F); });
                                         });
    // Started false means the run's checks refused to begin. The messages are copied into the call
    // because Host no longer exists by the time the call runs.
    if (!Batch.Started) Job.Post([this, Messages = Host.Messages] { Refused(Messages); });
  });
}

// Runs on the window's thread. Files_[i] belongs to table entry i + 1, because entry 0 is the
// total row.
void TDryRunWindow::Add(const TFile& F) {
  Files_.push_back(F);
  Total_.Add(F.Entry);
  TotalPalette_.Merge(F.Palette);
  AddEntry(F.Name, {F.Status, F.Verdict}, !F.Entry.WouldConvert());
}

void TDryRunWindow::Refused(const QStringList& Messages) {
  Refused_ = true;
  Summary->setStyleSheet(QStringLiteral("color: #c80000"));
  Summary->setText(QStringLiteral("変換は開始されません：") + Messages.join(QStringLiteral(" ")));
}

QString TDryRunWindow::Counts() const {
  return QStringLiteral("変換されるファイル %1 個、変換できないファイル %2 個、対象外 %3 個、変更されるデータ %4 個")
      .arg(Total_.Convert)
      .arg(Total_.Failed)
      .arg(Total_.Skipped)
      .arg(Total_.Transitions.Records());
}

// Entry 0, the total row, and a negative index all show the totals.
void TDryRunWindow::ShowEntry(int Entry) {
  if (Entry <= 0) {
    ShowTable(Counts(), TransitionHeader(), TransitionRows(Total_.Transitions, TotalPalette_));
    return;
  }
  const TFile& F = Files_[static_cast<std::size_t>(Entry - 1)];
  ShowTable(F.Details, TransitionHeader(), TransitionRows(F.Entry.Run.Transitions, F.Palette));
}

// A file that cannot convert first gets a note holding its status and its details on one line,
// then its transition rows. The totals come last.
std::vector<std::vector<std::u16string>> TDryRunWindow::CsvRows() const {
  TCsvRows Csv(TransitionHeader());
  for (const TFile& F : Files_) {
    if (!F.Entry.WouldConvert())
      Csv.Note(U(F.Name), U(F.Status + QStringLiteral("：") + QString(F.Details).replace(u'\n', u' ')));
    Csv.Add(U(F.Name), TransitionRows(F.Entry.Run.Transitions, F.Palette));
  }
  Csv.Add(u"（合計）", TransitionRows(Total_.Transitions, TotalPalette_));
  return Csv.Lines;
}

QString TDryRunWindow::CsvName() const { return QStringLiteral("変換内容の確認.csv"); }

// After a refusal, the red refusal text stays in the summary.
void TDryRunWindow::WorkEnded(bool Stopped) {
  if (Refused_) return;
  QString S =
      QStringLiteral("現在の設定（%1）で変換したときの内容です。ファイルは何も書き込まれていません。").arg(Mode_);
  // The count appears only when a stop left files out; for example, a run stopped after 3 of 10
  // files adds "3 個で中止しました".
  if (Stopped && static_cast<int>(Files_.size()) < Wanted_)
    S += QStringLiteral("（%1 個で中止しました）").arg(Files_.size());
  Summary->setText(S);
}
