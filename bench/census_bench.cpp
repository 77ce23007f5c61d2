// The pen census of a folder of 10,000 real drawings against loading them
// alone: the drawings and figures of the corpus repeated (or, without it, a
// synthetic drawing), loaded as the census loads them, with and without
// counting their pens. The census should cost no more than 1.2 times the
// load.
//
//   census_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BaselineRatios.h"
#include "bench/FolderOfDrawings.h"
#include "conversion/DrawingLoad.h"
#include "conversion/PenCensus.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10'000;
constexpr const char* kBaseline = "BM_LoadOnly";

struct Fixture {
  fs::path Dir;
  std::vector<std::u16string> Files;
  std::uint64_t Bytes = 0;
  Fixture() {
    Dir = fs::temp_directory_path() / ("lintorra-census-bench-" + std::to_string(::getpid()));
    const fs::path Folder = Dir / "drawings";
    const TFolderOfDrawings Made = MakeFolderOfDrawings(Folder, LINTORRA_CORPUS_DIR, Dir, kFiles, 200);
    for (const std::u16string& Name : Made.Names) Files.push_back(PathJoin(FromPath(Folder), Name));
    Bytes = Made.Bytes;
  }
  ~Fixture() {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
};

Fixture& TheFixture() {
  static Fixture F;
  return F;
}

void BM_LoadOnly(benchmark::State& State) {
  Fixture& F = TheFixture();
  TDrawingLoader L;
  for (auto _ : State)
    for (const std::u16string& P : F.Files) benchmark::DoNotOptimize(L.Load(P));
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * F.Bytes));
}

void BM_LoadAndCensus(benchmark::State& State) {
  Fixture& F = TheFixture();
  TDrawingLoader L;
  TPenCensus Total;
  for (auto _ : State)
    for (const std::u16string& P : F.Files)
      if (!L.Load(P)) Total.Add(L.Visit([](const auto& Doc) { return CensusOf(Doc); }));
  benchmark::DoNotOptimize(Total);
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * F.Bytes));
}

}  // namespace

BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndCensus)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  JwwTypeInit();
  benchmark::Initialize(&argc, argv);
  const Fixture& F = TheFixture();
  std::printf("a folder of %zu drawings, %.1f MB\n", F.Files.size(), F.Bytes / 1e6);
  PrintMachine();
  RatioReporter Reporter(::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios(kBaseline, "loading the files");
  benchmark::Shutdown();
  return 0;
}
