// lintorra-cli resave: load a drawing and save it again, as a conversion
// does but without changing any pen.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/WorkFolder.h"
#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "documents/JwFormat.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace {

struct ResaveOptions {
  std::string In, Out;
  std::optional<int> Version;
};

template <class TDoc>
int Resave(TDoc& Doc, const ResaveOptions& O, TJwVersions Accepted) {
  const int Version = O.Version.value_or(Doc.Enthd.jwVer);
  if (!Accepted.Holds(Version)) {
    std::cerr << "lintorra-cli: version " << Version << " is outside " << Accepted.Min << ".." << Accepted.Max << "\n";
    return 2;
  }
  ChooseOutputForm(Doc);
  if (!Doc.FileOut(FromNativeName(O.Out), Version)) {
    std::cerr << "lintorra-cli: cannot save " << O.Out << ": " << Describe(Doc.LastError()) << "\n";
    return 1;
  }
  return 0;
}

int RunResave(const ResaveOptions& O) {
  // In its own version a file is saved again record by record as it is
  // read, unless only the whole document can tell what a save writes.
  if (!O.Version && ResaveRecordByRecord(FromNativeName(O.In), FromNativeName(O.Out))) return 0;
  TempWorkFolder Work;
  TDrawingLoader Loader(Work.Ok() ? Work.Path() : std::u16string());
  const TProblem P = Loader.Load(FromNativeName(O.In));
  if (P.Kind == TFileProblem::NotDrawing) {
    std::cerr << "lintorra-cli: " << O.In << " is neither a JWW nor a JWS file\n";
    return 2;
  }
  if (P) {
    std::cerr << "lintorra-cli: cannot load " << O.In << ": " << ReasonText(P) << "\n";
    return 1;
  }
  return Loader.IsJww() ? Resave(Loader.Jww(), O, kJwwVersions) : Resave(Loader.Jws(), O, kJwsVersions);
}

}  // namespace

void AddResaveCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<ResaveOptions>();
  CLI::App* Cmd = App.add_subcommand("resave", "Load a JWW or JWS file and save it again (bound images included)");
  Cmd->add_option("IN", O->In, "Source file")->required();
  Cmd->add_option("OUT", O->Out, "Destination file")->required();
  Cmd->add_option("--version", O->Version, "Format version to save in (default: the file's own)");
  Cmd->callback([O, &ExitCode] { ExitCode = RunResave(*O); });
}
