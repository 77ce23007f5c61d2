/*
 * Runs a TBatchRun over the input tree on a QThread that Start creates, and forwards every host
 * call the run makes to the window's host through a blocking queued call on this object's thread.
 * When the thread finishes, Finished is emitted and Outcome_ holds the tree's result. The
 * destructor sets the stop flag and turns the event loop while it waits, because a worker blocked
 * in OnWindowThread can only go on once this thread carries out its queued call.
 */
#include "ui/ConvertRun.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>

#include "support/Func_2.h"

int TRunInputs::SelectedCount() const {
  int N = 0;
  for (const TTreeFolder& F : Folders)
    N += static_cast<int>(
        std::count_if(F.Entries.begin(), F.Entries.end(), [](const TBatchEntry& E) { return E.Selected; }));
  return N;
}

std::vector<std::u16string> TRunInputs::SelectedPaths() const {
  std::vector<std::u16string> Paths;
  for (const TTreeFolder& F : Folders)
    for (const TBatchEntry& E : F.Entries)
      if (E.Selected) Paths.push_back(PathJoin(FolderOf(SourceFolder, F.Relative), E.Caption));
  return Paths;
}

TConvertRun::TConvertRun(TRunInputs Inputs, TDrawingLoader& Loader, TBatchRunHost& Window, QObject* Parent)
    : QObject(Parent), Inputs_(std::move(Inputs)), Loader_(&Loader), Window_(Window) {}

// Without a thread, because Start was never called, there is nothing to wait for.
TConvertRun::~TConvertRun() {
  if (!Thread_) return;
  RequestStop();
  while (!Thread_->wait(10)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  delete Thread_;
}

void TConvertRun::Start() {
  Thread_ = QThread::create([this] { Work(); });
  connect(Thread_, &QThread::finished, this, &TConvertRun::Finished);
  Thread_->start();
}

void TConvertRun::Work() {
  try {
    // The run gets one loader, given as a pointer and a count, and reports to this object, whose
    // host methods pass each call on to the window.
    TBatchRun Run(Inputs_.Settings, {&Loader_, 1}, *this);
    Outcome_ = RunTree(Run, Inputs_.SourceFolder, Inputs_.DestFolder, Inputs_.Folders);
    // A subfolder's files are named by their path below the source.
    for (TFileOutcome& File : Outcome_.Files) File.Caption = NameBelow(Inputs_.SourceFolder, File.Source, File.Caption);
  } catch (...) {
    // Out of memory in the middle of a file: the run ends with what it did.
  }
}

template <class TCall>
void TConvertRun::OnWindowThread(TCall&& Call) {
  // BlockingQueuedConnection keeps the worker waiting until the call has run, so the lambdas may
  // capture the caller's views and locals by reference; it may only be used from the worker, never
  // from this object's own thread.
  QMetaObject::invokeMethod(this, std::forward<TCall>(Call), Qt::BlockingQueuedConnection);
}

void TConvertRun::ShowMessage(std::u16string_view Text) {
  OnWindowThread([&] { Window_.ShowMessage(Text); });
}

void TConvertRun::ShowConfirmation(std::u16string_view Text) {
  OnWindowThread([&] { Window_.ShowConfirmation(Text); });
}

void TConvertRun::Beep() {
  OnWindowThread([&] { Window_.Beep(); });
}

void TConvertRun::FocusDestinationButton() {
  OnWindowThread([&] { Window_.FocusDestinationButton(); });
}

void TConvertRun::SetStatusText(std::u16string_view Text) {
  OnWindowThread([&] { Window_.SetStatusText(Text); });
}

void TConvertRun::Progress(int Done, int Total) {
  // Both are stored atomically so that Stopped can compare them on the window's thread.
  Done_ = Done;
  Total_ = Total;
  OnWindowThread([&] { Window_.Progress(Done, Total); });
}
