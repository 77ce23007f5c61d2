/*
 * Maps each pen-table key, a field with a pen or line-type number, onto the drawing member that
 * stores it, and moves values between that member and a text form. FieldOf resolves a key to a
 * typed pointer, or monostate when no entry exists; ValueAt reads through it and Store writes
 * through it, so reading, applying, snapshotting and building tables from a drawing all share that
 * one resolution. Keys read from text are checked with TableKeyExists, and values are printed and
 * parsed by the field's value kind in kFields. Snapshots taken before and after applying a table
 * are compared position by position to list what changed.
 */
#include "conversion/PenTable.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "conversion/ConvSettings.h"
#include "documents/JwFormat.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace {

using F = TTableField;

// Decides how a field's value is printed, parsed and described to the user.
enum class TValueKind { Integer, Color, Pattern, Real, Text, Dashes };

struct TFieldInfo {
  F Field;
  std::u16string_view Name;
  TValueKind Kind;
  const char* Note;
  std::u16string_view Caption;
};

// InfoOf indexes this array by the enum value, so the entries must stay in TTableField order.
constexpr std::array<TFieldInfo, 16> kFields = {{
    {F::WidthUnit, u"WidthUnit", TValueKind::Integer, "width unit", u"線幅の単位"},
    {F::PenColor, u"PenColor", TValueKind::Color, "screen colour", u"画面色"},
    {F::PenWidth, u"PenWidth", TValueKind::Integer, "screen width", u"画面線幅"},
    {F::PrtColor, u"PrtColor", TValueKind::Color, "printer colour", u"プリンタ出力色"},
    {F::PrtWidth, u"PrtWidth", TValueKind::Integer, "printer width", u"プリンタ出力線幅"},
    {F::PointRadius, u"PointRadius", TValueKind::Real, "point radius", u"点半径"},
    {F::ColorName, u"ColorName", TValueKind::Text, "name", u"色名"},
    {F::LinePattern, u"LinePattern", TValueKind::Pattern, "pattern", u"パターン"},
    {F::LineUnit, u"LineUnit", TValueKind::Integer, "pattern length", u"1単位ドット数"},
    {F::LineWide, u"LineWide", TValueKind::Integer, "screen width", u"画面振幅"},
    {F::LinePitch, u"LinePitch", TValueKind::Integer, "screen pitch", u"画面ピッチ"},
    {F::LinePrtPitch, u"LinePrtPitch", TValueKind::Integer, "printer pitch", u"プリンタ出力ピッチ"},
    {F::LinePrtWide, u"LinePrtWide", TValueKind::Integer, "printer width", u"プリンタ出力振幅"},
    {F::LineName, u"LineName", TValueKind::Text, "name", u"線種名"},
    {F::LineSegments, u"LineSegments", TValueKind::Integer, "segment count", u"区切り数"},
    {F::LineDashes, u"LineDashes", TValueKind::Dashes, "segment lengths", u"区切り長さ"},
}};

const TFieldInfo& InfoOf(F Field) { return kFields[static_cast<std::size_t>(Field)]; }

bool In(std::int32_t N, std::int32_t Lo, std::int32_t Hi) { return N >= Lo && N <= Hi; }

// Relies on PenColor through ColorName being contiguous in the enum; the width unit and every
// line-type field fall outside.
bool IsColorField(F Field) { return Field >= F::PenColor && Field <= F::ColorName; }

constexpr std::int32_t kSxfColorBase = 100;  // colour 100 + n is SXF colour n
constexpr std::int32_t kSxfLtypeBase = 30;   // line type 30 + n is SXF line type n

// Line types 1, 10 and 20 to 30 fall in none of these ranges, so they have no table entry.
bool IsPen(std::int32_t N) { return In(N, 1, 9); }
bool IsSxfColor(std::int32_t N) { return In(N, kSxfColorBase + 1, kSxfColorBase + 256); }
bool IsPlainLtype(std::int32_t N) { return In(N, 2, 9); }
bool IsRandomLtype(std::int32_t N) { return In(N, 11, 15); }
bool IsDoubleLtype(std::int32_t N) { return In(N, 16, 19); }
bool IsSxfLtype(std::int32_t N) { return In(N, kSxfLtypeBase + 1, kSxfLtypeBase + 32); }

