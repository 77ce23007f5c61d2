// A batch run over a folder of real drawings and figures against its
// baseline measured in the same run: the same folder copied file by file,
// each copy synced (as a run syncs each save). The run with one worker and
// with one per core, each with and without reading every save back.
//
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BaselineRatios.h"
#include "bench/FolderOfDrawings.h"
#include "bench/SyncedCopy.h"
#include "conversion/BatchRun.h"
#include "conversion/DrawingLoad.h"
#include "documents/jwwtype.h"
#include "support/FileIo.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;

// BM_Run fails an iteration unless exactly this many files convert, and main prints this count as
// the folder's size, so the folder is made with this many files.
constexpr int kFiles = 500;
// The name under which main registers BM_SyncedCopies; PrintRatios divides every other figure by
// this benchmark's, so the two names must stay the same.
constexpr const char* kBaseline = "BM_SyncedCopies";

// Built once, on the first call of TheFixture, under a temporary folder named by the process id.
// The destructor removes the whole tree, including dst and the work folders BM_Run adds.
struct Fixture {
  fs::path Dir, Source, Dest;
  std::vector<TBatchEntry> Entries;
  std::uint64_t Bytes = 0;

  Fixture() {
    Dir = fs::temp_directory_path() / ("lintorra-folder-" + std::to_string(::getpid()));
    Source = Dir / "src";
    Dest = Dir / "dst";
    const TFolderOfDrawings Made = MakeFolderOfDrawings(Source, LINTORRA_CORPUS_DIR, Dir, kFiles, 5000);
    for (const std::u16string& Name : Made.Names) Entries.push_back({Name, true});
    // The folder's total size, which SetBytes multiplies by the iteration count to give the
    // throughput.
    Bytes = Made.Bytes;
  }
  ~Fixture() {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }

  // An empty destination for the next run.
  void FreshDest() const {
    fs::remove_all(Dest);
    fs::create_directories(Dest);
  }
};

// main calls this before any benchmark runs, so making the folder is never timed.
Fixture& TheFixture() {
  static Fixture F;
  return F;
}

// Every message and status call does nothing, so the timed run spends nothing on showing progress.
class QuietHost : public TBatchRunHost {
 public:
  void ShowMessage(std::u16string_view) override {}
  void ShowConfirmation(std::u16string_view) override {}
  void Beep() override {}
  void FocusDestinationButton() override {}
  void SetStatusText(std::u16string_view) override {}
};

void SetBytes(benchmark::State& State) {
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * TheFixture().Bytes));
}

void BM_SyncedCopies(benchmark::State& State) {
  const Fixture& F = TheFixture();
  for (auto _ : State) {
    // Emptying the destination is left out of the timing here and in BM_Run, so the ratios compare
    // copying and converting alone.
    State.PauseTiming();
    F.FreshDest();
    State.ResumeTiming();
    for (const TBatchEntry& E : F.Entries)
      if (!SyncedCopy(F.Source / ToPath(E.Caption), F.Dest / ToPath(E.Caption))) State.SkipWithError("copy failed");
  }
  SetBytes(State);
}

// A run as lintorra-cli gives it: Jobs workers, each with its loader.
void BM_Run(benchmark::State& State, int Jobs, TSaveCheck Check) {
  const Fixture& F = TheFixture();
  // One loader per worker, each with its own work folder. Owned keeps the loaders alive while
  // TBatchRun gets only the raw pointers. They are made before the timed loop, so their setup is
  // not counted.
  std::vector<std::unique_ptr<TDrawingLoader>> Owned;
  std::vector<TDrawingLoader*> Loaders;
  for (int I = 0; I < Jobs; ++I) {
    const fs::path Work = F.Dir / ("work" + std::to_string(I));
    fs::create_directories(Work);
    Owned.push_back(std::make_unique<TDrawingLoader>(FromPath(Work) + u"/"));
    Loaders.push_back(Owned.back().get());
  }
  TConvSettings S;
  // Each row maps to the colour of the next row, with row 9 wrapping to 1 (9 % 9 + 1 = 1).
  for (int Row = 1; Row <= 9; ++Row) S.ColorMap[Row] = ColorOfRow(Row % 9 + 1);
  QuietHost Host;
  for (auto _ : State) {
    State.PauseTiming();
    F.FreshDest();
    State.ResumeTiming();
    // A fresh run each iteration; only the settings, the loaders and the host carry over.
    TBatchRun Run(S, Loaders, Host, Check);
    const TBatchOutcome O = Run.Run(FromPath(F.Source), FromPath(F.Dest), F.Entries);
    if (O.Converted() != kFiles) State.SkipWithError("a file was not converted");
  }
  SetBytes(State);
}

// hardware_concurrency may return 0 when the count is unknown; at least one worker is used then.
int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

int main(int argc, char** argv) {
  JwwTypeInit();
  benchmark::Initialize(&argc, argv);
  const Fixture& F = TheFixture();
  std::printf("a folder of %d files, %.1f MB\n", kFiles, F.Bytes / 1e6);
  PrintMachine();
  const std::string Many = std::to_string(Cores());
  // Registered at run time because the names depend on the core count. Real time is used because
  // the work happens on the workers' threads, which the main thread's CPU time would miss.
  benchmark::RegisterBenchmark(kBaseline, BM_SyncedCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_Run/jobs:1", BM_Run, 1, TSaveCheck::None)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(("BM_Run/jobs:" + Many).c_str(), BM_Run, Cores(), TSaveCheck::None)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // Twice the cores, to show whether extra workers help when saves wait on the disk.
  benchmark::RegisterBenchmark(("BM_Run/jobs:" + std::to_string(2 * Cores())).c_str(), BM_Run, 2 * Cores(),
                               TSaveCheck::None)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_RunReadBack/jobs:1", BM_Run, 1, TSaveCheck::ReadBack)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(("BM_RunReadBack/jobs:" + Many).c_str(), BM_Run, Cores(), TSaveCheck::ReadBack)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  RatioReporter Reporter(::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios(kBaseline, "copying the folder file by file, each copy synced");
  benchmark::Shutdown();
  return 0;
}
