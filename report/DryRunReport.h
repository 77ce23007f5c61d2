// What lintorra-cli convert --dry-run prints: per file what the run would do
// with it and the pen changes, then the changes in total; as text or as one
// JSON document.
#pragma once

#include <nlohmann/json.hpp>

#include "conversion/BatchDryRun.h"
#include "conversion/ConvSettings.h"

void PrintDryRun(const TDryRunBatch& Batch, const TConvSettings& Settings, bool Json);
// One file of the JSON document.
nlohmann::ordered_json DryRunEntryJson(const TDryRunEntry& E);
