/*
 * Keeps the settings dialog's state as texts and flags, and converts it to and from TConvSettings.
 * FillFrom turns settings into cell texts and ToSettings reads them back. CheckInput or Faults
 * validate the texts first and report TInputFault values, whose Message and Page tell the window
 * what to show. Accept runs CheckInput before ToSettings, so only checked texts reach the caller's
 * settings. The pen table is kept whole in PenTable, while pens 1 .. 9 and the width unit are
 * mirrored in PenCells and WidthUnitCell, which ToSettings writes back over it.
 */
#include "conversion/SettingsDialogModel.h"

#include <algorithm>
#include <iterator>

#include "conversion/SettingsFile.h"
#include "conversion/SettingsText.h"
#include "support/Func_2.h"

namespace {

using TValidity = bool (*)(std::int32_t);

// Maps a column to the range check of its kind; the return after the switch gives the colour check
// for a value outside the three enumerators.
TValidity ValidityOf(TRangeColumn Column) {
  switch (Column) {
    case TRangeColumn::Color: return IsColorSetting;
    case TRangeColumn::Width: return IsWidthSetting;
    case TRangeColumn::Ltype: return IsLtypeSetting;
  }
  return IsColorSetting;
}

// The row and range edit fields in order: colour, line type, width.
constexpr TRangeColumn kEditColumns[3] = {TRangeColumn::Color, TRangeColumn::Ltype, TRangeColumn::Width};

// The 1-based place of Kind in kEditColumns, which is the Edit number of the dialog: Color 1,
// Ltype 2, Width 3.
int EditOf(TRangeColumn Kind) {
  return static_cast<int>(std::find(std::begin(kEditColumns), std::end(kEditColumns), Kind) - kEditColumns) + 1;
}

// Text read as a number of the kind Valid accepts.
std::optional<std::int32_t> ValidNumber(std::u16string_view Text, TValidity Valid) {
  const std::optional<std::int32_t> V = ReadTypedNumber(Text);
  return V && Valid(*V) ? V : std::nullopt;
}

// Reads a cell; a valid one is rewritten as decimal.
bool CheckCell(std::u16string& Cell, TValidity Valid) {
  // A failing cell is left untouched, so the text as typed stays for correction.
  const std::optional<std::int32_t> V = ValidNumber(Cell, Valid);
  if (!V) return false;
  Cell = IntToText(*V);
  return true;
}

// Text that is no number reads as 0, which is how ToSettings treats cells and edits that were
// never checked.
std::int32_t NumberOf(std::u16string_view Text) { return ReadTypedNumber(Text).value_or(0); }

template <std::size_t N>
void FillCells(std::array<std::u16string, N>& Cells, const std::array<std::int32_t, N>& Values) {
  // Element 0 is unused, so both loops start at row 1 and leave it as it is.
  for (std::size_t R = 1; R < N; ++R) Cells[R] = IntToText(Values[R]);
}

template <std::size_t N>
void ReadCells(std::array<std::int32_t, N>& Values, const std::array<std::u16string, N>& Cells) {
  for (std::size_t R = 1; R < N; ++R) Values[R] = NumberOf(Cells[R]);
}

// Any page other than the combination page, the pen table page included, yields individual mode.
std::int32_t ModeOfPage(int Page) { return Page == kCombinationPage ? kModeCombination : kModeIndividual; }

constexpr std::u16string_view kLayersNote =
    u"0-8（グループ-レイヤ）、2-*、\"寸法*\"（レイヤ名）のようにコンマで区切って入力して下さい";

// Only whether ReadLayerScope succeeds matters here; ToSettings parses the text again.
bool AcceptsLayers(std::u16string_view Text) { return ReadLayerScope(Text).has_value(); }

}  // namespace

std::u16string_view AcceptedValues(TRangeColumn Kind) {
  switch (Kind) {
    case TRangeColumn::Color: return u"0～9、101～356";
    case TRangeColumn::Width: return u"-1～30000";
    case TRangeColumn::Ltype: return u"0～9、11～19、31～62";
  }
  return {};
}

