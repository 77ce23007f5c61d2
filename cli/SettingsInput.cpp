/*
 * Turns a settings file named on the command line into conversion settings, and gives no settings
 * when it fails, with the reason on standard error. An INI file is read as text and parsed. Any
 * other file is opened through the settings dialog's model and accepted as the dialog's OK would
 * accept it. ReadSettings then replaces the stored conversion mode when a mode name is given.
 */
#include "cli/SettingsInput.h"

#include <iostream>

#include "conversion/IniFile.h"
#include "conversion/SettingsDialogModel.h"
#include "conversion/SettingsText.h"
#include "support/Func_2.h"

namespace {

// The settings as the dialog's OK takes them from a settings file, or as
// start-up reads them from an INI file.
std::optional<TConvSettings> ReadSettingsFile(const std::string& File) {
  const std::u16string Path = FromNativeName(File);
  // The extension is compared lower-cased, so "a.INI" also takes the INI route.
  if (FileExtLower(Path) == u".ini") {
    const std::optional<std::u16string> Text = ReadSettingsText(Path);
    if (!Text) {
      std::cerr << "lintorra-cli: cannot read " << File << "\n";
      return std::nullopt;
    }
    return IniFromText(*Text).Settings;
  }
  TSettingsDialogModel Model;
  std::optional<TSettingsKeyFault> Fault;
  // Every outcome except Opened prints its reason and gives no settings.
  switch (Model.OpenFile(Path, &Fault)) {
    case TOpenResult::Opened: break;
    case TOpenResult::Unreadable: std::cerr << "lintorra-cli: cannot read " << File << "\n"; return std::nullopt;
    case TOpenResult::NoSettings:
      std::cerr << "lintorra-cli: " << File << " holds no settings section\n";
      return std::nullopt;
    case TOpenResult::Refused:
      std::cerr << "lintorra-cli: " << File << ": invalid value " << Fault->Text() << "\n";
      return std::nullopt;
  }
  TConvSettings S;
  const TOkOutcome Ok = Model.Accept(S);
  // What the strict reading took, the dialog's check takes as well.
  if (Ok.Fault) {
    std::cerr << "lintorra-cli: " << File << ": " << TerminalText(Ok.Fault->Message()) << "\n";
    return std::nullopt;
  }
  return S;
}

}  // namespace

std::string TerminalText(std::u16string_view Text) {
  std::u16string S(Text);
  // Only the carriage return of each CRLF pair is erased, so "a\r\nb" prints as "a\nb".
  for (std::size_t P; (P = S.find(u"\r\n")) != std::u16string::npos;) S.erase(P, 1);
  return ToUtf8(S);
}

std::optional<TConvSettings> ReadSettings(const std::string& File, const std::optional<std::string>& Mode) {
  std::optional<TConvSettings> S = ReadSettingsFile(File);
  // The mode is applied only when the file gave settings.
  if (S && Mode) S->ConvMode = ModeOfName(*Mode);
  return S;
}
