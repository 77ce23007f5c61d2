// The web page's conversion of one file in memory, as its module runs it and
// as the native build measures it against: the same work on both builds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conversion/FileOutcome.h"

struct TConvSettings;

// An entry of a page's run as `convert --json` prints it, with the window's
// words beside: caption (why, or what the save changed), result_caption,
// and listed (whether the result list names it).
std::string PageOutcomeJson(const TFileOutcome& O);

// Converts Bytes, the file O.Caption names, with Settings (none: the
// settings refused the run) into Saved, read back when Verify is set, the
// images bound into a drawing passing through ImageFolder; returns O with
// its problem and changes, without its destination when it was skipped.
TFileOutcome ConvertForPage(TFileOutcome O, std::span<const std::uint8_t> Bytes, const TConvSettings* Settings,
                            bool Verify, const std::u16string& ImageFolder, std::vector<std::uint8_t>& Saved);
