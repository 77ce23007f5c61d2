/*
 * Translates conversion settings to and from key lines of the settings text. The Write functions
 * emit [JWW] keys Cn and Wn and the [JWW1] row keys FL .. WD for each row. They emit the pen table
 * and [Layers] sections only when these hold something. ApplyConversionKey routes each key line by
 * section to its Apply function. In the SetFile dialect an unusable value is refused, its fault
 * returned and the target left alone. The Ini dialect stores what it read (no number as 0) and
 * names faults only for table and row keys. TSettingsKeyFault renders a fault as English text or a
 * Japanese caption.
 */
#include "conversion/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/Func_2.h"

namespace {

// Switches follow the colour and line-type rows in the C numbering, so the first switch key is one
// past the last line-type key.
constexpr int kOptFirstKey = kColorRows + kLtypeRows + 1;           // C315
constexpr int kTableKeys = kColorRows + kLtypeRows + kOptSwitches;  // C1 ... C322

// The entry behind key Cn (colours, line types, switches) or Wn (widths);
// Settings is TConvSettings, const or not.
template <class Settings>
auto TableEntry(Settings& S, char16_t Letter, int N) -> decltype(&S.ColorMap[0]) {
  // W keys reach only the width map. C keys split by N into colours 1 .. kColorRows, line types
  // from kColorRows + 1 (line-type row 1) and switches from kOptFirstKey (switch 1). Any other N,
  // 0 included, gives nullptr.
  if (Letter == u'W') return N >= 1 && N <= kColorRows ? &S.WidthMap[N] : nullptr;
  if (N >= 1 && N <= kColorRows) return &S.ColorMap[N];
  if (N > kColorRows && N < kOptFirstKey) return &S.LtypeMap[N - kColorRows];
  if (N >= kOptFirstKey && N <= kTableKeys) return &S.OptFlags[N - kOptFirstKey + 1];
  return nullptr;
}

// Row fields in their written order, with their key prefixes.
enum TRowField : std::size_t { RowEnabled, RowSrcColorIdx, RowSrcLtypeIdx, RowDstColor, RowDstLtype, RowDstWidth };
constexpr std::array<std::u16string_view, 6> kRowPrefixes = {u"FL", u"CN", u"LN", u"CL", u"LT", u"WD"};

// The number fields (all but RowEnabled); Row is TCombRow, const or not.
template <class Row>
auto RowNumber(Row& R, std::size_t Field) -> decltype(&R.DstColor) {
  // RowEnabled is a bool and gets nullptr; callers handle that field before asking for a number.
  switch (Field) {
    case RowSrcColorIdx: return &R.SrcColorIdx;
    case RowSrcLtypeIdx: return &R.SrcLtypeIdx;
    case RowDstColor: return &R.DstColor;
    case RowDstLtype: return &R.DstLtype;
    case RowDstWidth: return &R.DstWidth;
    default: return nullptr;
  }
}

// The number a key carries after its letters; 0 when the INI's exact
// spelling (plain decimal, no leading zeros or signs) does not hold.
int KeyNumber(std::u16string_view Digits, TSettingsDialect Dialect) {
  // In the Ini dialect, digits that are not exactly IntToText of their value, such as ones with a
  // leading zero, give 0. No entry or row has number 0, so the key is then skipped there.
  const std::int32_t N = TextToInt(Digits);
  if (Dialect == TSettingsDialect::Ini && IntToText(N) != Digits) return 0;
  return N;
}

using TKeyResult = std::optional<TSettingsKeyFault>;

TKeyResult Fault(const TKeyLine& L, TKeyTarget Target, int Row) {
  return TSettingsKeyFault{std::u16string(L.Key), std::u16string(L.Value), Target, Row};
}

// Whether a target takes a value: the dialog's ranges; the switches and a
// row's FL take any number (only 1 is on).
bool Takes(TKeyTarget Target, std::int32_t V) {
  // PenTable, Layers and NoRow take no number, so they fall through to false.
  switch (Target) {
    case TKeyTarget::Color:
    case TKeyTarget::RowDstColor: return IsColorSetting(V);
    case TKeyTarget::Ltype:
    case TKeyTarget::RowDstLtype: return IsLtypeSetting(V);
    case TKeyTarget::Width:
    case TKeyTarget::RowDstWidth: return IsWidthSetting(V);
    case TKeyTarget::RowSrcColor: return IsColorListIndex(V);
    case TKeyTarget::RowSrcLtype: return IsLtypeListIndex(V);
    case TKeyTarget::Mode: return V == kModeIndividual || V == kModeCombination;
    case TKeyTarget::Switch:
    case TKeyTarget::RowEnabled: return true;
    case TKeyTarget::PenTable:
    case TKeyTarget::Layers:
    case TKeyTarget::NoRow: break;
  }
  return false;
}

// The value of a key line by the dialect's rules, or its fault. The INI
// file's value is always taken (what is no number as 0), its fault only
// named.
std::int32_t ReadValue(const TKeyLine& L, TSettingsDialect Dialect, TKeyTarget Target, int Row, TKeyResult& Result) {
  // Ini reads with TryTextToInt and also rejects an empty value; SetFile uses ReadTypedNumber, as
  // the dialog's cells do. The returned value is the number or 0, and Result is set only when the
  // value is unusable.
  const std::optional<std::int32_t> V =
      Dialect == TSettingsDialect::Ini ? TryTextToInt(L.Value) : ReadTypedNumber(L.Value);
  const bool Usable = V && (Dialect == TSettingsDialect::SetFile || !L.Value.empty()) && Takes(Target, *V);
  if (!Usable) Result = Fault(L, Target, Row);
  return V.value_or(0);
}

TKeyTarget TableTarget(char16_t Letter, int N) {
  if (Letter == u'W') return TKeyTarget::Width;
  if (N <= kColorRows) return TKeyTarget::Color;
  return N < kOptFirstKey ? TKeyTarget::Ltype : TKeyTarget::Switch;
}

TKeyResult ApplyTableKey(TConvSettings& S, const TKeyLine& L, TSettingsDialect Dialect) {
  if (L.Key.empty() || (L.Key[0] != u'C' && L.Key[0] != u'W')) return {};
  const int N = KeyNumber(L.Key.substr(1), Dialect);
  std::int32_t* Entry = TableEntry(S, L.Key[0], N);
  // An unknown entry is a fault only for SetFile; the Ini dialect skips it.
  if (!Entry) return Dialect == TSettingsDialect::SetFile ? Fault(L, TKeyTarget::NoRow, N) : TKeyResult();
  const TKeyTarget Target = TableTarget(L.Key[0], N);
  // The fault's row counts within the entry's own group: N = kOptFirstKey is switch 1, N =
  // kColorRows + 1 is line-type row 1.
  const int Row = Target == TKeyTarget::Ltype    ? N - kColorRows
                  : Target == TKeyTarget::Switch ? N - kOptFirstKey + 1
                                                 : N;
  TKeyResult Result;
  const std::int32_t V = ReadValue(L, Dialect, Target, Row, Result);
  // SetFile returns before writing, so a refused value leaves the entry as it was; Ini writes the
  // value (0 when no number) and still reports the fault.
  if (Result && Dialect == TSettingsDialect::SetFile) return Result;
  *Entry = Target == TKeyTarget::Switch && Dialect == TSettingsDialect::SetFile ? (V == 1 ? 1 : 0) : V;
  return Result;
}

constexpr TKeyTarget kRowTargets[] = {TKeyTarget::RowEnabled,  TKeyTarget::RowSrcColor, TKeyTarget::RowSrcLtype,
                                      TKeyTarget::RowDstColor, TKeyTarget::RowDstLtype, TKeyTarget::RowDstWidth};

TKeyResult ApplyRowKey(TConvSettings& S, const TKeyLine& L, TSettingsDialect Dialect) {
  // A row key is two letters then the row number, e.g. CL7 is row 7's destination colour; the
  // prefix's position gives the TRowField.
  const auto Prefix = std::find(kRowPrefixes.begin(), kRowPrefixes.end(), L.Key.substr(0, 2));
  if (Prefix == kRowPrefixes.end()) return {};
  const int N = KeyNumber(L.Key.substr(2), Dialect);
  if (N < 1 || N > kCombRowCount)
    return Dialect == TSettingsDialect::SetFile ? Fault(L, TKeyTarget::NoRow, N) : TKeyResult();
  TCombRow& R = S.CombRows[N];
  const auto Field = static_cast<std::size_t>(Prefix - kRowPrefixes.begin());
  // The Ini dialect reads FL as boolean text and never reports it; SetFile reads it as a number
  // below and turns it on only for exactly 1.
  if (Field == RowEnabled && Dialect == TSettingsDialect::Ini) {
    R.Enabled = TextToBool(L.Value);
    return {};
  }
  TKeyResult Result;
  const std::int32_t V = ReadValue(L, Dialect, kRowTargets[Field], N, Result);
  if (Result && Dialect == TSettingsDialect::SetFile) return Result;
  if (Field == RowEnabled) R.Enabled = V == 1;
  else *RowNumber(R, Field) = V;
  return Result;
}

// A key of the pen table. An empty value leaves the entry as the drawing has
// it. The INI file takes what it can read and drops the rest.
TKeyResult ApplyPenTableKey(TConvSettings& S, const TKeyLine& L) {
  const std::optional<TTableKey> Key = ReadTableKey(L.Key);
  if (!Key) return Fault(L, TKeyTarget::PenTable, 0);
  // A blank value, judged after TypedAscii, clears the entry instead of being a fault.
  if (TypedAscii(L.Value).empty()) {
    S.PenTable.Clear(*Key);
    return {};
  }
  std::optional<TTableValue> V = ReadTableValue(Key->Field, L.Value);
  // The fault carries the pen number so its caption can name the entry.
  if (!V) return Fault(L, TKeyTarget::PenTable, Key->Number);
  S.PenTable.Set(*Key, std::move(*V));
  return {};
}

constexpr std::u16string_view kIndividualLayersKey = u"Individual";
constexpr std::u16string_view kRowLayersPrefix = u"Row";

// The scope a key of [Layers] names; nullptr for any other key.
TLayerScope* ScopeOfKey(TConvSettings& S, std::u16string_view Key, int& Row) {
  // Row is reset first, so a key that is no row key reports row 0; a RowN key keeps the number
  // read even when it is rejected, and the fault shows it.
  Row = 0;
  if (Key == kIndividualLayersKey) return &S.IndividualLayers;
  if (!Key.starts_with(kRowLayersPrefix)) return nullptr;
  const std::u16string_view Digits = Key.substr(kRowLayersPrefix.size());
  Row = TextToInt(Digits);
  // The digits must be the exact decimal text of a row 1 .. kCombRowCount, so Row0 and Row03 name
  // nothing.
  if (Row < 1 || Row > kCombRowCount || IntToText(Row) != Digits) return nullptr;
  return &S.CombRows[Row].Layers;
}

TKeyResult ApplyLayersKey(TConvSettings& S, const TKeyLine& L) {
  int Row = 0;
  TLayerScope* Scope = ScopeOfKey(S, L.Key, Row);
  // A key naming no scope and an unreadable scope are both faults; ApplyConversionKey drops them
  // in the Ini dialect.
  if (!Scope) return Fault(L, TKeyTarget::NoRow, Row);
  std::optional<TLayerScope> Read = ReadLayerScope(L.Value);
  if (!Read) return Fault(L, TKeyTarget::Layers, Row);
  *Scope = std::move(*Read);
  return {};
}

TKeyResult ApplyModeKey(TConvSettings& S, const TKeyLine& L, TSettingsDialect Dialect) {
  // Only the mode key counts in [Set]; any other key there is ignored.
  if (L.Key != kModeKey) return {};
  TKeyResult Result;
  const std::int32_t V = ReadValue(L, Dialect, TKeyTarget::Mode, 0, Result);
  // The INI file's mode acts as individual unless it is 1.
  if (!Result || Dialect == TSettingsDialect::Ini) S.ConvMode = V;
  // Mode faults are never reported in the Ini dialect.
  return Dialect == TSettingsDialect::SetFile ? Result : TKeyResult();
}

// "C12", "W3": a table key. Built by appending, which also keeps GCC 12's
// -Wrestrict false positive on literal + string out of optimised builds.
std::u16string TableKey(char16_t Letter, int N) {
  std::u16string Key(1, Letter);
  Key += IntToText(N);
  return Key;
}

}  // namespace

