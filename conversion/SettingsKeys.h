// The conversion keys of the text form, shared by the INI file and the
// settings files: the tables and switches under [JWW], the combination rows
// under [JWW1] and the mode CVNO under [Set]. The two kinds of file write
// these sections alike and read them by slightly different rules (dialects).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/ConvSettings.h"
#include "conversion/SettingsText.h"

inline constexpr std::u16string_view kSectionSet = u"[Set]";
inline constexpr std::u16string_view kSectionJww = u"[JWW]";
inline constexpr std::u16string_view kSectionJww1 = u"[JWW1]";
inline constexpr std::u16string_view kModeKey = u"CVNO";  // under [Set]

enum class TSettingsDialect {
  // The INI file, which the program writes itself: keys match exactly ("C1",
  // never "C01"); values are taken as they stand (what is no number as 0);
  // FLn is a truth value ("1", "true", "on", "○" ...).
  Ini,
  // A settings file, which people edit: the number after the key letters is
  // read as an integer ("C01" is C1); values are read as the dialog reads
  // its cells (full-width digits and signs are numbers) and must be what the
  // dialog accepts; a switch or a row's FL is on only at the value 1.
  SetFile,
};

// What a key line stands for.
enum class TKeyTarget {
  Color,        // Cn, n = 1 ... 265: a colour row's destination colour
  Ltype,        // Cn, n = 266 ... 314: a line-type row's destination
  Switch,       // Cn, n = 315 ... 322
  Width,        // Wn
  RowEnabled,   // FLn
  RowSrcColor,  // CNn: a position in the colour list
  RowSrcLtype,  // LNn: a position in the line-type list
  RowDstColor,  // CLn
  RowDstLtype,  // LTn
  RowDstWidth,  // WDn
  Mode,         // CVNO
  PenTable,     // a key of [PenTable] (PenTable.h)
  Layers,       // Individual or Rown of [Layers] (LayerScope.h); Row 0 for Individual
  NoRow,        // Cn, Wn or a row key whose number names no row
};

// A key line whose value cannot be used: no number, or not one that its
// target takes, or a key of a known kind that names no row.
struct TSettingsKeyFault {
  std::u16string Key, Value;
  TKeyTarget Target = TKeyTarget::NoRow;
  int Row = 0;  // the table row, switch or combination row

  // "C5=abc: colour row 5 (線色 5), destination colour: takes 0, 1-9 or 101-356"
  std::string Text() const;
  // "「C5=abc」：線色・線幅設定 5行目 変換後線色番号は 0～9、101～356 の整数です"
  std::u16string Caption() const;
};

// Writes "[JWW]" with C1 ... C322 and W1 ... W265.
void WriteTableSection(TSettingsTextWriter& W, const TConvSettings& S);
// Writes "[JWW1]" with FLn, CNn, LNn, CLn, LTn, WDn for n = 1 ... 10.
void WriteRowSection(TSettingsTextWriter& W, const TConvSettings& S);

// Writes "[PenTable]" with the entries the settings set; nothing when they
// set none, so that files without a table stay as they were.
void WritePenTableSection(TSettingsTextWriter& W, const TConvSettings& S);

// Writes "[Layers]" with the scopes that are limited: Individual=, Row1= ...
// Row10=; nothing when every rule takes every layer.
void WriteLayersSection(TSettingsTextWriter& W, const TConvSettings& S);
// Every rule of the settings back to every layer, the pen table to none:
// what a settings file that names neither leaves.
void ClearStandardParts(TConvSettings& S);

// Applies one key line of [JWW], [JWW1], [PenTable], [Layers] or CVNO of [Set]; anything else is
// left alone. A fault names a value that cannot be used: a settings file's
// is refused (S is left as it was), the INI file's is taken as it stands.
std::optional<TSettingsKeyFault> ApplyConversionKey(TConvSettings& S, const TKeyLine& L, TSettingsDialect Dialect);
