/*
 * Gives the page the settings dialog's model as a JSON state. Each entry point rebuilds a model
 * from the state or from settings text, acts on it, and returns its state again with any fault. No
 * model lives between calls, so the page must pass back the state it last received.
 */
#include "PageSettingsDialog.h"

#include <nlohmann/json.hpp>

#include "PageSettings.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsFile.h"
#include "report/PenReport.h"
#include "support/Func_2.h"

namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 is replaced rather than thrown on, so a dump never fails on text from the page.
std::string JsonText(const Json& J) { return J.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Element 0 goes out too, so array positions match the model's indexes.
template <std::size_t N>
Json Texts(const std::array<std::u16string, N>& Cells) {
  Json A = Json::array();
  for (const std::u16string& C : Cells) A.push_back(ToUtf8(C));
  return A;
}

// Missing or malformed parts leave the model's own values.
template <std::size_t N>
void ReadTexts(const Json& A, std::array<std::u16string, N>& Cells) {
  if (!A.is_array()) return;
  // Reads at most N elements; e.g. a 2-element array into 4 cells sets cells 0 and 1 only.
  for (std::size_t I = 0; I < N && I < A.size(); ++I)
    if (A[I].is_string()) Cells[I] = FromUtf8(A[I].get<std::string>());
}

// An entry whose key or value text the readers reject, or whose value is not a string, is dropped
// alone.
TPenTable ReadTable(const Json& O) {
  TPenTable T;
  if (!O.is_object()) return T;
  for (const auto& [Key, Value] : O.items()) {
    const std::optional<TTableKey> K = ReadTableKey(FromUtf8(Key));
    if (!K || !Value.is_string()) continue;
    if (std::optional<TTableValue> V = ReadTableValue(K->Field, FromUtf8(Value.get<std::string>())))
      T.Set(*K, std::move(*V));
  }
  return T;
}

// An absent or non-string member reads as empty text.
std::u16string TextOf(const Json& J, const char* Key) {
  return J.contains(Key) && J[Key].is_string() ? FromUtf8(J[Key].get<std::string>()) : std::u16string();
}

Json StateOf(const TSettingsDialogModel& M) {
  Json Rows = Json::array();
  for (const TCombRowModel& R : M.Rows)
    Rows.push_back({{"checked", R.Checked},
                    {"colorIndex", R.ColorIndex},
                    {"ltypeIndex", R.LtypeIndex},
                    {"edits", Texts(R.Edits)},
                    {"layers", ToUtf8(R.Layers)}});
  return {{"colorCells", Texts(M.ColorCells)},
          {"widthCells", Texts(M.WidthCells)},
          {"ltypeCells", Texts(M.LtypeCells)},
          {"checks", M.Checks},
          {"page", M.Page},
          {"rows", Rows},
          {"layers", ToUtf8(M.IndividualLayers)},
          {"penTable", PenTableJson(M.PenTable)}};
}

// Falls back to Default when the member is missing, not an integer, or outside Low..High; e.g. 7
// with range 0..3 gives Default.
int IntOf(const Json& J, const char* Key, int Default, int Low, int High) {
  if (!J.contains(Key) || !J[Key].is_number_integer()) return Default;
  const int V = J[Key].get<int>();
  return V < Low || V > High ? Default : V;
}

TSettingsDialogModel ModelOf(const std::string& State) {
  TSettingsDialogModel M;
  // Parsing without exceptions: bad JSON gives a value that is not an object, so the default model
  // comes back.
  const Json J = Json::parse(State, nullptr, false);
  if (!J.is_object()) return M;
  ReadTexts(J.value("colorCells", Json()), M.ColorCells);
  ReadTexts(J.value("widthCells", Json()), M.WidthCells);
  ReadTexts(J.value("ltypeCells", Json()), M.LtypeCells);
  // A non-boolean check reads as false instead of keeping the model's value.
  if (const Json& C = J.value("checks", Json()); C.is_array())
    for (std::size_t K = 0; K < M.Checks.size() && K < C.size(); ++K) M.Checks[K] = C[K].is_boolean() && C[K];
  M.Page = IntOf(J, "page", kIndividualPage, kIndividualPage, kCombinationPage);
  // Row 0 is skipped; for each object row, a missing checked, index or layers becomes false, 0 or
  // empty, while missing edits keep the model's.
  if (const Json& Rows = J.value("rows", Json()); Rows.is_array())
    for (std::size_t N = 1; N < M.Rows.size() && N < Rows.size(); ++N) {
      if (!Rows[N].is_object()) continue;
      TCombRowModel& R = M.Rows[N];
      R.Checked = Rows[N].value("checked", false);
      R.ColorIndex = IntOf(Rows[N], "colorIndex", 0, 0, kColorRows - 1);
      R.LtypeIndex = IntOf(Rows[N], "ltypeIndex", 0, 0, kLtypeRows - 1);
      ReadTexts(Rows[N].value("edits", Json()), R.Edits);
      R.Layers = TextOf(Rows[N], "layers");
    }
  M.IndividualLayers = TextOf(J, "layers");
  // A missing or non-object penTable still passes SetPenTable an empty table.
  M.SetPenTable(ReadTable(J.value("penTable", Json())));
  return M;
}

// No fault becomes JSON null; the place goes out as a plain number.
Json FaultJson(const std::optional<TInputFault>& F) {
  if (!F) return nullptr;
  return {{"message", ToUtf8(F->Message())},
          {"page", F->Page()},
          {"place", static_cast<int>(F->Place)},
          {"row", F->Row},
          {"column", F->Column}};
}

// A blank element 0 makes each name's index its row number; Rows 3 gives four elements.
Json Names(std::u16string (*Name)(int), int Rows) {
  Json A = Json::array();
  A.push_back("");
  for (int Row = 1; Row <= Rows; ++Row) A.push_back(ToUtf8(Name(Row)));
  return A;
}

}  // namespace

