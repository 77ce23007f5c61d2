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

// What lintorra-cli check prints: per file whether it meets the settings and
// what would change where it does not, then the counts; Unreadable are the
// files that could not be looked at.
struct TCheckCounts {
  int Files = 0, Meet = 0, Differ = 0, Unreadable = 0;
};
TCheckCounts PrintCheck(const std::vector<TDryRunEntry>& Entries, bool Json);
