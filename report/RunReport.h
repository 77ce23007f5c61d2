// A converted, failed or skipped file of a run as `convert --json` prints it,
// for every face that runs conversions.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "conversion/FileOutcome.h"

// A path, or null for none.
nlohmann::ordered_json PathOrNull(std::u16string_view Path);

// {source, destination, result, problem, reason, error, backup, changes}.
nlohmann::ordered_json FileOutcomeJson(const TFileOutcome& O);
