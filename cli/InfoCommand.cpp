// lintorra-cli info: what the file list shows of each file, and with --full
// what a whole load finds in it.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "conversion/DrawingLoad.h"
#include "documents/FileInfo.h"
#include "documents/JwcUnit.h"
#include "documents/JwkUnit.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "report/PenReport.h"
#include "support/Func_2.h"

namespace {

// Filled from the options registered in AddInfoCommand. Full only changes the result for JWW and
// JWS files; other kinds are judged by their header alone.
struct InfoOptions {
  std::vector<std::string> Files;
  bool Json = false;
  bool Full = false;
};

// Entity counts, block definitions and bound images of a loaded document.
void AddBody(nlohmann::ordered_json& J, const TJwBody& Doc) {
  // Each count is the size of that entity list in the loaded document. Because ordered_json keeps
  // insertion order, the keys print in this order in both the text and the JSON output.
  J["entities"] = {{"line", Doc.EntLine.size()},  {"arc", Doc.EntEnko.size()},        {"point", Doc.EntTen.size()},
                   {"text", Doc.EntMoji.size()},  {"dimension", Doc.EntSunpo.size()}, {"solid", Doc.EntSolid.size()},
                   {"block", Doc.EntBlock.size()}};
  J["block_definitions"] = Doc.EntBlockDef.size();
  J["block_definitions_used"] = Doc.EntBlockNum;
  nlohmann::ordered_json Images = nlohmann::ordered_json::array();
  // Each bound image is listed by name and size. The array is written even when empty, so "images"
  // is always present after a whole load.
  for (const TBindImageType& E : Doc.BindImage) Images.push_back({{"name", ToUtf8(E.Fname)}, {"size", E.Fsize}});
  J["images"] = Images;
}

// What a whole load finds, or why the file does not load whole.
bool LoadFull(TDrawingLoader& Loader, const std::u16string& Path, nlohmann::ordered_json& J) {
  // TProblem tests true when the load failed, so "loaded" is its negation. Only a successful load
  // is visited for its counts.
  const TProblem P = Loader.Load(Path);
  J["loaded"] = !P;
  if (P) J["error"] = ReasonText(P);
  else Loader.Visit([&](const TJwBody& Doc) { AddBody(J, Doc); });
  // Clear runs on both paths, so the one loader shared by all files in RunInfo holds nothing from
  // a previous file.
  Loader.Clear();
  return !P;
}

// Why the header of a file of that kind could not be read.
std::string HeaderError(JwFileKind Kind, const TJwwData& JWW, const TJwsData& JWS, const TJwcData& JWC,
                        const TJwkData& JWK) {
  // The reader matching the file's kind is asked for its last error. Other falls out of the switch
  // to the fixed text.
  switch (Kind) {
    case JwFileKind::Jww: return Describe(JWW.LastError());
    case JwFileKind::Jws: return Describe(JWS.LastError());
    case JwFileKind::Jwc: return Describe(JWC.LastError());
    case JwFileKind::Jwk: return Describe(JWK.LastError());
    case JwFileKind::Other: break;
  }
  return "not the extension of a Jw_cad file";
}

// Strings print without quotes. Numbers, booleans, arrays and objects print as compact JSON, e.g.
// "  ok: true" or "  entities: {...}".
void PrintText(const nlohmann::ordered_json& J) {
  std::cout << J["path"].get<std::string>() << "\n";
  for (const auto& [key, value] : J.items()) {
    if (key == "path") continue;
    std::cout << "  " << key << ": " << (value.is_string() ? value.get<std::string>() : value.dump()) << "\n";
  }
}

// The four readers and the loader are reused for every file. A failing file sets the exit code but
// does not stop the files after it.
int RunInfo(const InfoOptions& O) {
  TJwwData JWW;
  TJwsData JWS;
  TJwcData JWC;
  TJwkData JWK;
  TDrawingLoader Loader;  // lists the images without extracting them
  int ExitCode = 0;
  for (const std::string& File : O.Files) {
    const std::u16string Path = FromNativeName(File);
    const JwFileKind Kind = FileKindOf(Path);
    std::u16string Version, Memo;
    FileInfoGet(Path, JWW, JWS, JWC, JWK, Version, Memo);
    nlohmann::ordered_json J;
    J["path"] = File;
    J["type"] = FileKindId(Kind);
    // "ok" reflects only the header read. A failed --full load leaves "ok" true and shows up as
    // "loaded": false.
    J["ok"] = !Version.empty();
    J["version"] = ToUtf8(Version);
    J["memo"] = ToUtf8(Memo);
    bool Ok = !Version.empty();
    if (!Ok) J["error"] = HeaderError(Kind, JWW, JWS, JWC, JWK);
    // JWC and JWK files are never loaded whole, even with --full.
    if (O.Full && Ok && (Kind == JwFileKind::Jww || Kind == JwFileKind::Jws)) Ok = LoadFull(Loader, Path, J);
    if (!Ok) ExitCode = 1;
    if (O.Json) std::cout << J.dump() << "\n";
    else PrintText(J);
  }
  return ExitCode;
}

}  // namespace

// The options live in a shared_ptr so the callback, which runs after parsing, still reaches them
// once this function has returned.
void AddInfoCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<InfoOptions>();
  CLI::App* Cmd = App.add_subcommand("info",
                                     "Show type, version and memo of Jw_cad files; exits 1 when a file is not "
                                     "recognised or, with --full, does not load");
  Cmd->add_option("FILE", O->Files, "Files to inspect")->required();
  Cmd->add_flag("--json", O->Json, "One JSON object per file and line");
  Cmd->add_flag("--full", O->Full, "Also load the whole drawing: entities, block definitions, bound images");
  Cmd->callback([O, &ExitCode] { ExitCode = RunInfo(*O); });
}
