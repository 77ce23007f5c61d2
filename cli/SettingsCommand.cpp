// lintorra-cli settings --table-from: a settings file holding the whole pen
// table of a model drawing the office trusts (its template), with the other
// settings of a base settings file, as the settings dialog's
// "図面から取り込む" takes it.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/SettingsInput.h"
#include "conversion/PenTable.h"
#include "conversion/SettingsFile.h"
#include "support/Func_2.h"

namespace {

// Failures other than an unusable base file; those return kExitBadSettings.
constexpr int kExitFailed = 1;

struct SettingsOptions {
  std::string TableFrom;
  std::optional<std::string> Base;
  std::string Out;
};

// Without --base, the defaults of TConvSettings supply the other settings. The base is read before
// the drawing, so an unusable base exits 2 without touching the model. Passing nullopt keeps the
// mode the base stores.
int RunSettings(const SettingsOptions& O) {
  TConvSettings S;
  if (O.Base) {
    std::optional<TConvSettings> Base = ReadSettings(*O.Base, std::nullopt);
    if (!Base) return kExitBadSettings;
    S = std::move(*Base);
  }
  // An empty optional means the file gave no pen table. The message names both cases: an
  // unreadable JWW or a JWS figure.
  std::optional<TPenTable> Table = PenTableOfFile(FromNativeName(O.TableFrom));
  if (!Table) {
    std::cerr << "lintorra-cli: " << O.TableFrom << ": not a JWW drawing that can be read (a JWS figure has no pen "
              << "table)\n";
    return kExitFailed;
  }
  // Only the pen table is replaced, and it is replaced whole; every other setting stays as the
  // base or the defaults gave it.
  S.PenTable = std::move(*Table);
  if (!WriteSettingsFile(FromNativeName(O.Out), S)) {
    std::cerr << "lintorra-cli: cannot write " << O.Out << "\n";
    return kExitFailed;
  }
  // The count printed is the size of the table just written.
  std::cout << "wrote " << O.Out << ": " << S.PenTable.Size() << " pen-table entries from " << O.TableFrom << "\n";
  return 0;
}

}  // namespace

void AddSettingsCommand(CLI::App& App, int& ExitCode) {
  auto O = std::make_shared<SettingsOptions>();
  CLI::App* Cmd = App.add_subcommand(
      "settings",
      "Write a settings file holding the whole pen table of a model drawing and the other settings of a base "
      "file; exits 1 when the drawing cannot be read or the file not written, 2 when the base file cannot be used");
  Cmd->add_option("--table-from", O->TableFrom, "The model drawing (*.jww) whose pen table the settings take")
      ->required();
  Cmd->add_option("--base", O->Base, "Settings file (*.set) or INI file (*.ini) for the other settings");
  Cmd->add_option("OUT", O->Out, "The settings file to write (*.set)")->required();
  Cmd->callback([O, &ExitCode] { ExitCode = RunSettings(*O); });
}