template <class T>
T* EntryAt(std::vector<T>& Table, std::int32_t Index) {
  // An index outside the table gives nullptr, which the field functions turn into monostate, so a
  // short table reads as having no such entry.
  return Index >= 0 && static_cast<std::size_t>(Index) < Table.size() ? &Table[static_cast<std::size_t>(Index)]
                                                                      : nullptr;
}

using TFieldRef = std::variant<std::monostate, std::int32_t*, double*, std::u16string*, TDashLengths*>;

template <class Entry>
TFieldRef ColorField(Entry* E, F Field) {
  if (!E) return {};
  switch (Field) {
    case F::PenColor: return &E->aPenColor;
    case F::PenWidth: return &E->anPenWidth;
    case F::PrtColor: return &E->aPrtPenColor;
    case F::PrtWidth: return &E->anPrtPenWidth;
    case F::PointRadius: return &E->adPrtTenHankei;
    case F::ColorName:
      // Only an entry type with a colour-name member gives ColorName; for any other the field has
      // no place.
      if constexpr (requires { E->astrUDColorName; }) return &E->astrUDColorName;
      return {};
    default: return {};
  }
}

template <class Entry>
TFieldRef LineField(Entry* E, F Field) {
  if (!E) return {};
  // The entry type decides the fields: a type with random-line widths has no unit dot count, and
  // only a type with a line-type name has name, segment count and dash lengths.
  constexpr bool Random = requires { E->anRandSenWide; };
  constexpr bool Sxf = requires { E->astrUDLTypeName; };
  switch (Field) {
    case F::LinePattern: return &E->alLType;
    case F::LinePitch: return &E->anTokushuSenPich;
    case F::LinePrtPitch: return &E->anPrtTokushuSenPich;
    case F::LineUnit:
      if constexpr (!Random) return &E->anTokushuSenUintDot;
      return {};
    case F::LineWide:
      if constexpr (Random) return &E->anRandSenWide;
      return {};
    case F::LinePrtWide:
      if constexpr (Random) return &E->anPrtRandSenWide;
      return {};
    case F::LineName:
      if constexpr (Sxf) return &E->astrUDLTypeName;
      return {};
    case F::LineSegments:
      if constexpr (Sxf) return &E->anUDLTypeSegment;
      return {};
    case F::LineDashes:
      if constexpr (Sxf) return &E->aadUDLTypePitch;
      return {};
    default: return {};
  }
}

// Where an entry lives in the drawing; monostate when the drawing has no
// such table or the field no such entry.
TFieldRef FieldOf(TJwwData& D, TTableKey K) {
  const std::int32_t N = K.Number;
  // The width unit lives in the header, whatever the key's number.
  if (K.Field == F::WidthUnit) return &D.Enthd.nMaxDrawWid;
  if (IsColorField(K.Field)) {
    // Pen N is element N of EntCol and SXF colour N element N - 100 of EntColS; ColorName with a
    // pen number falls through to monostate.
    if (IsPen(N) && K.Field != F::ColorName) return ColorField(EntryAt(D.EntCol, N), K.Field);
    if (IsSxfColor(N)) return ColorField(EntryAt(D.EntColS, N - kSxfColorBase), K.Field);
    return {};
  }
  // Each line-type range indexes its own table from the range's base: line type 12 is element 1 of
  // EntLtp2, line type 33 element 3 of EntLtpS.
  if (IsPlainLtype(N)) return LineField(EntryAt(D.EntLtp1, N - 2), K.Field);
  if (IsRandomLtype(N)) return LineField(EntryAt(D.EntLtp2, N - 11), K.Field);
  if (IsDoubleLtype(N)) return LineField(EntryAt(D.EntLtp3, N - 16), K.Field);
  if (IsSxfLtype(N)) return LineField(EntryAt(D.EntLtpS, N - kSxfLtypeBase), K.Field);
  return {};
}

std::optional<TTableValue> ValueAt(const TFieldRef& Ref) {
  return std::visit(
      [](auto P) -> std::optional<TTableValue> {
        // A key with no place gives nullopt; otherwise the member's current value is copied into
        // the variant.
        if constexpr (std::is_same_v<decltype(P), std::monostate>) return std::nullopt;
        else return TTableValue(*P);
      },
      Ref);
}

// A value of another kind than the field's cannot come from the text form;
// it is left out rather than converted.
void Store(const TFieldRef& Ref, const TTableValue& Value) {
  std::visit(
      [&Value](auto P) {
        if constexpr (!std::is_same_v<decltype(P), std::monostate>) {
          using T = std::remove_pointer_t<decltype(P)>;
          if (const T* V = std::get_if<T>(&Value)) *P = *V;
        }
      },
      Ref);
}