// Combination rows, range edits and layers map Column 1 .. 3 through kEditColumns, clamped so that
// Column 0 gives colour; e.g. a combination-row fault with Column 3 is a width fault.
TRangeColumn TInputFault::Kind() const {
  switch (Place) {
    case ColorGrid: return Column == 2 ? TRangeColumn::Width : TRangeColumn::Color;
    case LtypeGrid: return TRangeColumn::Ltype;
    case CombRow:
    case RangeEdit:
    case Layers:
    case PenTable: break;
  }
  return kEditColumns[std::clamp(Column, 1, 3) - 1];
}

std::u16string TInputFault::Message() const {
  // Column clamped to 1 .. 3 and made 0-based, so the name arrays below are never indexed out of
  // range.
  const int Field = std::clamp(Column, 1, 3) - 1;
  std::u16string M;
  switch (Place) {
    case ColorGrid:
      M = u"線色・線幅設定 " + IntToText(Row) + u"行目 " + (Column == 2 ? u"線幅" : u"変換後線色番号");
      break;
    case LtypeGrid: M = u"線種設定 " + IntToText(Row) + u"行目 変換後線種番号"; break;
    case CombRow: {
      const char16_t* const Fields[3] = {u"変換先線色番号", u"変換先線種番号", u"変換先線幅"};
      M = u"組合せ変換 " + IntToText(Row) + u"行目 " + Fields[Field];
      break;
    }
    case RangeEdit: {
      const char16_t* const Fields[3] = {u"範囲選択した線色", u"範囲選択した線種", u"範囲選択した線幅"};
      M = Fields[Field];
      break;
    }
    case PenTable: {
      // Column 0 stands for the width unit; otherwise Column - 1 indexes kPenFields and Row is the
      // pen, matching what PenTableFaults records.
      const TTableKey Key =
          Column == 0 ? TTableKey{TTableField::WidthUnit, 0} : TTableKey{kPenFields[std::clamp(Column, 1, 5) - 1], Row};
      return TableKeyCaption(Key) + u": " + TableValueSyntaxCaption(Key.Field);
    }
    case Layers:
      // Row 0 is the individual conversion's layers and rows from 1 are the combination rows, as
      // LayerFaults records them.
      return (Row == 0 ? std::u16string(u"個別変換 対象レイヤ")
                       : u"組合せ変換 " + IntToText(Row) + u"行目 対象レイヤ") +
             u": " + std::u16string(kLayersNote);
  }
  // Grid, combination-row and range-edit messages end with the accepted values of Kind(); e.g. a
  // width cell gets the -1～30000 note.
  return M.append(u": ").append(AcceptedNote(Kind()));
}

std::u16string_view VerRaiseNotice(std::int32_t VerRaise) {
  if (VerRaise == 1) return kNoticeVer351;
  if (VerRaise == 2) return kNoticeVer420;
  return {};
}

// FillFrom from default settings sets every control; Reset keeps Page, which starts at the
// individual page.
TSettingsDialogModel::TSettingsDialogModel() { Reset(); }

void TSettingsDialogModel::FillFrom(const TConvSettings& S) {
  FillCells(ColorCells, S.ColorMap);
  FillCells(WidthCells, S.WidthMap);
  FillCells(LtypeCells, S.LtypeMap);
  // Any nonzero flag ticks its box, so a stored 2 shows as ticked and ToSettings writes it back as
  // 1.
  for (int K = 1; K <= kOptSwitches; ++K) Checks[K] = S.OptFlags[K] != 0;
  // Only page 0 or 1 can result here, so a showing pen table page is replaced.
  Page = S.IsCombinationMode() ? kCombinationPage : kIndividualPage;
  for (int N = 1; N <= kCombRowCount; ++N) {
    const TCombRow& R = S.CombRows[N];
    TCombRowModel& M = Rows[N];
    M.Checked = R.Enabled;
    // List positions outside their list fall back to 0, while the destination values go into the
    // edits as they are, unchecked.
    M.ColorIndex = IsColorListIndex(R.SrcColorIdx) ? R.SrcColorIdx : 0;
    M.LtypeIndex = IsLtypeListIndex(R.SrcLtypeIdx) ? R.SrcLtypeIdx : 0;
    M.Edits = {IntToText(R.DstColor), IntToText(R.DstLtype), IntToText(R.DstWidth)};
    M.Layers = LayerScopeText(R.Layers);
  }
  IndividualLayers = LayerScopeText(S.IndividualLayers);
  SetPenTable(S.PenTable);
}