// Every table entry is written, zeros included, C keys before W keys.
void WriteTableSection(TSettingsTextWriter& W, const TConvSettings& S) {
  W.Line(kSectionJww);
  for (int N = 1; N <= kTableKeys; ++N) W.Key(TableKey(u'C', N), *TableEntry(S, u'C', N));
  for (int N = 1; N <= kColorRows; ++N) W.Key(TableKey(u'W', N), *TableEntry(S, u'W', N));
}

void WriteRowSection(TSettingsTextWriter& W, const TConvSettings& S) {
  W.Line(kSectionJww1);
  for (int N = 1; N <= kCombRowCount; ++N) {
    const TCombRow& R = S.CombRows[N];
    const std::u16string Row = IntToText(N);
    // FL goes through BoolToText; the number fields follow in kRowPrefixes order.
    W.Key(std::u16string(kRowPrefixes[RowEnabled]) + Row, BoolToText(R.Enabled));
    for (std::size_t Field = RowSrcColorIdx; Field < kRowPrefixes.size(); ++Field)
      W.Key(std::u16string(kRowPrefixes[Field]) + Row, *RowNumber(R, Field));
  }
}

void WritePenTableSection(TSettingsTextWriter& W, const TConvSettings& S) {
  // An empty table writes no section. ApplySettingsText clears the table first, so reading the
  // file back gives an empty table again.
  if (S.PenTable.Empty()) return;
  W.Line(kSectionPenTable);
  for (const auto& [Key, Value] : S.PenTable.Entries()) W.Key(TableKeyText(Key), TableValueText(Key.Field, Value));
}