// The kinds of entry a field has, for the order and the notes: the width
// unit, colours, line types.
int EntryGroup(F Field) { return Field == F::WidthUnit ? 0 : IsColorField(Field) ? 1 : 2; }

// Every number a field may take, in order.
std::vector<std::int32_t> NumbersOf(F Field) {
  // The width unit has the single number 0; other fields test every candidate in their colour or
  // line-type ranges with TableKeyExists, so LineWide, for example, gives 11 to 15.
  if (Field == F::WidthUnit) return {0};
  std::vector<std::int32_t> Numbers;
  const auto Add = [&](std::int32_t Lo, std::int32_t Hi) {
    for (std::int32_t N = Lo; N <= Hi; ++N)
      if (TableKeyExists({Field, N})) Numbers.push_back(N);
  };
  if (IsColorField(Field)) {
    Add(1, 9);
    Add(kSxfColorBase + 1, kSxfColorBase + 256);
  } else {
    Add(2, 19);
    Add(kSxfLtypeBase + 1, kSxfLtypeBase + 32);
  }
  return Numbers;
}

std::u16string EntryCaption(TTableKey K) {
  if (K.Field == F::WidthUnit) return u"";
  if (IsColorField(K.Field)) return ColorRowName(ColorRowOf(K.Number));
  return LtypeRowName(LtypeRowOf(K.Number));
}

std::string EntryNote(TTableKey K) {
  if (K.Field == F::WidthUnit) return "";
  // Example: a colour key with number 105 gives "SXF colour 5 (colour 105)", one with number 3
  // gives "pen 3".
  if (IsColorField(K.Field))
    return IsPen(K.Number) ? "pen " + std::to_string(K.Number)
                           : "SXF colour " + std::to_string(K.Number - kSxfColorBase) + " (colour " +
                                 std::to_string(K.Number) + ")";
  return IsSxfLtype(K.Number) ? "SXF line type " + std::to_string(K.Number - kSxfLtypeBase) + " (line type " +
                                    std::to_string(K.Number) + ")"
                              : "line type " + std::to_string(K.Number);
}

std::u16string HexDigits(std::uint32_t V, int Digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string R(static_cast<std::size_t>(Digits), u'0');
  // Fills from the right one hex digit per step, so the result always has Digits characters and
  // any higher digits are dropped; HexDigits(0x1A, 4) gives "001A".
  for (int I = Digits - 1; I >= 0; --I, V >>= 4) R[static_cast<std::size_t>(I)] = kHex[V & 0xF];
  return R;
}

// A colour word is 0x00BBGGRR; "#RRGGBB" names it as people write colours.
std::u16string ColorText(std::int32_t V) {
  // Values outside 0 to 0xFFFFFF are no colour word and print as a plain integer, which ReadColor
  // reads back through its integer branch.
  if (V < 0 || V > 0xFFFFFF) return IntToText(V);
  const auto U = static_cast<std::uint32_t>(V);
  // The red byte, the lowest, is printed first: 0x0000FF gives "#FF0000".
  return u"#" + HexDigits(U & 0xFF, 2) + HexDigits(U >> 8 & 0xFF, 2) + HexDigits(U >> 16 & 0xFF, 2);
}

std::optional<std::int32_t> ReadColor(std::u16string_view Text) {
  // Text not starting with '#' is read as a plain integer; with '#' it must be exactly six hex
  // digits of either case.
  if (Text.empty() || Text[0] != u'#') return TryTextToInt(Text);
  if (Text.size() != 7) return std::nullopt;
  std::uint32_t Rgb = 0;
  for (const char16_t C : Text.substr(1)) {
    const int D = C >= u'0' && C <= u'9'   ? C - u'0'
                  : C >= u'A' && C <= u'F' ? C - u'A' + 10
                  : C >= u'a' && C <= u'f' ? C - u'a' + 10
                                           : -1;
    if (D < 0) return std::nullopt;
    Rgb = Rgb << 4 | static_cast<std::uint32_t>(D);
  }
  // Reverses the byte order ColorText used: "#FF0000" reads into Rgb 0xFF0000 and returns
  // 0x0000FF.
  return static_cast<std::int32_t>((Rgb & 0xFF) << 16 | (Rgb & 0xFF00) | Rgb >> 16);
}

