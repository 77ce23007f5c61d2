// The drawing preview: the million-entity synthetic drawing drawn into a
// 2000-pixel picture (and encoded as PNG) against the time to load it, every
// real drawing of the corpus, and the peak memory of a load with and
// without the picture.
//
//   render_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BaselineRatios.h"
#include "bench/PeakMemory.h"
#include "bench/SyntheticDrawing.h"
#include "display/DrawingRenderer.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "export/DrawingExport.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;

// The picture's width in pixels, for the timed renders, the corpus and the peak-memory child
// alike.
constexpr int kWidth = 2000;

// The drawing is loaded once and shared by BM_Scene, BM_Render and BM_RenderPng, so they time only
// the drawing. It is held by pointer so that main can free it before removing Dir.
struct Fixture {
  fs::path Dir, Drawing;
  std::unique_ptr<TJwwData> Doc = std::make_unique<TJwwData>();
};

// Built on the first call. main makes that call only after the --load-once and --render-once
// branches, so the child processes never make the drawing.
Fixture& TheFixture() {
  static Fixture F = [] {
    Fixture X;
    X.Dir = fs::temp_directory_path() / ("lintorra-render-bench-" + std::to_string(::getpid()));
    fs::create_directories(X.Dir);
    X.Drawing = synthetic::MakeDrawing(X.Dir, 1'000'000);
    X.Doc->FileIn(FromPath(X.Drawing));
    return X;
  }();
  return F;
}

// The baseline that main's PrintRatios names; one document is reloaded on every iteration.
void BM_Load(benchmark::State& State) {
  Fixture& F = TheFixture();
  TJwwData D;
  for (auto _ : State)
    if (!D.FileIn(FromPath(F.Drawing))) State.SkipWithError("load failed");
}

// The scene alone: the walk over the records that the picture starts with.
void BM_Scene(benchmark::State& State) {
  Fixture& F = TheFixture();
  for (auto _ : State) {
    const TScene S(*F.Doc, {});
    // Passing the items' address keeps the scene from being optimised away.
    benchmark::DoNotOptimize(S.Items().data());
  }
}

void BM_Render(benchmark::State& State) {
  Fixture& F = TheFixture();
  for (auto _ : State) {
    const TDrawingRenderer R(*F.Doc, {});
    // The renderer is built inside the loop, so its setup counts towards each picture.
    benchmark::DoNotOptimize(RenderImage(R, kWidth));
  }
}

void BM_RenderPng(benchmark::State& State) {
  Fixture& F = TheFixture();
  for (auto _ : State) {
    const TDrawingRenderer R(*F.Doc, {});
    benchmark::DoNotOptimize(PngBytes(R, kWidth));
  }
}

// Every drawing and figure of the corpus, loaded beforehand.
void BM_RenderCorpus(benchmark::State& State) {
  // The files are loaded before the timed loop, so only the drawing of the pictures is measured.
  std::vector<std::unique_ptr<TJwwData>> Drawings;
  std::vector<std::unique_ptr<TJwsData>> Figures;
  const fs::path Corpus = LINTORRA_CORPUS_DIR;
  if (!fs::is_directory(Corpus)) {
    State.SkipWithError("no corpus");
    return;
  }
  for (const auto& E : fs::recursive_directory_iterator(Corpus)) {
    const std::u16string P = FromPath(E.path());
    const std::u16string Ext = FileExtLower(P);
    // The comma operator adds the document first and then loads the file into that newly added
    // last element.
    if (Ext == u".jww") Drawings.push_back(std::make_unique<TJwwData>()), Drawings.back()->FileIn(P);
    if (Ext == u".jws") Figures.push_back(std::make_unique<TJwsData>()), Figures.back()->FileIn(P);
  }
  for (auto _ : State) {
    for (const auto& D : Drawings) benchmark::DoNotOptimize(RenderImage(TDrawingRenderer(*D, {}), kWidth));
    for (const auto& D : Figures) benchmark::DoNotOptimize(RenderImage(TDrawingRenderer(*D, {}), kWidth));
  }
  // Reports how many documents each iteration drew, so the time can be read per file.
  State.counters["files"] = static_cast<double>(Drawings.size() + Figures.size());
}

// Peak resident memory of a fresh process that loads the drawing, and with
// Picture also draws it.
long PeakMemory(const fs::path& Drawing, bool Picture) {
  // Starts this program again with a once flag, so the measured peak holds only that one load or
  // picture.
  return PeakMemoryOfRun({"/proc/self/exe", Picture ? "--render-once" : "--load-once", Drawing.string()});
}

// Returns 0 on success; it returns 1 when the load fails, or when the picture is asked for and the
// PNG comes out empty.
int Once(const char* In, bool Picture) {
  TJwwData D;
  if (!D.FileIn(FromUtf8(In))) return 1;
  if (Picture) return PngBytes(TDrawingRenderer(D, {}), kWidth).isEmpty() ? 1 : 0;
  return 0;
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCorpus)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // An offscreen platform, unless one is already set, lets the benchmark run without a display. It
  // must be set before QGuiApplication is made.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  JwwTypeInit();
  // These branches come before benchmark::Initialize and the fixture, so the child measures
  // nothing but its own work.
  if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) return HandPeakMemoryOver(Once(argv[2], false));
  if (argc == 3 && std::strcmp(argv[1], "--render-once") == 0) return HandPeakMemoryOver(Once(argv[2], true));
  benchmark::Initialize(&argc, argv);
  Fixture& F = TheFixture();
  PrintMachine();
  RatioReporter Reporter(::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios("BM_Load", "loading the drawing");
  // The children run after the benchmarks, with the drawing the fixture made; the printed ratio is
  // the peak with the picture over the peak of the load alone.
  const long Load = PeakMemory(F.Drawing, false);
  const long Render = PeakMemory(F.Drawing, true);
  std::printf("peak memory: load %.1f MB, load and %d-pixel PNG %.1f MB (%.2f x)\n", Load / 1e6, kWidth, Render / 1e6,
              static_cast<double>(Render) / static_cast<double>(Load));
  benchmark::Shutdown();
  // Frees the loaded drawing before its folder is removed; F itself lives until the program exits.
  F.Doc.reset();
  std::error_code Ec;
  fs::remove_all(F.Dir, Ec);
  return 0;
}