void WriteLayersSection(TSettingsTextWriter& W, const TConvSettings& S) {
  // The section appears only when some scope is limited, and then holds only the limited scopes.
  // Scopes left out read back as every layer, because ClearStandardParts resets them before a file
  // is applied.
  const bool Limited = !S.IndividualLayers.All() || std::any_of(S.CombRows.begin() + 1, S.CombRows.end(),
                                                                [](const TCombRow& R) { return !R.Layers.All(); });
  if (!Limited) return;
  W.Line(kSectionLayers);
  if (!S.IndividualLayers.All()) W.Key(kIndividualLayersKey, LayerScopeText(S.IndividualLayers));
  for (int N = 1; N <= kCombRowCount; ++N)
    if (!S.CombRows[N].Layers.All())
      W.Key(std::u16string(kRowLayersPrefix) + IntToText(N), LayerScopeText(S.CombRows[N].Layers));
}

// Resets the parts a settings file states in full, including element 0 of CombRows.
void ClearStandardParts(TConvSettings& S) {
  S.PenTable.ClearAll();
  S.IndividualLayers = {};
  for (TCombRow& R : S.CombRows) R.Layers = {};
}

std::optional<TSettingsKeyFault> ApplyConversionKey(TConvSettings& S, const TKeyLine& L, TSettingsDialect Dialect) {
  // Layer and pen-table keys are applied in both dialects, but their faults reach the caller only
  // in SetFile.
  if (L.Section == kSectionLayers) {
    TKeyResult Result = ApplyLayersKey(S, L);
    return Dialect == TSettingsDialect::SetFile ? Result : TKeyResult();
  }
  if (L.Section == kSectionPenTable) {
    TKeyResult Result = ApplyPenTableKey(S, L);
    return Dialect == TSettingsDialect::SetFile ? Result : TKeyResult();
  }
  if (L.Section == kSectionJww) return ApplyTableKey(S, L, Dialect);
  if (L.Section == kSectionJww1) return ApplyRowKey(S, L, Dialect);
  if (L.Section == kSectionSet) return ApplyModeKey(S, L, Dialect);
  // Lines of any other section do nothing.
  return {};
}

