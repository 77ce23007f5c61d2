// The settings a page hands the module as a settings file's text, read as
// `lintorra-cli --settings` reads a file.
#pragma once

#include <optional>
#include <string>

#include "conversion/ConvSettings.h"
#include "conversion/SettingsKeys.h"

// The settings, with the mode overridden when one is named ("individual",
// "combination"), or the fault that refuses them.
struct TReadSettings {
  std::optional<TConvSettings> Settings;
  std::optional<TSettingsKeyFault> Fault;
};

// The last text is kept read, since a run gives the same one for every file.
const TReadSettings& ReadSettings(const std::string& Text, const std::string& Mode);