namespace {

// The cell of an entry of the pen table page and the text it shows.
std::u16string CellText(const TPenTable& T, TTableKey Key) {
  const TTableValue* V = T.Find(Key);
  return V ? TableValueText(Key.Field, *V) : std::u16string();
}

constexpr TTableKey kWidthUnitKey{TTableField::WidthUnit, 0};

bool IsPenCell(TTableKey K) {
  return K == kWidthUnitKey || (K.Number >= 1 && K.Number <= 9 &&
                                std::find(kPenFields.begin(), kPenFields.end(), K.Field) != kPenFields.end());
}

}  // namespace

// Moves the table in, then rebuilds every pen cell from it; an entry absent from the table becomes
// an empty cell.
void TSettingsDialogModel::SetPenTable(TPenTable Table) {
  PenTable = std::move(Table);
  for (std::int32_t Pen = 1; Pen <= 9; ++Pen)
    for (std::size_t F = 0; F < kPenFields.size(); ++F)
      PenCells[static_cast<std::size_t>(Pen)][F] = CellText(PenTable, {kPenFields[F], Pen});
  WidthUnitCell = CellText(PenTable, kWidthUnitKey);
}

bool TSettingsDialogModel::TakePenTableFrom(std::u16string_view FileName) {
  std::optional<TPenTable> Table = PenTableOfFile(FileName);
  // A drawing that cannot be read leaves PenTable and the cells as they were.
  if (!Table) return false;
  SetPenTable(std::move(*Table));
  return true;
}

// Counts the entries that ToSettings carries over untouched because no cell shows them.
std::size_t TSettingsDialogModel::OtherTableEntries() const {
  return static_cast<std::size_t>(std::count_if(PenTable.Entries().begin(), PenTable.Entries().end(),
                                                [](const auto& E) { return !IsPenCell(E.first); }));
}

std::vector<TInputFault> TSettingsDialogModel::PenTableFaults() const {
  std::vector<TInputFault> All;
  const auto Check = [&](TTableKey Key, const std::u16string& Text, int Row, int Column) {
    // A blank cell is no fault, since it stands for no entry. Only non-blank text that
    // ReadTableValue rejects is recorded, with Column F + 1, and the width unit at row 0, column 0
    // as Message expects.
    if (!TypedAscii(Text).empty() && !ReadTableValue(Key.Field, Text))
      All.push_back({TInputFault::PenTable, Row, Column});
  };
  for (std::int32_t Pen = 1; Pen <= 9; ++Pen)
    for (std::size_t F = 0; F < kPenFields.size(); ++F)
      Check({kPenFields[F], Pen}, PenCells[static_cast<std::size_t>(Pen)][F], Pen, static_cast<int>(F) + 1);
  Check(kWidthUnitKey, WidthUnitCell, 0, 0);
  return All;
}

void TSettingsDialogModel::Reset() {
  // FillFrom sets Page from the default mode, so the showing page is saved and restored around it.
  const int Showing = Page;
  FillFrom(TConvSettings{});
  Page = Showing;
}

