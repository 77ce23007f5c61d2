// The corpus loaded, converted and saved in memory with the read-back check,
// file after file, as the web page has the WebAssembly build do it (its
// outcome in JSON included): the native figure that bench/web-vs-native sets
// the WebAssembly one against.
//
//   corpus_memory_bench [PASSES] [FOLDER]   the first pass and the median of
//   all, in milliseconds; FOLDER instead of the corpus
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/BaselineRatios.h"
#include "bench/CorpusFiles.h"
#include "conversion/SettingsFile.h"
#include "documents/ByteStream.h"
#include "documents/JwwUnit.h"
#include "report/PageConversion.h"
#include "support/Func_2.h"

namespace {

// What the node side converts with: pens, widths and an SXF colour mapped.
constexpr char16_t kSettings[] = u"[JWW]\r\nC2=3\r\nW1=25\r\nC317=1\r\n";

struct TFile {
  std::u16string Name;
  std::vector<std::uint8_t> Bytes;
};

std::vector<std::uint8_t> ReadAll(const std::u16string& Path) {
  auto R = ByteReader::OpenFile(Path);
  std::vector<std::uint8_t> Bytes(R ? static_cast<std::size_t>(R->Remaining()) : 0);
  if (R && R->Read(Bytes.data(), Bytes.size()) != Bytes.size()) Bytes.clear();
  return Bytes;
}

// One pass as the page's module makes it, its outcome in JSON included;
// false when a file does not convert.
bool Pass(const std::vector<TFile>& Files, const TConvSettings& S, const std::u16string& Images) {
  for (const TFile& F : Files) {
    std::vector<std::uint8_t> Saved;
    TFileOutcome O;
    O.Caption = O.Source = O.Destination = F.Name;
    O = ConvertForPage(std::move(O), F.Bytes, &S, true, Images, Saved);
    if (O.Problem || PageOutcomeJson(O).empty()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  JwwTypeInit();
  const int Passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const TCorpusFiles Corpus = CorpusFiles(argc > 2 ? argv[2] : LINTORRA_CORPUS_DIR);
  if (Corpus.Paths.empty()) {
    std::puts("no corpus");
    return 0;
  }
  std::vector<TFile> Files;
  for (const std::u16string& P : Corpus.Paths) Files.push_back({FileNameOnly(P), ReadAll(P)});
  TConvSettings S;
  if (ApplySettingsText(kSettings, S)) return 1;
  S.RecomputeVerRaise();
  const std::filesystem::path Images = std::filesystem::temp_directory_path() / "lintorra-corpus-memory-bench";
  std::filesystem::create_directories(Images);
  std::vector<double> Ms;
  for (int I = 0; I < Passes; ++I) {
    const auto Start = std::chrono::steady_clock::now();
    if (!Pass(Files, S, FromPath(Images) + u"/")) return 1;
    Ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
  }
  std::filesystem::remove_all(Images);
  const double First = Ms.front();
  std::sort(Ms.begin(), Ms.end());
  PrintMachine();
  std::printf("native: %zu files, %.1f MB: first pass %.1f ms, %.1f ms a pass (median of %d)\n", Files.size(),
              Corpus.Bytes / 1e6, First, Ms[Ms.size() / 2], Passes);
  return 0;
}
