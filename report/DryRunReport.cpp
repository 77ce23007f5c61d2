/*
 * Builds the dry-run and check reports from finished TDryRunEntry values and writes them to
 * standard output, as two-space-indented JSON or as text. Each entry falls into one of three
 * cases, tested in the same order everywhere: skipped by the run, readable but not convertible (it
 * carries a problem), or convertible with its changes. DryRunEntryJson builds the JSON for one
 * entry, and both the dry-run JSON and PrintCheck's JSON use it. Pen tallies, save changes and
 * pen-table text come from the PenReport functions, so the JSON keys and table columns match the
 * other commands.
 */
#include "report/DryRunReport.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "report/PenReport.h"
#include "support/Func_2.h"

namespace {

// Formats a before or after value by the change key's field, so both sides of one change read in
// the same units.
std::string TableText(const TTableChange& C, const TTableValue& V) { return ToUtf8(TableValueText(C.Key.Field, V)); }

// Gives one object per change, in the vector's order; no changes gives an empty array rather than
// null.
nlohmann::ordered_json TableChangesJson(const std::vector<TTableChange>& Changes) {
  nlohmann::ordered_json J = nlohmann::ordered_json::array();
  for (const TTableChange& C : Changes)
    J.push_back(
        {{"entry", ToUtf8(TableKeyText(C.Key))}, {"before", TableText(C, C.Before)}, {"after", TableText(C, C.After)}});
  return J;
}

// Skipped is tested first; only then does WouldConvert choose between "convert" and the problem's
// own id.
const char* OutcomeId(const TDryRunEntry& E) {
  if (E.Skipped()) return "skipped";
  return E.WouldConvert() ? "convert" : ProblemId(E.Problem.Kind);
}

}  // namespace

// Keys appear in insertion order because the object is ordered_json. The name, outcome and
// result/problem/reason/error keys are always present. A skipped entry ends after its message, and
// an unconvertible one after its paths, so readers must expect the later keys only for convertible
// files.
nlohmann::ordered_json DryRunEntryJson(const TDryRunEntry& E) {
  nlohmann::ordered_json J;
  J["name"] = ToUtf8(E.Caption);
  J["outcome"] = OutcomeId(E);
  // The English reason is passed in, and AddProblemJson uses it before its own ReasonText whenever
  // it is not empty.
  AddProblemJson(J, ResultWord(E.Result()), E.Problem, EnglishReason(E.Problem, E.Caption));
  if (E.Skipped()) {
    J["message"] = ToUtf8(E.Message());
    return J;
  }
  J["source"] = ToUtf8(E.Source);
  J["destination"] = ToUtf8(E.Destination);
  J["replaces_existing"] = E.ReplacesExisting;
  // The backup key exists only when an existing file would be replaced.
  if (E.ReplacesExisting) J["backup"] = ToUtf8(E.Backup);
  if (!E.WouldConvert()) return J;
  const TDryRun& R = E.Run;
  J["version"] = {{"source", R.Changes.VersionBefore}, {"saved", R.Changes.VersionAfter}};
  // ChangesJson is built once. Its dropped-block array is copied to the top level and the whole
  // object is also stored under "changes", so those blocks appear twice in the entry.
  const nlohmann::ordered_json Changes = ChangesJson(R.Changes);
  J["dropped_block_definitions"] = Changes["dropped_block_definitions"];
  // Any table other than TSxfTable::Color is written as "ltype".
  nlohmann::ordered_json Renamed = nlohmann::ordered_json::array();
  for (const TSxfRename& N : R.Renamed)
    Renamed.push_back({{"table", N.Table == TSxfTable::Color ? "color" : "ltype"},
                       {"index", N.Index},
                       {"before", ToUtf8(N.Before)},
                       {"after", ToUtf8(N.After)}});
  J["renamed_sxf_entries"] = Renamed;
  J["changes"] = Changes;
  J["transitions"] = TransitionsJson(R.Transitions);
  J["pen_table"] = TableChangesJson(R.Table);
  J["meets_settings"] = R.MeetsSettings();
  return J;
}

