/*
 * Reads and writes the conversion settings as settings-file text. SettingsText assembles the
 * sections in a fixed order that WriteSettingsFile and SettingsFileBytes share. ApplySettingsText
 * parses key lines in the settings-file dialect into a copy and commits it only when every line
 * was usable.
 */
#include "conversion/SettingsFile.h"

#include "conversion/SettingsKeys.h"
#include "conversion/SettingsText.h"

namespace {

// "[Form]" and "[Comp]" are no headers here; lines after them stay in the
// section before.
constexpr std::u16string_view kSettingsHeaders[] = {kSectionJww, kSectionSet, kSectionJww1, kSectionPenTable,
                                                    kSectionLayers};

TSettingsTextWriter SettingsText(const TConvSettings& S) {
  TSettingsTextWriter W;
  WriteTableSection(W, S);
  W.Line(kSectionSet);
  W.Key(kModeKey, S.ConvMode);
  WriteRowSection(W, S);
  WritePenTableSection(W, S);
  WriteLayersSection(W, S);
  return W;
}

}  // namespace

bool WriteSettingsFile(std::u16string_view FileName, const TConvSettings& S) {
  return WriteSettingsText(FileName, SettingsText(S));
}

bool ReadSettingsFile(std::u16string_view FileName, TConvSettings& S, std::optional<TSettingsKeyFault>* Fault) {
  const auto Text = ReadSettingsText(FileName);
  if (!Text) return false;
  std::optional<TSettingsKeyFault> F = ApplySettingsText(*Text, S);
  const bool Read = !F;
  if (Fault) *Fault = std::move(F);
  return Read;
}

std::string SettingsFileBytes(const TConvSettings& S) { return SettingsText(S).Bytes(); }

std::optional<TSettingsKeyFault> ApplySettingsText(std::u16string_view Text, TConvSettings& S) {
  TConvSettings Next = S;
  // A settings file holds a whole standard: no table in it is no table,
  // no layers every layer.
  ClearStandardParts(Next);
  std::optional<TSettingsKeyFault> Fault;
  // After a fault the remaining lines are skipped, so the fault returned is the first unusable
  // line; key lines before any header count under [JWW].
  ForEachKeyLine(Text, kSettingsHeaders, kSectionJww, [&](const TKeyLine& L) {
    if (!Fault) Fault = ApplyConversionKey(Next, L, TSettingsDialect::SetFile);
  });
  if (!Fault) S = std::move(Next);
  return Fault;
}

bool HoldsSettingsSection(std::u16string_view Text) {
  bool Found = false;
  // The default section is empty here, so key lines before the first header do not count as
  // settings.
  ForEachKeyLine(Text, kSettingsHeaders, u"", [&](const TKeyLine& L) { Found = Found || !L.Section.empty(); });
  return Found;
}
