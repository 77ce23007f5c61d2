// The orders of the file list: by name after a rebuild, by a column after a
// header click. Free of any widget so that the rules can be checked alone.
#pragma once

#include <string_view>
#include <vector>

struct TFileField;

inline constexpr int kSizeColumn = 4;

// ListView1Compare on the texts A and B of column Sort1: the size column
// compares by value (the shorter text padded on the left with spaces), and
// Sort2 = 1 reverses the order.
int ListTextCompare(int Sort1, int Sort2, std::u16string_view A, std::u16string_view B);

// The order a rebuilt list shows: NameOrderLess (support/Func_2.h) on the
// names.
void SortByName(std::vector<TFileField>& Files);
