// Writes Toolkit TKA test files: the live time, the real time, then one count per line, with LF
// line ends (as the instrument software's Unix ports write them).
//
//   TkaLayout tka;
//   tka.counts = 1022;               // 1,024 lines
//   morvil_test::WriteFile(path, tka.Text());
#pragma once

#include <cstdint>
#include <string>

struct TkaLayout {
  std::string live = "3385.54";
  std::string real = "3403.67";
  int counts = 1022;
  const char* lineEnd = "\n";

  // The count on data line i (from 0).
  static int64_t CountOf(int i) { return (static_cast<int64_t>(i) * 37) % 1009; }
  int64_t Sum() const {
    int64_t sum = 0;
    for (int i = 0; i < counts; ++i) sum += CountOf(i);
    return sum;
  }
  std::string Text() const {
    std::string t = live + lineEnd + real + lineEnd;
    for (int i = 0; i < counts; ++i) t += std::to_string(CountOf(i)) + lineEnd;
    return t;
  }
};