namespace {

// What a target is, in English and in Japanese.
std::string TargetText(TKeyTarget T, int Row) {
  // The English name of a target for Text(); PenTable and NoRow fall through to "no row", as
  // Text() handles both before asking.
  const std::string N = std::to_string(Row);
  switch (T) {
    case TKeyTarget::Color: return "colour row " + N + " (" + ToUtf8(ColorRowName(Row)) + "), destination colour";
    case TKeyTarget::Ltype: return "line type row " + N + " (" + ToUtf8(LtypeRowName(Row)) + "), destination";
    case TKeyTarget::Switch: return "switch " + N;
    case TKeyTarget::Width: return "colour row " + N + " (" + ToUtf8(ColorRowName(Row)) + "), width";
    case TKeyTarget::RowEnabled: return "combination row " + N + ", on";
    case TKeyTarget::RowSrcColor: return "combination row " + N + ", source colour position";
    case TKeyTarget::RowSrcLtype: return "combination row " + N + ", source line type position";
    case TKeyTarget::RowDstColor: return "combination row " + N + ", destination colour";
    case TKeyTarget::RowDstLtype: return "combination row " + N + ", destination line type";
    case TKeyTarget::RowDstWidth: return "combination row " + N + ", destination width";
    case TKeyTarget::Mode: return "the conversion mode";
    case TKeyTarget::Layers:
      return Row == 0 ? "the individual conversion's layers" : "combination row " + N + ", layers";
    case TKeyTarget::PenTable:
    case TKeyTarget::NoRow: break;
  }
  return "no row";
}

std::u16string TargetCaption(TKeyTarget T, int Row) {
  const std::u16string N = IntToText(Row) + u"行目 ";
  switch (T) {
    case TKeyTarget::Color: return u"線色・線幅設定 " + N + u"変換後線色番号";
    case TKeyTarget::Ltype: return u"線種設定 " + N + u"変換後線種番号";
    case TKeyTarget::Switch: return u"チェック項目 " + IntToText(Row);
    case TKeyTarget::Width: return u"線色・線幅設定 " + N + u"線幅";
    case TKeyTarget::RowEnabled: return u"組合せ変換 " + N + u"チェック";
    case TKeyTarget::RowSrcColor: return u"組合せ変換 " + N + u"変換元線色";
    case TKeyTarget::RowSrcLtype: return u"組合せ変換 " + N + u"変換元線種";
    case TKeyTarget::RowDstColor: return u"組合せ変換 " + N + u"変換先線色番号";
    case TKeyTarget::RowDstLtype: return u"組合せ変換 " + N + u"変換先線種番号";
    case TKeyTarget::RowDstWidth: return u"組合せ変換 " + N + u"変換先線幅";
    case TKeyTarget::Mode: return u"変換方法";
    case TKeyTarget::Layers: return Row == 0 ? u"個別変換 対象レイヤ" : u"組合せ変換 " + N + u"対象レイヤ";
    case TKeyTarget::PenTable:
    case TKeyTarget::NoRow: break;
  }
  return u"該当する項目がありません";
}

// What a target takes.
std::string Accepts(TKeyTarget T) {
  switch (T) {
    case TKeyTarget::Color:
    case TKeyTarget::RowDstColor: return "0, 1-9 or 101-356";
    case TKeyTarget::Ltype:
    case TKeyTarget::RowDstLtype: return "0, 1-9, 11-19 or 31-62";
    case TKeyTarget::Width:
    case TKeyTarget::RowDstWidth: return "-1 to 30000";
    case TKeyTarget::RowSrcColor: return "0 to 264";
    case TKeyTarget::RowSrcLtype: return "0 to 48";
    case TKeyTarget::Mode: return "0 or 1";
    case TKeyTarget::PenTable: return "what its field takes";
    case TKeyTarget::Layers: return "layers such as 0-8, *-F or \"name*\", separated by commas";
    case TKeyTarget::Switch:
    case TKeyTarget::RowEnabled: return "a number (1 is on)";
    case TKeyTarget::NoRow: break;
  }
  // For NoRow the text lists the key families a table or row key may use.
  return "keys C1-C322, W1-W265 and FL1-WD10";
}

std::u16string AcceptsCaption(TKeyTarget T) {
  switch (T) {
    case TKeyTarget::Color:
    case TKeyTarget::RowDstColor: return u"0～9、101～356 の整数です";
    case TKeyTarget::Ltype:
    case TKeyTarget::RowDstLtype: return u"0～9、11～19、31～62 の整数です";
    case TKeyTarget::Width:
    case TKeyTarget::RowDstWidth: return u"-1～30000 の整数です";
    case TKeyTarget::RowSrcColor: return u"0～264 の整数です";
    case TKeyTarget::RowSrcLtype: return u"0～48 の整数です";
    case TKeyTarget::Mode: return u"0 か 1 です";
    case TKeyTarget::PenTable: return u"項目に合う値です";
    case TKeyTarget::Layers: return u"0-8、*-F、\"名前*\" のようなレイヤをコンマで区切ったものです";
    case TKeyTarget::Switch:
    case TKeyTarget::RowEnabled: return u"整数です（1 でオン）";
    case TKeyTarget::NoRow: break;
  }
  return u"C1～C322、W1～W265、FL1～WD10 のどれかです";
}

}  // namespace

