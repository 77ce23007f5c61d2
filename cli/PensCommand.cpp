// lintorra-cli pens: the pens the drawings and figures hold, per file and in
// total, as a table, as JSON or as CSV.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/SettingsInput.h"
#include "cli/SourcePaths.h"
#include "conversion/DrawingLoad.h"
#include "conversion/PenCensus.h"
#include "conversion/TreeRun.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "report/PenReport.h"
#include "support/Csv.h"
#include "support/Func_2.h"

namespace {

namespace fs = std::filesystem;

// Json and Csv cannot both be set because of the excludes in AddPensCommand; with neither, the
// text report is printed. An empty Settings means the files are not compared with any standard.
struct PensOptions {
  std::vector<std::string> Paths;
  bool Json = false;
  bool Csv = false;
  bool Recursive = false;
  bool ByLayer = false;
  std::string Settings;  // a standard whose pen table the files are compared with
};

// Path is the UTF-8 form printed in every output format.
struct FileCensus : TFileCensus {
  std::string Path;
};

// Accumulated file by file in RunPens and printed after the last file.
struct Totals {
  TPenCensus Pens;
  TLayerCensus Layers;
  int Failed = 0;
  int TableDiffers = 0;  // files whose pen table differs from the standard's
};

// The loader is cleared after each census, so the single loader in RunPens carries no drawing into
// the next file.
FileCensus CensusOfPath(TDrawingLoader& Loader, const fs::path& Path, const TCensusOptions& Options) {
  FileCensus F{CensusOfFile(Loader, FromPath(Path), Options), ToUtf8(FromPath(Path))};
  Loader.Clear();
  return F;
}

void PrintJson(const std::vector<FileCensus>& Files, const Totals& T, bool ByLayer, bool Standard) {
  nlohmann::ordered_json J;
  J["files"] = nlohmann::ordered_json::array();
  for (const FileCensus& F : Files) {
    nlohmann::ordered_json E = FileCensusJson(F.Path, F);
    // The pen table is written only for JWW files that loaded. Layers are written only when the
    // file has no problem.
    if (F.Jww && !F.Problem) E["pen_table"] = PenTableJson(F.Pens);
    // Present only when a count of differences exists, i.e. when there was a standard to compare
    // with.
    if (F.TableDifferences) E["pen_table_differences"] = *F.TableDifferences;
    if (ByLayer && !F.Problem) E["layers"] = LayerCensusJson(F.ByLayer, &F.Names);
    J["files"].push_back(std::move(E));
  }
  // "files" counts every path given, failed ones included.
  J["total"] = {{"files", Files.size()}, {"failed", T.Failed}, {"pens", CensusJson(T.Pens)}};
  if (Standard) J["total"]["pen_table_differs"] = T.TableDiffers;
  if (ByLayer) J["total"]["layers"] = LayerCensusJson(T.Layers, nullptr);
  std::cout << J.dump(2) << "\n";
}

// One line per pen (per layer and pen with ByLayer) of each file, then the
// totals; a file that could not be read has one line with its reason.
void PrintCsv(const std::vector<FileCensus>& Files, const Totals& T, bool ByLayer) {
  // The number of empty middle fields on a failed file's line, so its reason lands in the last
  // column. E.g. with 5 census columns and 3 layer columns, a --by-layer failure line holds scope,
  // file, 8 blanks, then the reason.
  const std::size_t Blank = CensusCsvHeader().size() + (ByLayer ? LayerCsvHeader().size() : 0);
  auto Line = [](const std::u16string& Scope, const std::string& Path, std::vector<std::u16string> Fields,
                 const std::u16string& Reason) {
    // Every line has the same shape as the header: scope, file, the fields, then the reason.
    Fields.insert(Fields.begin(), {Scope, FromUtf8(Path)});
    Fields.push_back(Reason);
    std::cout << ToUtf8(CsvLine(Fields));
  };
  auto Rows = [&](const std::u16string& Scope, const std::string& Path, const TPenCensus& Pens,
                  const std::vector<std::u16string>& Layer) {
    for (const TPenCount& R : Pens.Rows()) {
      std::vector<std::u16string> Fields = Layer;
      for (std::u16string& F : CensusCsvFields(R)) Fields.push_back(std::move(F));
      Line(Scope, Path, std::move(Fields), u"");
    }
  };
  // The header is built in the same order as the lines: layer columns, census columns, then scope
  // and file in front and reason at the end.
  std::vector<std::u16string> Header = ByLayer ? LayerCsvHeader() : std::vector<std::u16string>{};
  for (std::u16string& H : CensusCsvHeader()) Header.push_back(std::move(H));
  Header.insert(Header.begin(), {u"scope", u"file"});
  Header.push_back(u"reason");
  std::cout << ToUtf8(CsvLine(Header));
  for (const FileCensus& F : Files) {
    if (F.Problem) Line(u"file", F.Path, std::vector<std::u16string>(Blank), FromUtf8(ProblemText(F.Problem)));
    if (!ByLayer) Rows(u"file", F.Path, F.Census, {});
    else
      for (const auto& [Id, Pens] : F.ByLayer) Rows(u"file", F.Path, Pens, LayerCsvFields(Id, F.Names.at(Id)));
  }
  // Total lines leave the file column empty. By layer, they carry only the layer id with an empty
  // name.
  if (!ByLayer) Rows(u"total", "", T.Pens, {});
  else
    for (const auto& [Id, Pens] : T.Layers) Rows(u"total", "", Pens, LayerCsvFields(Id, {}));
}

void PrintText(const std::vector<FileCensus>& Files, const Totals& T, bool ByLayer, bool Standard) {
  for (const FileCensus& F : Files) {
    if (F.Problem) {
      std::cout << F.Path << ": not read: " << ProblemText(F.Problem) << "\n\n";
      continue;
    }
    // A file that is not JWW is reported as JWS.
    std::cout << F.Path << ": " << (F.Jww ? "JWW" : "JWS") << " version " << F.Version << "\n";
    if (F.Jww)
      std::cout << "  printer widths of pens 1-9: " << PrinterWidthList(F.Pens)
                << (WidthsInHundredths(F.Pens) ? " (1/100 mm)" : " (dots)") << "\n";
    if (F.TableDifferences && *F.TableDifferences > 0)
      std::cout << "  " << *F.TableDifferences << " pen-table entries differ from the settings\n";
    if (ByLayer) PrintLayerCensus(std::cout, F.ByLayer, &F.Names);
    else PrintCensusTable(std::cout, F.Census);
    std::cout << "\n";
  }
  std::cout << "Total over " << Files.size() << " file(s)";
  if (T.Failed > 0) std::cout << ", " << T.Failed << " not read";
  if (Standard) std::cout << ", " << T.TableDiffers << " with a pen table other than the settings'";
  std::cout << ":\n";
  if (ByLayer) PrintLayerCensus(std::cout, T.Layers, nullptr);
  else PrintCensusTable(std::cout, T.Pens);
}

// Path errors from DrawingPaths set exit code 1, but the files it did find are still counted. Any
// unread file also gives 1.
int RunPens(const PensOptions& O) {
  int ExitCode = 0;
  std::vector<fs::path> Paths;
  if (!DrawingPaths(O.Paths, O.Recursive, Paths)) ExitCode = 1;
  std::optional<TConvSettings> Standard;
  // The settings are read only when --settings was given. An unusable file exits with
  // kExitBadSettings before any drawing is read.
  if (!O.Settings.empty() && !(Standard = ReadSettings(O.Settings, std::nullopt))) return kExitBadSettings;
  TDrawingLoader Loader;
  std::vector<FileCensus> Files;
  Totals T;
  for (const fs::path& P : Paths) {
    // The census options are ByLayer and a pointer to the standard, or null when there is none.
    Files.push_back(CensusOfPath(Loader, P, {O.ByLayer, Standard ? &*Standard : nullptr}));
    T.Pens.Add(Files.back().Census);
    AddLayerCensus(T.Layers, Files.back().ByLayer);
    if (Files.back().Problem) ++T.Failed;
    // value_or(0) keeps files that have no count of differences out of TableDiffers.
    if (Files.back().TableDifferences.value_or(0) > 0) ++T.TableDiffers;
  }
  if (O.Json) PrintJson(Files, T, O.ByLayer, Standard.has_value());
  else if (O.Csv) PrintCsv(Files, T, O.ByLayer);
  else PrintText(Files, T, O.ByLayer, Standard.has_value());
  return T.Failed > 0 ? 1 : ExitCode;
}

}  // namespace

// The options are held in a shared_ptr so the callback can still read them after parsing.
void AddPensCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<PensOptions>();
  CLI::App* Cmd = App.add_subcommand(
      "pens",
      "Count the pens (colour, line type, width) of JWW/JWS files per file and in total; exits 1 when a file "
      "cannot be read, 2 when the settings file cannot be used");
  Cmd->add_option("PATH", O->Paths, "Files, or folders whose .jww and .jws files are read")->required();
  auto* Json = Cmd->add_flag("--json", O->Json, "Print one JSON document");
  Cmd->add_flag("--csv", O->Csv, "Print comma-separated values (UTF-8)")->excludes(Json);
  Cmd->add_flag("--recursive", O->Recursive, "Also read the files of subfolders");
  Cmd->add_option("--settings", O->Settings,
                  "Settings file (*.set) or INI file (*.ini): count the files whose pen table differs from its");
  Cmd->add_flag("--by-layer", O->ByLayer,
                "Count the pens of each layer (group and layer, with the names the drawing gives them)");
  Cmd->callback([O, &ExitCode] { ExitCode = RunPens(*O); });
}