// Grid cells are rewritten as the check goes, so cells before the first fault stay in decimal even
// when a fault is returned.
std::optional<TInputFault> TSettingsDialogModel::CheckInput() {
  for (int R = 1; R <= kColorRows; ++R) {
    if (!CheckCell(ColorCells[R], IsColorSetting)) return TInputFault{TInputFault::ColorGrid, R, 1};
    if (!CheckCell(WidthCells[R], IsWidthSetting)) return TInputFault{TInputFault::ColorGrid, R, 2};
  }
  for (int R = 1; R <= kLtypeRows; ++R)
    if (!CheckCell(LtypeCells[R], IsLtypeSetting)) return TInputFault{TInputFault::LtypeGrid, R, 1};
  for (int N = 1; N <= kCombRowCount; ++N)
    for (int E = 0; E < 3; ++E)
      if (!ValidNumber(Rows[N].Edits[E], ValidityOf(kEditColumns[E])))
        return TInputFault{TInputFault::CombRow, N, E + 1};
  // Layer and pen-table faults come after the grid and row faults, so only the earliest in this
  // order is returned.
  if (const std::vector<TInputFault> Layers = LayerFaults(); !Layers.empty()) return Layers.front();
  if (const std::vector<TInputFault> Table = PenTableFaults(); !Table.empty()) return Table.front();
  return std::nullopt;
}

std::u16string AcceptedNote(TRangeColumn Kind) {
  return std::u16string(AcceptedValues(Kind)) + u" の整数を入力して下さい";
}

bool Accepts(TRangeColumn Kind, std::u16string_view Text) { return ValidNumber(Text, ValidityOf(Kind)).has_value(); }

// Checks the same texts as CheckInput in the same order, but collects every fault and changes
// nothing.
std::vector<TInputFault> TSettingsDialogModel::Faults() const {
  std::vector<TInputFault> All;
  for (int R = 1; R <= kColorRows; ++R) {
    if (!Accepts(TRangeColumn::Color, ColorCells[R])) All.push_back({TInputFault::ColorGrid, R, 1});
    if (!Accepts(TRangeColumn::Width, WidthCells[R])) All.push_back({TInputFault::ColorGrid, R, 2});
  }
  for (int R = 1; R <= kLtypeRows; ++R)
    if (!Accepts(TRangeColumn::Ltype, LtypeCells[R])) All.push_back({TInputFault::LtypeGrid, R, 1});
  for (int N = 1; N <= kCombRowCount; ++N)
    for (int E = 0; E < 3; ++E)
      if (!Accepts(kEditColumns[E], Rows[N].Edits[E])) All.push_back({TInputFault::CombRow, N, E + 1});
  for (const TInputFault& F : LayerFaults()) All.push_back(F);
  for (const TInputFault& F : PenTableFaults()) All.push_back(F);
  return All;
}

std::vector<TInputFault> TSettingsDialogModel::LayerFaults() const {
  std::vector<TInputFault> All;
  if (!AcceptsLayers(IndividualLayers)) All.push_back({TInputFault::Layers, 0, 0});
  for (int N = 1; N <= kCombRowCount; ++N)
    if (!AcceptsLayers(Rows[N].Layers)) All.push_back({TInputFault::Layers, N, 0});
  return All;
}

// The span includes element 0, so SetRange takes size - 1 as the last grid row.
std::span<std::u16string> TSettingsDialogModel::CellsOf(TRangeColumn Column) {
  switch (Column) {
    case TRangeColumn::Color: return ColorCells;
    case TRangeColumn::Width: return WidthCells;
    case TRangeColumn::Ltype: return LtypeCells;
  }
  return ColorCells;
}

std::optional<TInputFault> TSettingsDialogModel::SetRange(TRangeColumn Column, std::u16string& EditText, int TopRow,
                                                          int BottomRow) {
  // A failing edit text yields the range edit's fault with its column's Edit number, and neither
  // EditText nor the cells change.
  const std::optional<std::int32_t> V = ValidNumber(EditText, ValidityOf(Column));
  if (!V) return TInputFault{TInputFault::RangeEdit, 0, EditOf(Column)};
  EditText = IntToText(*V);
  const std::span<std::u16string> Cells = CellsOf(Column);
  const int LastRow = static_cast<int>(Cells.size()) - 1;
  // Bounds may come in either order and are clamped to the grid: TopRow 9 and BottomRow 4 fill
  // rows 4 .. 9, and a bound past the last row stops at the last row.
  const int From = std::clamp(std::min(TopRow, BottomRow), 1, LastRow);
  const int To = std::clamp(std::max(TopRow, BottomRow), 1, LastRow);
  for (int R = From; R <= To; ++R) Cells[R] = EditText;
  return std::nullopt;
}

