// Writes CSV rate-row files: the header, then one row per record with a six-digit spectrum
// number, the live time and the rates of every channel.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct CsvRateRowLayout {
  std::vector<std::vector<double>> rows;  // the rates of each record
  double live = 2.0;
  std::string lineEnd = "\r\n";
  bool lastLineEnd = true;

  // `count` rows of `channels` rates each; rate c of row r is (r + c) % 7 * 0.5.
  static CsvRateRowLayout Regular(int count, int channels) {
    CsvRateRowLayout layout;
    layout.rows.assign(static_cast<size_t>(count), std::vector<double>(static_cast<size_t>(channels)));
    for (int r = 0; r < count; ++r) {
      for (int c = 0; c < channels; ++c) layout.rows[r][c] = ((r + c) % 7) * 0.5;
    }
    return layout;
  }

  std::string Build() const {
    std::string out = "Spectrum,Livetime,cps,cps,cps" + lineEnd;
    char number[64];
    for (size_t r = 0; r < rows.size(); ++r) {
      std::snprintf(number, sizeof number, "%06zu,%g", r + 1, live);
      out += number;
      for (double rate : rows[r]) {
        std::snprintf(number, sizeof number, ",%g", rate);
        out += number;
      }
      if (r + 1 < rows.size() || lastLineEnd) out += lineEnd;
    }
    return out;
  }
};
