// Writes STE Pager-X text test files: per record a header line ("01=STE 2006Jan15 12:34:56 SRC
// LT=300") and its 256 counts, comma-separated, sixteen to a line.
//
//   PagerXLayout pager;
//   pager.dateAfterEquals = true;    // "01=2006Jan15 ..." with no "STE"
//   morvil_test::WriteFile(path, pager.Text());
#pragma once

#include <cstdint>
#include <string>

struct PagerXLayout {
  int records = 2;
  int channels = 256;
  bool dateAfterEquals = false;
  bool title = true;                // a first line before the first header
  bool commaBeforeLineEnd = false;  // "...,16,\r\n17,..." as the instrument's own export

  // Record r (from 1), channel k (from 1).
  static int64_t CountOf(int r, int k) { return r * 1000 + k; }
  std::string Text() const {
    std::string t = title ? "STE PAGER export\r\n" : "";
    for (int r = 1; r <= records; ++r) {
      const std::string label = "0" + std::to_string(r);
      t += label + (dateAfterEquals ? "=" : "=STE ") + "2006Jan1" + std::to_string(4 + r) + " 12:34:56 " +
           (r % 2 ? "SRC" : "BKG") + " LT=" + std::to_string(290 + 10 * r) + "\r\n";
      for (int k = 1; k <= channels; ++k) {
        const bool lineEnd = k % 16 == 0 || k == channels;
        t += std::to_string(CountOf(r, k)) + (lineEnd ? (commaBeforeLineEnd && k < channels ? ",\r\n" : "\r\n") : ",");
      }
    }
    return t;
  }
};