std::string TSettingsKeyFault::Text() const {
  const std::string Line = ToUtf8(Key) + "=" + ToUtf8(Value);
  // Pen-table faults are described from the key itself; a key that ReadTableKey rejects has no
  // field whose syntax could be named.
  if (Target == TKeyTarget::PenTable) {
    const std::optional<TTableKey> K = ReadTableKey(Key);
    if (!K) return Line + ": the key names no pen table entry";
    return Line + ": " + TableKeyNote(*K) + " takes " + TableValueSyntax(K->Field);
  }
  if (Target == TKeyTarget::NoRow) return Line + ": the key names no row (" + Accepts(Target) + ")";
  return Line + ": " + TargetText(Target, Row) + " takes " + Accepts(Target);
}

std::u16string TSettingsKeyFault::Caption() const {
  // The Japanese counterpart of Text(), built from the same targets and cases.
  const std::u16string Line = u"「" + Key + u"=" + Value + u"」：";
  if (Target == TKeyTarget::PenTable) {
    const std::optional<TTableKey> K = ReadTableKey(Key);
    if (!K) return Line + u"線色・線種の基本設定にこのキーはありません";
    return Line + TableKeyCaption(*K) + u"は " + TableValueSyntaxCaption(K->Field);
  }
  if (Target == TKeyTarget::NoRow) return Line + u"キーは " + AcceptsCaption(Target);
  return Line + TargetCaption(Target, Row) + u"は " + AcceptsCaption(Target);
}
