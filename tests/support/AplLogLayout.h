// Writes APL log test files: the calibration line, the column titles, then one TAB-separated
// measurement per line whose last field is the spectrum, comma-separated.  Every field has a plain
// default, so a test sets only what it checks:
//
//   AplLogLayout apl;
//   apl.records.resize(3);
//   platform::WriteWholeFile(path, apl.Text());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AplRecordLayout {
  std::string identity = "APL-7";
  int64_t startMs = 1136974272000;  // 2006-01-11 10:11:12 UTC
  double gross = 1234;
  int64_t liveMs = 9500;
  int64_t realMs = 10000;
  std::vector<int> spectrum = {0, 5, 0, 7};

  std::string Line() const {
    std::string t = identity + "\tPC-1\t" + std::to_string(startMs);
    for (int f = 3; f <= 7; ++f) t += "\tf" + std::to_string(f);
    t += "\t" + std::to_string(static_cast<int64_t>(gross)) + "\t9\t10\t11\t" + std::to_string(liveMs) + "\t" +
         std::to_string(realMs) + "\t";
    for (size_t c = 0; c < spectrum.size(); ++c) t += (c ? "," : "") + std::to_string(spectrum[c]);
    return t;
  }
};

struct AplLogLayout {
  std::string calibration = "# Calibration Coefficients: a0=-3.2 a1=2.95 a2=0.0001 a3=0 Elow=30";
  std::string titles = "ComputerName\tPC\tStart\tF3\tF4\tF5\tF6\tF7\tGross\tF9\tF10\tF11\tLive\tReal\tSpectrum";
  std::vector<AplRecordLayout> records = std::vector<AplRecordLayout>(3);
  std::string lineEnd = "\r\n";

  std::string Text() const {
    std::string t = calibration + lineEnd + titles + lineEnd;
    for (const AplRecordLayout& r : records) t += r.Line() + lineEnd;
    return t;
  }
};