std::optional<TDashLengths> ReadDashes(std::u16string_view Text) {
  TDashLengths Lengths{};
  std::size_t I = 0, Pos = 0;
  while (true) {
    // find gives npos after the last comma, and min clamps it to the size, so the last piece runs
    // to the end of the text.
    const std::size_t Comma = std::min(Text.find(u',', Pos), Text.size());
    // More comma-separated pieces than the lengths hold fail the whole read; fewer leave the
    // remaining lengths at 0.
    if (I == Lengths.size()) return std::nullopt;
    const std::optional<double> V = TryTextToDouble(Text.substr(Pos, Comma - Pos));
    if (!V) return std::nullopt;
    Lengths[I++] = *V;
    if (Comma == Text.size()) return Lengths;
    Pos = Comma + 1;
  }
}

}  // namespace

std::strong_ordering TTableKey::operator<=>(const TTableKey& Other) const {
  // Orders by entry group, then number, then field, so all fields of one entry sit together:
  // PrtWidth 2 comes before PenColor 3, and the width unit before every colour.
  if (const auto C = EntryGroup(Field) <=> EntryGroup(Other.Field); C != 0) return C;
  if (const auto C = Number <=> Other.Number; C != 0) return C;
  return Field <=> Other.Field;
}

bool TableKeyExists(TTableKey Key) {
  const std::int32_t N = Key.Number;
  switch (Key.Field) {
    // ColorName exists only for SXF colours, LineUnit for every line type but the random ones, and
    // LineWide and LinePrtWide only for those.
    case F::WidthUnit: return N == 0;
    case F::PenColor:
    case F::PenWidth:
    case F::PrtColor:
    case F::PrtWidth:
    case F::PointRadius: return IsPen(N) || IsSxfColor(N);
    case F::ColorName: return IsSxfColor(N);
    case F::LinePattern:
    case F::LinePitch:
    case F::LinePrtPitch: return IsPlainLtype(N) || IsRandomLtype(N) || IsDoubleLtype(N) || IsSxfLtype(N);
    case F::LineUnit: return IsPlainLtype(N) || IsDoubleLtype(N) || IsSxfLtype(N);
    case F::LineWide:
    case F::LinePrtWide: return IsRandomLtype(N);
    case F::LineName:
    case F::LineSegments:
    case F::LineDashes: return IsSxfLtype(N);
  }
  return false;
}

std::u16string TableKeyText(TTableKey Key) {
  std::u16string Text(InfoOf(Key.Field).Name);
  // Example: PenColor with number 3 gives "PenColor3"; the width unit is its bare name.
  if (Key.Field != F::WidthUnit) Text += IntToText(Key.Number);
  return Text;
}

std::optional<TTableKey> ReadTableKey(std::u16string_view Text) {
  // Splits at the first digit: the part before it is the name, compared without regard to case,
  // and the rest is the number.
  const std::size_t Digits =
      std::find_if(Text.begin(), Text.end(), [](char16_t C) { return C >= u'0' && C <= u'9'; }) - Text.begin();
  const std::u16string Name = TextUpper(Text.substr(0, Digits));
  for (const TFieldInfo& I : kFields) {
    if (TextUpper(I.Name) != Name) continue;
    // Only digits follow the name; "PenColor03" is pen 3.
    const std::optional<std::int32_t> N =
        Digits == Text.size() ? std::optional<std::int32_t>(0) : TryTextToInt(Text.substr(Digits));
    // A name with no digits reads as number 0, which TableKeyExists accepts only for the width
    // unit; any non-digit after the first digit, as in "PenColor3x", rejects the key.
    if (!N || !std::all_of(Text.begin() + static_cast<std::ptrdiff_t>(Digits), Text.end(),
                           [](char16_t C) { return C >= u'0' && C <= u'9'; }))
      return std::nullopt;
    if (!TableKeyExists({I.Field, *N})) return std::nullopt;
    return TTableKey{I.Field, *N};
  }
  return std::nullopt;
}

