/*
 * Holds the settings' defaults and queries, the mapping between 1-based pen rows and pen numbers,
 * the row names, and the reading of typed numbers. The row functions give 0 outside their ranges.
 * The list-position functions add 1 and call them, and DeriveCombSources uses those to fill each
 * combination row's source pens. RequiredVerRaise and RefusesConversion scan their arrays from
 * element 1, so the unused element 0 never counts. ReadTypedNumber normalises the text with
 * TypedAscii before parsing it.
 */
#include "conversion/ConvSettings.h"

#include <algorithm>

#include "support/Func_2.h"

namespace {

bool InRange(std::int32_t V, std::int32_t Lo, std::int32_t Hi) { return V >= Lo && V <= Hi; }

const char16_t* const kSxfColorNames[16] = {
    u"SXF 1:black",     u"SXF 2:red",      u"SXF 3:green",     u"SXF 4:blue",    u"SXF 5:yellow", u"SXF 6:magenta",
    u"SXF 7:cyan",      u"SXF 8:white",    u"SXF 9:deeppink",  u"SXF10:brown",   u"SXF11:orange", u"SXF12:lightgreen",
    u"SXF13:lightblue", u"SXF14:lavender", u"SXF15:lightgray", u"SXF16:darkgray"};

// Rows 1 .. 33 of the line-type list; rows 34 .. 49 are numbered user types.
const char16_t* const kLtypeNames[33] = {
    u"線種1:実線",         u"線種2:点線１",     u"線種3:点線２",      u"線種4:点線３",       u"線種5:一点鎖線１",
    u"線種6:一点鎖線２",   u"線種7:二点鎖線１", u"線種8:二点鎖線２",  u"補助線種",           u"ランダム線１",
    u"ランダム線２",       u"ランダム線３",     u"ランダム線４",      u"ランダム線５",       u"倍長線種１",
    u"倍長線種２",         u"倍長線種３",       u"倍長線種４",        u"SXF 1:実線",         u"SXF 2:破線",
    u"SXF 3:跳び破線",     u"SXF 4:一点長鎖線", u"SXF 5:二点長鎖線",  u"SXF 6:三点長鎖線",   u"SXF 7:点線",
    u"SXF 8:一点鎖線",     u"SXF 9:二点鎖線",   u"SXF10:一点短鎖線",  u"SXF11:一点二短鎖線", u"SXF12:二点短鎖線",
    u"SXF13:二点二短鎖線", u"SXF14:三点短鎖線", u"SXF15:三点二短鎖線"};

}  // namespace

// WidthMap needs -1 because -1 keeps a width. The other tables keep at 0, which their value
// initialisation already gives.
TConvSettings::TConvSettings() { WidthMap.fill(-1); }

bool TConvSettings::IsOn(TOptSwitch Switch) const {
  const std::int32_t V = OptFlags[Switch];
  return Switch == OptWidthOverwrite ? V != 0 : V == 1;
}

// The SXF test runs first, so it wins over widths. With ColorMap[10] = 101 and WidthMap[1] = 5 the
// result is 2, not 1. Table entries count whether or not the mode uses them; a row counts only
// when it is enabled.
std::int32_t TConvSettings::RequiredVerRaise() const {
  auto EnabledRows = [this](auto Pred) {
    return std::any_of(CombRows.begin() + 1, CombRows.end(), [&](const TCombRow& R) { return R.Enabled && Pred(R); });
  };
  auto AnyEntry = [](const auto& Table, std::int32_t Threshold) {
    return std::any_of(Table.begin() + 1, Table.end(), [&](std::int32_t V) { return V >= Threshold; });
  };
  if (AnyEntry(ColorMap, 100) || AnyEntry(LtypeMap, 31) ||
      EnabledRows([](const TCombRow& R) { return R.DstColor >= 100 || R.DstLtype >= 31; }))
    return 2;
  if (AnyEntry(WidthMap, 1) || EnabledRows([](const TCombRow& R) { return R.DstWidth >= 1; })) return 1;
  return 0;
}

namespace {

// Besides the ASCII space, this takes the ideographic space U+3000 and every control character
// below U+0020.
bool IsBlank(char16_t C) { return C == u' ' || C == u'\u3000' || C < u' '; }

// Full-width ASCII forms U+FF01 .. U+FF5E and the minus sign U+2212.
char16_t AsciiForm(char16_t C) {
  // The offset maps each full-width character onto its ASCII one. For example, '１' is U+FF11, and
  // U+FF11 - U+FF01 + '!' (0x21) gives 0x31, which is '1'.
  if (C >= u'\uFF01' && C <= u'\uFF5E') return static_cast<char16_t>(C - u'\uFF01' + u'!');
  return C == u'\u2212' ? u'-' : C;
}

}  // namespace