// Text that yields no settings opens a default model, with the fault's caption beside it.
std::string SettingsDialogOpen(std::string SettingsText, std::string Mode) {
  TSettingsDialogModel M;
  const TReadSettings& R = ReadSettings(SettingsText, Mode);
  if (R.Settings) M.FillFrom(*R.Settings);
  Json Switches = Json::array(), Notes = Json::array();
  Json Tips = Json::array();
  for (const std::u16string_view C : kSwitchCaptions) Switches.push_back(ToUtf8(C));
  for (const std::u16string_view T : kSwitchTips) Tips.push_back(ToUtf8(T));
  for (const std::u16string_view N : kSettingsNotes) Notes.push_back(ToUtf8(N));
  return JsonText({{"state", StateOf(M)},
                   {"settings", HoldsSettingsSection(FromUtf8(SettingsText))},
                   {"fault", R.Fault ? Json(ToUtf8(R.Fault->Caption())) : Json()},
                   {"colorNames", Names(ColorRowName, kColorRows)},
                   {"ltypeNames", Names(LtypeRowName, kLtypeRows)},
                   {"switches", Switches},
                   {"switchTips", Tips},
                   {"notes", Notes}});
}

// The state is returned even on a fault, showing the model as Accept left it; text, mode and
// notice come only on success.
std::string SettingsDialogAccept(std::string State) {
  TSettingsDialogModel M = ModelOf(State);
  TConvSettings S;
  const TOkOutcome Ok = M.Accept(S);
  Json J = {{"fault", FaultJson(Ok.Fault)}, {"state", StateOf(M)}};
  if (!Ok.Fault) {
    J["text"] = SettingsFileBytes(S).substr(3);  // without the byte-order mark
    J["mode"] = ModeName(S);
    J["notice"] = ToUtf8(Ok.Notice);
  }
  return JsonText(J);
}

// Any column other than width or ltype means colour; SetRange may change Text, which goes back as
// edit.
std::string SettingsDialogRange(std::string State, std::string Column, std::string Edit, int TopRow, int BottomRow) {
  TSettingsDialogModel M = ModelOf(State);
  const TRangeColumn Kind = Column == "width"   ? TRangeColumn::Width
                            : Column == "ltype" ? TRangeColumn::Ltype
                                                : TRangeColumn::Color;
  std::u16string Text = FromUtf8(Edit);
  const std::optional<TInputFault> Fault = M.SetRange(Kind, Text, TopRow, BottomRow);
  return JsonText({{"state", StateOf(M)}, {"edit", ToUtf8(Text)}, {"fault", FaultJson(Fault)}});
}
