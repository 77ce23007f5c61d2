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

struct PensOptions {
  std::vector<std::string> Paths;
  bool Json = false;
  bool Csv = false;
  bool Recursive = false;
};

struct FileCensus : TFileCensus {
  std::string Path;
};

FileCensus CensusOfPath(TDrawingLoader& Loader, const fs::path& Path) {
  FileCensus F{CensusOfFile(Loader, FromPath(Path)), ToUtf8(FromPath(Path))};
  Loader.Clear();
  return F;
}

void PrintJson(const std::vector<FileCensus>& Files, const TPenCensus& Total, int Failed) {
  nlohmann::ordered_json J;
  J["files"] = nlohmann::ordered_json::array();
  for (const FileCensus& F : Files) J["files"].push_back(FileCensusJson(F.Path, F));
  J["total"] = {{"files", Files.size()}, {"failed", Failed}, {"pens", CensusJson(Total)}};
  std::cout << J.dump(2) << "\n";
}

void PrintCsv(const std::vector<FileCensus>& Files, const TPenCensus& Total) {
  auto Line = [](const std::u16string& Scope, const std::string& Path, std::vector<std::u16string> Fields,
                 const std::u16string& Reason) {
    Fields.insert(Fields.begin(), {Scope, FromUtf8(Path)});
    Fields.push_back(Reason);
    std::cout << ToUtf8(CsvLine(Fields));
  };
  std::vector<std::u16string> Header = CensusCsvHeader();
  Header.insert(Header.begin(), {u"scope", u"file"});
  Header.push_back(u"reason");
  std::cout << ToUtf8(CsvLine(Header));
  for (const FileCensus& F : Files) {
    if (F.Problem)
      Line(u"file", F.Path, std::vector<std::u16string>(CensusCsvHeader().size()), FromUtf8(ProblemText(F.Problem)));
    for (const TPenCount& R : F.Census.Rows()) Line(u"file", F.Path, CensusCsvFields(R), u"");
  }
  for (const TPenCount& R : Total.Rows()) Line(u"total", "", CensusCsvFields(R), u"");
}

void PrintText(const std::vector<FileCensus>& Files, const TPenCensus& Total, int Failed) {
  for (const FileCensus& F : Files) {
    if (F.Problem) {
      std::cout << F.Path << ": not read: " << ProblemText(F.Problem) << "\n\n";
      continue;
    }
    std::cout << F.Path << ": " << (F.Jww ? "JWW" : "JWS") << " version " << F.Version << "\n";
    PrintCensusTable(std::cout, F.Census);
    std::cout << "\n";
  }
  std::cout << "Total over " << Files.size() << " file(s)";
  if (Failed > 0) std::cout << ", " << Failed << " not read";
  std::cout << ":\n";
  PrintCensusTable(std::cout, Total);
}

int RunPens(const PensOptions& O) {
  int ExitCode = 0;
  std::vector<fs::path> Paths;
  if (!DrawingPaths(O.Paths, O.Recursive, Paths)) ExitCode = 1;
  TDrawingLoader Loader;
  std::vector<FileCensus> Files;
  TPenCensus Total;
  int Failed = 0;
  for (const fs::path& P : Paths) {
    Files.push_back(CensusOfPath(Loader, P));
    Total.Add(Files.back().Census);
    if (Files.back().Problem) ++Failed;
  }
  if (O.Json) PrintJson(Files, Total, Failed);
  else if (O.Csv) PrintCsv(Files, Total);
  else PrintText(Files, Total, Failed);
  return Failed > 0 ? 1 : ExitCode;
}

}  // namespace

void AddPensCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<PensOptions>();
  CLI::App* Cmd = App.add_subcommand(
      "pens",
      "Count the pens (colour, line type, width) of JWW/JWS files per file and in total; exits 1 when a file "
      "cannot be read");
  Cmd->add_option("PATH", O->Paths, "Files, or folders whose .jww and .jws files are read")->required();
  auto* Json = Cmd->add_flag("--json", O->Json, "Print one JSON document");
  Cmd->add_flag("--csv", O->Csv, "Print comma-separated values (UTF-8)")->excludes(Json);
  Cmd->add_flag("--recursive", O->Recursive, "Also read the files of subfolders");
  Cmd->callback([O, &ExitCode] { ExitCode = RunPens(*O); });
}
