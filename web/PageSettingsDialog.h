// 変換設定 on the page: the settings dialog's model (the window's own
// checks, messages and range setting) over a plain state the page shows.
// The state is JSON: {colorCells, widthCells, ltypeCells (texts; element 0
// unused), checks (9 booleans, 0 unused), page (0 individual, 1
// combination), rows (11, 0 unused: {checked, colorIndex, ltypeIndex,
// edits [3 texts]})}.
#pragma once

#include <string>

// The dialog filled from a settings file's text (mode "" keeps its own):
// {state, settings (whether the text has a settings section at all), fault
// (the caption of a value that cannot be used, the state then reset),
// colorNames, ltypeNames, switches, notes}.
std::string SettingsDialogOpen(std::string SettingsText, std::string Mode);

// OK: {fault: null or {message, page, place, row, column}, state (cells
// passed rewritten as decimal), text (the settings file's text), mode,
// notice (the note of a version raise)}.
std::string SettingsDialogAccept(std::string State);

// A range-setting button: column "color", "width" or "ltype", the range
// field's text and the selected rows: {state, edit, fault}.
std::string SettingsDialogRange(std::string State, std::string Column, std::string Edit, int TopRow, int BottomRow);
