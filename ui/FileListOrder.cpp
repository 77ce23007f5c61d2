/*
 * Compares list texts for a column sort, with size texts padded so that they compare by length
 * first, and sorts file fields by NameOrderLess on their names.
 */
#include "ui/FileListOrder.h"

#include <algorithm>
#include <string>

#include "support/Func_2.h"

namespace {

std::u16string PadLeft(std::u16string_view S, std::size_t Length) {
  std::u16string Out(Length > S.size() ? Length - S.size() : 0, u' ');
  Out += S;
  return Out;
}

}  // namespace

int ListTextCompare(int Sort1, int Sort2, std::u16string_view A, std::u16string_view B) {
  std::u16string First(A), Second(B);
  if (Sort1 == kSizeColumn) {
    // For example, "9" and "10" become " 9" and "10", so the two texts compare column by column at
    // equal length.
    const std::size_t Length = std::max(First.size(), Second.size());
    First = PadLeft(First, Length);
    Second = PadLeft(Second, Length);
  }
  return Sort2 == 1 ? CompareText(Second, First) : CompareText(First, Second);
}

void SortByName(std::vector<TFileField>& Files) {
  std::sort(Files.begin(), Files.end(),
            [](const TFileField& A, const TFileField& B) { return NameOrderLess(A.name, B.name); });
}