namespace {

// The whole batch becomes one document, printed only after every entry and the totals are built.
void PrintJson(const TDryRunBatch& B, const TConvSettings& S) {
  nlohmann::ordered_json J;
  J["started"] = B.Started;
  J["mode"] = ModeName(S);
  J["ver_raise"] = S.VerRaise;
  J["files"] = nlohmann::ordered_json::array();
  for (const TDryRunEntry& E : B.Entries) J["files"].push_back(DryRunEntryJson(E));
  const TDryRunTotals& T = B.Total;
  J["total"] = {{"counted", T.Counted()},
                {"convert", T.Convert},
                {"failed", T.Failed},
                {"skipped", T.Skipped},
                {"records_changed", T.Transitions.Records()},
                {"changes", ChangesTotalJson(T.Changes)},
                {"transitions", TransitionsJson(T.Transitions)}};
  std::cout << J.dump(2) << "\n";
}

void PrintTableChanges(const std::vector<TTableChange>& Changes) {
  for (const TTableChange& C : Changes)
    std::cout << "  pen table " << ToUtf8(TableKeyText(C.Key)) << ": " << TableText(C, C.Before) << " -> "
              << TableText(C, C.After) << "\n";
}

void PrintEntry(const TDryRunEntry& E) {
  std::cout << ToUtf8(E.Caption) << ": ";
  if (E.Skipped()) {
    std::u16string OneLine;  // the message's line breaks as blanks
    // A carriage return is dropped and a line feed becomes a blank, so "a\r\nb" prints as "a b"
    // with a single space.
    for (const char16_t C : E.Message())
      if (C != u'\r') OneLine += C == u'\n' ? u' ' : C;
    std::cout << "skipped by the run: " << ToUtf8(OneLine) << "\n\n";
    return;
  }
  if (!E.WouldConvert()) {
    std::cout << "would not be converted: " << ProblemText(E.Problem) << "\n\n";
    return;
  }
  const TDryRun& R = E.Run;
  const TSaveChanges& C = R.Changes;
  std::cout << "would be saved as " << ToUtf8(E.Destination);
  if (E.ReplacesExisting) std::cout << ", replacing the file there (backed up to " << ToUtf8(E.Backup) << ")";
  // An unchanged version prints once, for example "version 600". A raised one prints both, for
  // example "version 600 -> 700".
  std::cout << "\n  version " << C.VersionBefore;
  if (C.VersionAfter != C.VersionBefore) std::cout << " -> " << C.VersionAfter;
  std::cout << "; " << C.Dropped.size() << " unused block definition(s) dropped";
  std::cout << "; " << C.SxfNamesWritten << " SXF table name(s) written anew";
  std::cout << "; " << C.TextsCleaned << " text(s) lose control characters or line-break markers";
  std::cout << "; " << C.SizeBefore << " -> " << C.SizeAfter << " bytes";
  std::cout << "; " << R.Transitions.Records() << " record(s) change\n";
  if (C.OnlyPens()) std::cout << "  nothing but pens changes\n";
  for (const TDroppedBlockDef& D : C.Dropped)
    std::cout << "  dropped: block " << D.Number << " \"" << ToUtf8(BlockDisplayName(D.Name)) << "\" (" << D.Members
              << " records)\n";
  if (C.TextsCleaned > 0)
    std::cout << "  first text cleaned: \"" << ToUtf8(C.FirstTextBefore) << "\" -> \"" << ToUtf8(C.FirstTextAfter)
              << "\"\n";
  // The transitions table is printed only when some record changes. PrintTableChanges prints
  // nothing for an empty pen table.
  if (!R.Transitions.Empty()) PrintTransitionsTable(std::cout, R.Transitions);
  PrintTableChanges(R.Table);
  std::cout << "\n";
}

void PrintText(const TDryRunBatch& B, const TConvSettings& S) {
  std::cout << "Dry run, " << ModeName(S) << " conversion; nothing is written.\n\n";
  for (const TDryRunEntry& E : B.Entries) PrintEntry(E);
  // The totals line always prints. The totals table follows only when at least one record in the
  // batch changes.
  const TDryRunTotals& T = B.Total;
  std::cout << "Total: " << T.Convert << " file(s) would be converted, " << T.Failed << " would fail, " << T.Skipped
            << " skipped; " << T.Transitions.Records() << " record(s) change\n";
  if (!T.Transitions.Empty()) PrintTransitionsTable(std::cout, T.Transitions);
}

}  // namespace

void PrintDryRun(const TDryRunBatch& Batch, const TConvSettings& Settings, bool Json) {
  if (Json) PrintJson(Batch, Settings);
  else PrintText(Batch, Settings);
}

namespace {

// An entry that would not convert is reported as unreadable with its English reason. A convertible
// one prints a single line when it meets the settings, and its counts and tables otherwise.
void PrintCheckEntry(const TDryRunEntry& E) {
  std::cout << ToUtf8(E.Caption) << ": ";
  if (!E.WouldConvert()) {
    std::cout << "cannot be read: " << EnglishReason(E.Problem, E.Caption) << "\n";
    return;
  }
  const TDryRun& R = E.Run;
  if (R.MeetsSettings()) {
    std::cout << "meets the settings\n";
    return;
  }
  // "entry" is used only for exactly one pen-table change; zero or several give "entries".
  std::cout << "does not meet the settings: " << R.Transitions.Records() << " record(s) and " << R.Table.size()
            << " pen-table entr" << (R.Table.size() == 1 ? "y" : "ies") << " would change\n";
  if (!R.Transitions.Empty()) PrintTransitionsTable(std::cout, R.Transitions);
  PrintTableChanges(R.Table);
}

}  // namespace

// Each entry is counted into exactly one of Unreadable, Meet and Differ, tested in the same order
// as PrintCheckEntry, so the three always add up to Files. JSON mode collects the entries and
// prints one document after the loop; text mode prints each entry as it comes.
TCheckCounts PrintCheck(const std::vector<TDryRunEntry>& Entries, bool Json) {
  TCheckCounts N;
  nlohmann::ordered_json Files = nlohmann::ordered_json::array();
  for (const TDryRunEntry& E : Entries) {
    ++N.Files;
    if (!E.WouldConvert()) ++N.Unreadable;
    else if (E.Run.MeetsSettings()) ++N.Meet;
    else ++N.Differ;
    if (Json) Files.push_back(DryRunEntryJson(E));
    else PrintCheckEntry(E);
  }
  if (Json) {
    nlohmann::ordered_json J;
    J["files"] = Files;
    J["total"] = {{"files", N.Files}, {"meet", N.Meet}, {"differ", N.Differ}, {"unreadable", N.Unreadable}};
    std::cout << J.dump(2) << "\n";
  } else {
    std::cout << "Total: " << N.Files << " file(s): " << N.Meet << " meet the settings, " << N.Differ << " do not, "
              << N.Unreadable << " cannot be read\n";
  }
  return N;
}
