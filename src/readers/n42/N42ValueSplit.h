// The one value split of the blank-separated lists of the maker-specific N42 readers (coordinates,
// coefficients, counts, rates): any run of blanks, tabs, carriage returns and line feeds separates
// two values, so a line end written as " \r\n" or a tab between numbers never makes or loses a
// value.  Each value converts like atof.  The text is never cut: a capacity counts values, and the
// values beyond it are dropped.
#pragma once

#include <string_view>

#include "readers/common/N42Conventions.h"

namespace n42 {

inline bool IsValueSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Hands each of the first `capacity` values of `text` to take(value); returns how many it handed
// over.  `cut` (when given) becomes true when values beyond the capacity were dropped.
template <typename Fn>
int SplitValues(std::string_view text, int capacity, Fn&& take, bool* cut = nullptr) {
  int count = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && IsValueSeparator(text[i])) ++i;
    if (i >= n) break;
    size_t j = i;
    while (j < n && !IsValueSeparator(text[j])) ++j;
    if (count >= capacity) {
      if (cut != nullptr) *cut = true;
      break;
    }
    take(ConvertNumber(text.substr(i, std::min(j - i, NumberStream::kTokenKeep))));
    ++count;
    i = j;
  }
  return count;
}

// Up to `capacity` values of `text` into values[0 ..]; the count.
inline int SplitValuesInto(std::string_view text, double* values, int capacity) {
  int k = 0;
  return SplitValues(text, capacity, [&](double v) { values[k++] = v; });
}

}  // namespace n42
