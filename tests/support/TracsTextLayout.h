// Writes TRACS text test files.  Type 1: the time, offset, gain and quadratic term separated by
// single blanks, then one "channel count" line per channel from 0.  Type 2: the same four
// numbers separated by tabs, then every count on one comma-separated line.
//
//   TracsTextLayout tracs;
//   tracs.type = 2;
//   morvil_test::WriteFile(path, tracs.Text());
#pragma once

#include <cstdint>
#include <string>

struct TracsTextLayout {
  int type = 1;
  std::string time = "300.0", offset = "-2.5", gain = "2.94", quadratic = "0.0001";
  int channels = 1024;

  static int64_t CountOf(int channel) { return (static_cast<int64_t>(channel) * 13) % 401; }
  std::string Text() const {
    const char* gap = type == 1 ? " " : "\t";
    std::string t = time + gap + offset + gap + gain + gap + quadratic + "\r\n";
    for (int c = 0; c < channels; ++c) {
      if (type == 1) {
        t += std::to_string(c) + " " + std::to_string(CountOf(c)) + "\r\n";
      } else {
        t += std::to_string(CountOf(c)) + (c + 1 < channels ? "," : "\r\n");
      }
    }
    return t;
  }
};