std::u16string TableValueText(TTableField Field, const TTableValue& Value) {
  switch (InfoOf(Field).Kind) {
    case TValueKind::Integer: return IntToText(std::get<std::int32_t>(Value));
    case TValueKind::Color: return ColorText(std::get<std::int32_t>(Value));
    // The pattern's bits print as 0x and eight hex digits, negative values included.
    case TValueKind::Pattern: return u"0x" + HexDigits(static_cast<std::uint32_t>(std::get<std::int32_t>(Value)), 8);
    case TValueKind::Real: return RealToText(std::get<double>(Value));
    case TValueKind::Text: return std::get<std::u16string>(Value);
    case TValueKind::Dashes: {
      std::u16string Text;
      // Every stored length is printed, zeros included, joined by commas.
      for (const double D : std::get<TDashLengths>(Value)) Text += (Text.empty() ? u"" : u",") + RealToText(D);
      return Text;
    }
  }
  return {};
}

std::optional<TTableValue> ReadTableValue(TTableField Field, std::u16string_view Text) {
  const TValueKind Kind = InfoOf(Field).Kind;
  // Text fields take the input verbatim; every other kind goes through TypedAscii before parsing.
  if (Kind == TValueKind::Text) return std::u16string(Text);
  const std::u16string Ascii = TypedAscii(Text);
  switch (Kind) {
    case TValueKind::Integer:
    case TValueKind::Pattern:
      if (auto V = TryTextToInt(Ascii)) return *V;
      break;
    case TValueKind::Color:
      // Colours accept #RRGGBB or a plain integer through ReadColor.
      if (auto V = ReadColor(Ascii)) return *V;
      break;
    case TValueKind::Real:
      if (auto V = TryTextToDouble(Ascii)) return *V;
      break;
    case TValueKind::Dashes:
      if (auto V = ReadDashes(Ascii)) return *V;
      break;
    case TValueKind::Text: break;
  }
  return std::nullopt;
}

std::string TableValueSyntax(TTableField Field) {
  switch (InfoOf(Field).Kind) {
    case TValueKind::Integer: return "an integer";
    case TValueKind::Color: return "a colour #RRGGBB";
    case TValueKind::Pattern: return "a bit pattern (0x and eight hex digits) or an integer";
    case TValueKind::Real: return "a real number";
    case TValueKind::Text: return "any text";
    case TValueKind::Dashes: return "up to ten real numbers separated by commas";
  }
  return {};
}

std::u16string TableValueSyntaxCaption(TTableField Field) {
  switch (InfoOf(Field).Kind) {
    case TValueKind::Integer: return u"整数です";
    case TValueKind::Color: return u"#RRGGBB の形の色です";
    case TValueKind::Pattern: return u"0x に続く16進数8桁か整数です";
    case TValueKind::Real: return u"実数です";
    case TValueKind::Text: return u"文字列です";
    case TValueKind::Dashes: return u"コンマで区切った10個までの実数です";
  }
  return {};
}

std::string TableKeyNote(TTableKey Key) {
  const std::string Entry = EntryNote(Key);
  // Example: PenColor 3 gives "pen table, screen colour of pen 3"; the width unit has no " of"
  // part.
  return std::string("pen table, ") + InfoOf(Key.Field).Note + (Entry.empty() ? "" : " of " + Entry);
}

std::u16string TableKeyCaption(TTableKey Key) {
  const std::u16string Entry = EntryCaption(Key);
  return u"線色・線種の基本設定 " + (Entry.empty() ? u"" : Entry + u" ") + std::u16string(InfoOf(Key.Field).Caption);
}

const TTableValue* TPenTable::Find(TTableKey Key) const {
  const auto It = Values_.find(Key);
  // nullptr means the table leaves that key unset.
  return It == Values_.end() ? nullptr : &It->second;
}

std::optional<TTableValue> DrawingTableValue(const TJwwData& Doc, TTableKey Key) {
  // Read through the one map of fields; nothing is written.
  return ValueAt(FieldOf(const_cast<TJwwData&>(Doc), Key));
}

TPenTable DrawingPens(const TJwwData& Doc) {
  TPenTable Table;
  // A drawing whose header tables are not sized gives an empty table rather than being read.
  if (!Doc.HeaderTablesSized()) return Table;
  Table.Set({F::WidthUnit, 0}, Doc.Enthd.nMaxDrawWid);
  // Only pens 1 to 9 and the fields in kPenFields are taken, no SXF entries; a field with no place
  // in the drawing stays unset.
  for (std::int32_t Pen = 1; Pen <= 9; ++Pen)
    for (const F Field : kPenFields)
      if (std::optional<TTableValue> V = DrawingTableValue(Doc, {Field, Pen})) Table.Set({Field, Pen}, std::move(*V));
  return Table;
}

