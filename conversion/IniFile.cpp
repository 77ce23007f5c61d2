/*
 * Reads and writes the INI file. Reading walks each key line, passes it to the applier for its
 * window section, and also hands every line to the shared conversion-key applier. Writing emits
 * the window sections, then the mode key, then the conversion sections in a fixed order. VerRaise
 * is recomputed only after all keys are read, so it reflects the final settings.
 */
#include "conversion/IniFile.h"

#include "conversion/SettingsKeys.h"
#include "conversion/SettingsText.h"
#include "support/Func_2.h"

namespace {

constexpr std::u16string_view kSectionForm = u"[Form]";
constexpr std::u16string_view kSectionComp = u"[Comp]";
constexpr std::u16string_view kIniHeaders[] = {kSectionForm, kSectionComp,     kSectionSet,   kSectionJww,
                                               kSectionJww1, kSectionPenTable, kSectionLayers};

struct TIntKey {
  std::u16string_view Key;
  // A pointer to member lets one table drive both reading in ApplyFormKey and writing in IniText,
  // so both sides use the same keys.
  std::int32_t TIniState::*Field;
};

constexpr TIntKey kFormKeys[] = {{u"F1_X", &TIniState::Form1Left},  {u"F1_Y", &TIniState::Form1Top},
                                 {u"F1_W", &TIniState::Form1Width}, {u"F1_H", &TIniState::Form1Height},
                                 {u"F3_X", &TIniState::Form3Left},  {u"F3_Y", &TIniState::Form3Top}};
constexpr std::u16string_view kPanelKey = u"F1P1";
constexpr std::u16string_view kColumnKeyPrefix = u"F1S";

// E.g. column 3 gives F1S3. Columns run 0 to kFileListColumns - 1, so the keys are F1S0 to F1S5.
std::u16string ColumnKey(int Column) { return std::u16string(kColumnKeyPrefix) + IntToText(Column); }

void ApplyFormKey(TIniState& State, const TKeyLine& L) {
  for (const TIntKey& K : kFormKeys)
    if (L.Key == K.Key) State.*K.Field = TextToInt(L.Value);
}

void ApplyCompKey(TIniState& State, const TKeyLine& L) {
  if (L.Key == kPanelKey) State.Panel1Width = TextToInt(L.Value);
  // Each line is compared against every column key, which is built anew for each comparison.
  for (int Column = 0; Column < kFileListColumns; ++Column)
    if (L.Key == ColumnKey(Column)) State.ColumnWidths[Column] = TextToInt(L.Value);
}

void ApplySetKey(TIniState& State, const TKeyLine& L) {
  if (L.Key == u"FLD1") State.preFolder = L.Value;
  else if (L.Key == u"FLD2") State.DestFolder = L.Value;
  else if (L.Key == u"FNAM") State.Settings.SetFileName = L.Value;
  else if (L.Key == u"FTYP") State.FileTypeIndex = TextToInt(L.Value);
  else if (L.Key == u"SUBF") State.Subfolders = TextToInt(L.Value) != 0;
}

void ApplyIniKey(TIniState& State, const TKeyLine& L, std::vector<TSettingsKeyFault>* Faults) {
  if (L.Section == kSectionForm) ApplyFormKey(State, L);
  else if (L.Section == kSectionComp) ApplyCompKey(State, L);
  else if (L.Section == kSectionSet) ApplySetKey(State, L);
  // Called for lines of every section, so conversion keys are seen whichever section holds them. A
  // fault is kept only when Faults is given.
  std::optional<TSettingsKeyFault> Fault = ApplyConversionKey(State.Settings, L, TSettingsDialect::Ini);
  if (Fault && Faults) Faults->push_back(std::move(*Fault));
}

TSettingsTextWriter IniText(const TIniState& State) {
  TSettingsTextWriter W;
  W.Line(kSectionForm);
  for (const TIntKey& K : kFormKeys) W.Key(K.Key, State.*K.Field);
  W.Line(kSectionComp);
  W.Key(kPanelKey, State.Panel1Width);
  for (int Column = 0; Column < kFileListColumns; ++Column) W.Key(ColumnKey(Column), State.ColumnWidths[Column]);
  // F1S6 is written as a fixed zero after the six columns. Reading never stores it, since
  // ColumnKey stops at F1S5.
  W.Line(u"F1S6=0");
  W.Line(kSectionSet);
  W.Key(u"FLD1", State.preFolder);
  W.Key(u"FLD2", State.DestFolder);
  W.Key(u"FNAM", State.Settings.SetFileName);
  W.Key(u"FTYP", State.FileTypeIndex);
  W.Key(u"SUBF", State.Subfolders ? 1 : 0);
  // The mode is written under [Set] after the window's keys and before the conversion sections.
  W.Key(kModeKey, State.Settings.ConvMode);
  WriteTableSection(W, State.Settings);
  WriteRowSection(W, State.Settings);
  WritePenTableSection(W, State.Settings);
  WriteLayersSection(W, State.Settings);
  return W;
}

}  // namespace

TIniState LoadIni(std::u16string_view FileName, std::vector<TSettingsKeyFault>* Faults) {
  const auto Text = ReadSettingsText(FileName);
  // A file that cannot be read gives an empty text, so every default stays.
  return IniFromText(Text ? std::u16string_view(*Text) : std::u16string_view(), Faults);
}

TIniState IniFromText(std::u16string_view Text, std::vector<TSettingsKeyFault>* Faults) {
  TIniState State;
  ForEachKeyLine(Text, kIniHeaders, kSectionForm, [&](const TKeyLine& L) { ApplyIniKey(State, L, Faults); });
  // VerRaise is derived from the settings just read, so it must follow the whole pass rather than
  // any single key.
  State.Settings.RecomputeVerRaise();
  return State;
}

bool SaveIni(std::u16string_view FileName, const TIniState& State) {
  return WriteSettingsText(FileName, IniText(State));
}

std::string IniFileBytes(const TIniState& State) { return IniText(State).Bytes(); }
