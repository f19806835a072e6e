// Writes A004 text exports: four header lines, optional filler lines, the marker line
// "A004USERDEFINED" and data lines of an index and up to eight counts, every line CR LF.
#pragma once

#include <string>
#include <vector>

#include "platform/Numbers.h"

struct A004Layout {
  std::string line1 = "A004NUCICA   HPGE   0   0     0";
  std::string line2 = "A004     3564.00     3600.00    16";
  std::string line3 = "A00405/11/09 14:30:12.5 05/11/09 15:30:12";
  std::string line4 = "A004 1.00000000E-01 2.00000000E+00 3.00000000E-03 4.00000000E-04";
  std::vector<std::string> filler = {"A004  sample"};
  bool marker = true;
  std::vector<double> counts = std::vector<double>(16, 7.0);
  int countsPerLine = 8;

  std::string Text() const {
    std::string text = line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n" + line4 + "\r\n";
    for (const std::string& line : filler) text += line + "\r\n";
    if (marker) text += "A004USERDEFINED\r\n";
    for (size_t i = 0; i < counts.size(); i += countsPerLine) {
      std::string line = "A004 " + std::to_string(i);
      for (size_t k = i; k < counts.size() && k < i + countsPerLine; ++k) line += platform::FormatPrintf(" %.0f", counts[k]);
      text += line + "\r\n";
    }
    return text;
  }
};