TConvSettings TSettingsDialogModel::ToSettings() const {
  TConvSettings S;
  ReadCells(S.ColorMap, ColorCells);
  ReadCells(S.WidthMap, WidthCells);
  ReadCells(S.LtypeMap, LtypeCells);
  for (int K = 1; K <= kOptSwitches; ++K) S.OptFlags[K] = Checks[K] ? 1 : 0;
  S.ConvMode = ModeOfPage(Page);
  for (int N = 1; N <= kCombRowCount; ++N) {
    const TCombRowModel& M = Rows[N];
    TCombRow& R = S.CombRows[N];
    R.Enabled = M.Checked;
    R.SrcColorIdx = M.ColorIndex;
    R.SrcLtypeIdx = M.LtypeIndex;
    R.DstColor = NumberOf(M.Edits[0]);
    R.DstLtype = NumberOf(M.Edits[1]);
    R.DstWidth = NumberOf(M.Edits[2]);
    R.Layers = ReadLayerScope(M.Layers).value_or(TLayerScope{});
  }
  S.IndividualLayers = ReadLayerScope(IndividualLayers).value_or(TLayerScope{});
  // Starts from the whole table so entries without cells survive, then lets each cell set or clear
  // its own entry.
  S.PenTable = PenTable;
  // The cells stand for their entries: an empty or unreadable one for none.
  const auto Take = [&S](TTableKey Key, const std::u16string& Text) {
    if (std::optional<TTableValue> V = TypedAscii(Text).empty() ? std::nullopt : ReadTableValue(Key.Field, Text))
      S.PenTable.Set(Key, std::move(*V));
    else S.PenTable.Clear(Key);
  };
  for (std::int32_t Pen = 1; Pen <= 9; ++Pen)
    for (std::size_t F = 0; F < kPenFields.size(); ++F)
      Take({kPenFields[F], Pen}, PenCells[static_cast<std::size_t>(Pen)][F]);
  Take(kWidthUnitKey, WidthUnitCell);
  return S;
}

TOkOutcome TSettingsDialogModel::Accept(TConvSettings& S) {
  // On a fault S is not touched, though CheckInput may already have rewritten some grid cells.
  if (auto Fault = CheckInput()) return {Fault, {}};
  TConvSettings Next = ToSettings();
  // ToSettings leaves SetFileName empty, so the caller's file name is carried over before S is
  // replaced.
  Next.SetFileName = std::move(S.SetFileName);
  Next.RecomputeVerRaise();
  S = std::move(Next);
  return {std::nullopt, VerRaiseNotice(S.VerRaise)};
}

bool TSettingsDialogModel::SaveFile(std::u16string_view FileName) const {
  return WriteSettingsFile(FileName, ToSettings());
}

TOpenResult TSettingsDialogModel::OpenFile(std::u16string_view FileName, std::optional<TSettingsKeyFault>* Fault) {
  const std::optional<std::u16string> Text = ReadSettingsText(FileName);
  // A readable text without any settings section returns before anything is reset, so the controls
  // stay as they were.
  if (Text && !HoldsSettingsSection(*Text)) return TOpenResult::NoSettings;
  TConvSettings S;                // the reset state
  S.ConvMode = ModeOfPage(Page);  // the showing page stays unless CVNO names one
  if (Text) {
    // ApplySettingsText leaves S unchanged on a fault, and the refusal returns before FillFrom, so
    // a refused file changes no control.
    std::optional<TSettingsKeyFault> F = ApplySettingsText(*Text, S);
    const bool Refused = F.has_value();
    if (Fault) *Fault = std::move(F);
    if (Refused) return TOpenResult::Refused;
  }
  // An unreadable file reaches this point with S still in the reset state, so the controls are
  // reset and Unreadable is returned.
  FillFrom(S);
  return Text ? TOpenResult::Opened : TOpenResult::Unreadable;
}