std::string PrinterWidthList(const TPenTable& Pens) {
  std::string Text;
  for (std::int32_t Pen = 1; Pen <= 9; ++Pen) {
    const TTableValue* V = Pens.Find({F::PrtWidth, Pen});
    // Gives nine printer widths separated by commas, with "-" for a pen the table leaves unset, as
    // in "10,20,-,...".
    Text += (Pen > 1 ? "," : "") + (V ? std::to_string(std::get<std::int32_t>(*V)) : std::string("-"));
  }
  return Text;
}

// The header's width mode says 1/100 mm below -100.
bool WidthsInHundredths(const TPenTable& Pens) {
  const TTableValue* Unit = Pens.Find({F::WidthUnit, 0});
  // An unset width unit counts as not in hundredths; -101 counts, -100 does not.
  return Unit && std::get<std::int32_t>(*Unit) < -100;
}

TPenTable DrawingPenTable(const TJwwData& Doc) {
  TPenTable Table;
  if (!Doc.HeaderTablesSized()) return Table;
  // A drawing below kVerSxf keeps no SXF colours or SXF line types, so those numbers are skipped
  // and no names are added.
  const bool Sxf = Doc.Enthd.jwVer >= kVerSxf;
  for (const TFieldInfo& I : kFields)
    for (const std::int32_t N : NumbersOf(I.Field)) {
      if (!Sxf && (IsSxfColor(N) || (!IsColorField(I.Field) && IsSxfLtype(N)))) continue;
      if (std::optional<TTableValue> V = DrawingTableValue(Doc, {I.Field, N})) Table.Set({I.Field, N}, std::move(*V));
    }
  if (!Sxf) return Table;
  // Names as the file holds them once saved: a blank one is its default
  // name, which an empty value could not say (it leaves an entry unset).
  Doc.EachSxfNameAsWritten(Doc.MojiEncode, [&](std::size_t I, std::u16string_view Name) {
    // Callback indices run over the SXF colour table first and then over the line-type table; K is
    // the index within its own table.
    const bool Color = I < Doc.EntColS.size();
    const auto K = static_cast<std::int32_t>(Color ? I : I - Doc.EntColS.size());
    // Only indices 1 to 256 and 1 to 32 are named; these are set after the loop's values for the
    // same ColorName and LineName keys.
    if (K >= 1 && K <= (Color ? 256 : 32))
      Table.Set({Color ? F::ColorName : F::LineName, (Color ? kSxfColorBase : kSxfLtypeBase) + K},
                std::u16string(Name));
  });
  return Table;
}

std::optional<TPenTable> PenTableOfFile(std::u16string_view FileName) {
  TJwwData Doc;
  // If FileCheck fails FileHeaderIn is not tried; either failing gives nullopt.
  if (!Doc.FileCheck(FileName) || !Doc.FileHeaderIn(FileName)) return std::nullopt;
  return DrawingPenTable(Doc);
}

void ApplyPenTable(TJwwData& Doc, const TPenTable& Table) {
  // Keys with no place in this drawing, and values of another kind than the field's, are skipped
  // without notice.
  for (const auto& [Key, Value] : Table.Entries()) Store(FieldOf(Doc, Key), Value);
}

TTableSnapshot TableSnapshot(const TJwwData& Doc, const TPenTable& Table) {
  TTableSnapshot Values;
  Values.reserve(Table.Size());
  // Values follow Table.Entries() order, with nullopt where the drawing has no place for a key;
  // TableChanges pairs two snapshots by position, so both must be taken with the same table.
  for (const auto& [Key, Value] : Table.Entries()) Values.emplace_back(Key, DrawingTableValue(Doc, Key));
  return Values;
}

std::vector<TTableChange> TableChanges(const TTableSnapshot& Before, const TTableSnapshot& After) {
  std::vector<TTableChange> Changes;
  for (std::size_t I = 0; I < Before.size() && I < After.size(); ++I) {
    const auto& [Key, Was] = Before[I];
    const std::optional<TTableValue>& Now = After[I].second;
    // Only entries with a value both before and after are compared; a key missing from either is
    // never reported, and entries past the shorter snapshot are ignored.
    if (Was && Now && *Was != *Now) Changes.push_back({Key, *Was, *Now});
  }
  return Changes;
}
