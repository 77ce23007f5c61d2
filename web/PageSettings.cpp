/*
 * Turns a settings text and a mode name into settings or a fault, keeping only the last call's
 * result for reuse.
 */
#include "PageSettings.h"

#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsFile.h"
#include "support/Func_2.h"

const TReadSettings& ReadSettings(const std::string& Text, const std::string& Mode) {
  static std::string LastText, LastMode;
  static TReadSettings Last;
  // Only a filled result is reused, so the untouched initial one is never returned.
  if (Text == LastText && Mode == LastMode && (Last.Settings || Last.Fault)) return Last;
  LastText = Text;
  LastMode = Mode;
  Last = {};
  TConvSettings S;
  if ((Last.Fault = ApplySettingsText(FromUtf8(Text), S))) return Last;
  if (!Mode.empty()) S.ConvMode = ModeOfName(Mode);
  S.RecomputeVerRaise();
  Last.Settings = S;
  return Last;
}
