// The drawing's pen table as part of the settings: for any pen, line type
// or the width unit, the values an office's standard gives it, each entry
// set or left as the drawing has it. A conversion writes the set entries
// into a JWW drawing's header (the header writer's clamps still apply); a
// figure (JWS) has no pen table and is left alone.
//
// Entries are named by the numbers the drawing's records use: colours 1..9
// (the pens) and 101..356 (the SXF colours 1..256), line types 2..9,
// 11..15 (random lines), 16..19 (double length) and 31..62 (SXF). In the
// text form each entry is a key of its field's name and the number, under
// the section [PenTable]: "PenColor3=#00C000", "PrtWidth3=25".
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TJwwData;

inline constexpr std::u16string_view kSectionPenTable = u"[PenTable]";

enum class TTableField : std::uint8_t {
  WidthUnit,     // nMaxDrawWid: the width mode and the largest width (no number)
  PenColor,      // screen colour, "#RRGGBB"
  PenWidth,      // screen width in pixels
  PrtColor,      // printer colour
  PrtWidth,      // printer width, in dots or 1/100 mm by the width unit
  PointRadius,   // printed point radius in mm
  ColorName,     // SXF colours only
  LinePattern,   // the dash bit pattern, "0xC3C3C3C3"
  LineUnit,      // bits of the pattern that repeat (not random lines)
  LineWide,      // a random line's width on the screen
  LinePitch,     // screen pitch
  LinePrtPitch,  // printer pitch
  LinePrtWide,   // a random line's printed width
  LineName,      // SXF line types only
  LineSegments,  // SXF line types: dashes and gaps in LineDashes
  LineDashes,    // SXF line types: ten lengths in mm, "6,1.5,0,..."
};

using TDashLengths = std::array<double, 10>;
using TTableValue = std::variant<std::int32_t, double, std::u16string, TDashLengths>;

struct TTableKey {
  TTableField Field = TTableField::WidthUnit;
  std::int32_t Number = 0;  // 0 for WidthUnit
  // Written and listed by entry (colours, then line types, each by number),
  // then by field.
  std::strong_ordering operator<=>(const TTableKey& Other) const;
  bool operator==(const TTableKey&) const = default;
};

// Whether a field has an entry of that number.
bool TableKeyExists(TTableKey Key);
// "PenColor3"; "WidthUnit".
std::u16string TableKeyText(TTableKey Key);
// The key of a text of that form: the field's name (letters, any case) and
// the number; nothing when no such entry exists.
std::optional<TTableKey> ReadTableKey(std::u16string_view Text);

// A value in the text form of its field, and back; nothing when the text is
// not one its field takes (an integer, a colour "#RRGGBB" or a colour word,
// a pattern in hex "0x..." or decimal, a real, up to ten reals).
std::u16string TableValueText(TTableField Field, const TTableValue& Value);
std::optional<TTableValue> ReadTableValue(TTableField Field, std::u16string_view Text);

// What a field's values look like, for messages: "an integer".
std::string TableValueSyntax(TTableField Field);
std::u16string TableValueSyntaxCaption(TTableField Field);

// What an entry is, for messages: "screen colour of pen 3".
std::string TableKeyNote(TTableKey Key);
std::u16string TableKeyCaption(TTableKey Key);

class TPenTable {
 public:
  bool Empty() const { return Values_.empty(); }
  std::size_t Size() const { return Values_.size(); }
  const std::map<TTableKey, TTableValue>& Entries() const { return Values_; }
  const TTableValue* Find(TTableKey Key) const;
  void Set(TTableKey Key, TTableValue Value) { Values_[Key] = std::move(Value); }
  void Clear(TTableKey Key) { Values_.erase(Key); }
  void ClearAll() { Values_.clear(); }
  bool operator==(const TPenTable&) const = default;

 private:
  std::map<TTableKey, TTableValue> Values_;
};

// The drawing's value of an entry; nothing when the drawing has no such
// table (a document never loaded).
std::optional<TTableValue> DrawingTableValue(const TJwwData& Doc, TTableKey Key);
// The five fields of each of pens 1 .. 9: what the drafting program's
// basic settings show per pen, and the census per file.
inline constexpr std::array<TTableField, 5> kPenFields = {TTableField::PenColor, TTableField::PenWidth,
                                                          TTableField::PrtColor, TTableField::PrtWidth,
                                                          TTableField::PointRadius};
// The width unit and kPenFields of pens 1 .. 9 as the drawing holds them.
TPenTable DrawingPens(const TJwwData& Doc);

// Every entry of the drawing's pen table; the SXF entries only from 4.20 on,
// where the file holds them.
TPenTable DrawingPenTable(const TJwwData& Doc);
// "1,2,3,4,5,6,7,8,1": the printer widths of pens 1 .. 9, the summary a
// census shows, and whether they are in 1/100 mm (else in printer dots).
std::string PrinterWidthList(const TPenTable& Pens);
bool WidthsInHundredths(const TPenTable& Pens);
// The whole pen table of a model drawing (a JWW file), read from its header
// alone; nothing when the file is no JWW drawing that can be read.
std::optional<TPenTable> PenTableOfFile(std::u16string_view FileName);
// Writes the table's entries into the drawing's header tables.
void ApplyPenTable(TJwwData& Doc, const TPenTable& Table);

// An entry whose value a conversion changes.
struct TTableChange {
  TTableKey Key;
  TTableValue Before, After;
  bool operator==(const TTableChange&) const = default;
};
// The drawing's values of the entries the table sets, to compare with the
// same entries after the conversion: the entries whose values differ.
using TTableSnapshot = std::vector<std::pair<TTableKey, std::optional<TTableValue>>>;
TTableSnapshot TableSnapshot(const TJwwData& Doc, const TPenTable& Table);
std::vector<TTableChange> TableChanges(const TTableSnapshot& Before, const TTableSnapshot& After);