std::u16string TypedAscii(std::u16string_view Text) {
  std::u16string Ascii;
  Ascii.reserve(Text.size());
  for (const char16_t C : Text) Ascii.push_back(AsciiForm(C));
  const std::size_t First = std::find_if_not(Ascii.begin(), Ascii.end(), IsBlank) - Ascii.begin();
  const std::size_t End = Ascii.rend() - std::find_if_not(Ascii.rbegin(), Ascii.rend(), IsBlank);
  return First >= End ? std::u16string() : Ascii.substr(First, End - First);
}

std::optional<std::int32_t> ReadTypedNumber(std::u16string_view Text) {
  const std::u16string Ascii = TypedAscii(Text);
  // An empty or all-blank text reads 0 here, before the integer parser sees it.
  if (Ascii.empty()) return 0;
  return TryTextToInt(Ascii);
}

bool TConvSettings::RefusesConversion() const {
  return IsCombinationMode() &&
         std::none_of(CombRows.begin() + 1, CombRows.end(), [](const TCombRow& R) { return R.Enabled; });
}

const char* ModeName(const TConvSettings& S) { return S.IsCombinationMode() ? "combination" : "individual"; }

std::u16string_view ModeCaption(const TConvSettings& S) { return S.IsCombinationMode() ? u"組合せ変換" : u"個別変換"; }

std::int32_t ModeOfName(std::string_view Name) { return Name == "combination" ? kModeCombination : kModeIndividual; }

// An out-of-range position gives 0. For example, SrcColorIdx 9 is row 10, which is colour 101.
void TConvSettings::DeriveCombSources() {
  for (int N = 1; N <= kCombRowCount; ++N) {
    TCombRow& R = CombRows[N];
    R.SrcColor = ColorOfListIndex(R.SrcColorIdx);
    R.SrcLtype = LtypeOfListIndex(R.SrcLtypeIdx);
  }
}

std::int32_t ColorOfRow(int Row) {
  if (InRange(Row, 1, 9)) return Row;
  // Rows 10..265 are the SXF and user colours 101..356. Row 10 is 101.
  if (InRange(Row, 10, kColorRows)) return Row + 91;
  return 0;
}

int ColorRowOf(std::int32_t Color) {
  if (kStandardColorNumbers.Holds(Color)) return Color;
  if (kSxfColorNumbers.Holds(Color)) return Color - 91;
  return 0;
}

std::int32_t LtypeOfRow(int Row) {
  if (InRange(Row, 1, 9)) return Row;
  // Line-type numbers 10, 20..30 and 46 have no row. Row 10 gives 11, row 19 gives 31, and row 34
  // gives 47.
  if (InRange(Row, 10, 18)) return Row + 1;
  if (InRange(Row, 19, 33)) return Row + 12;
  if (InRange(Row, 34, kLtypeRows)) return Row + 13;
  return 0;
}

int LtypeRowOf(std::int32_t Ltype) {
  if (InRange(Ltype, 1, 9)) return Ltype;
  if (InRange(Ltype, 11, 19)) return Ltype - 1;
  if (InRange(Ltype, 31, 45)) return Ltype - 12;
  if (InRange(Ltype, 47, 62)) return Ltype - 13;
  return 0;
}

bool IsColorListIndex(std::int32_t Index) { return InRange(Index, 0, kColorRows - 1); }
bool IsLtypeListIndex(std::int32_t Index) { return InRange(Index, 0, kLtypeRows - 1); }

// List positions are 0-based and rows are 1-based, so position 0 is row 1.
std::int32_t ColorOfListIndex(std::int32_t Index) { return IsColorListIndex(Index) ? ColorOfRow(Index + 1) : 0; }

std::int32_t LtypeOfListIndex(std::int32_t Index) { return IsLtypeListIndex(Index) ? LtypeOfRow(Index + 1) : 0; }

bool IsColorSetting(std::int32_t V) { return V == 0 || IsColorNumber(V); }
bool IsLtypeSetting(std::int32_t V) {
  return V == 0 || kStandardLtypeNumbers.Holds(V) || kRandomAndDoubleLtypeNumbers.Holds(V) || kSxfLtypeNumbers.Holds(V);
}
bool IsWidthSetting(std::int32_t V) { return InRange(V, -1, kMaxWidth); }

std::u16string ColorRowName(int Row) {
  if (InRange(Row, 1, 8)) return u"線色 " + IntToText(Row);
  if (Row == 9) return u"補助線色";
  if (InRange(Row, 10, 25)) return kSxfColorNames[Row - 10];
  // User colours carry on from SXF16: row 26 is named 17.
  if (InRange(Row, 26, kColorRows)) return u"SXF USER定義線色 " + IntToText(Row - 9);
  return {};
}

std::u16string LtypeRowName(int Row) {
  if (InRange(Row, 1, 33)) return kLtypeNames[Row - 1];
  // User line types are numbered from 17: row 34 is named 17.
  if (InRange(Row, 34, kLtypeRows)) return u"SXF USER定義線種 " + IntToText(Row - 17);
  return {};
}
