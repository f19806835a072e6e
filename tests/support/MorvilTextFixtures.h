// Small text files of hand-held instruments (palm CZT, Polaris, LB-125, TK-2, TK-3) for the
// conversion library's tests, built from a few settings so that each edge case is one field.
#pragma once

#include <string>

namespace morvil_fixtures {

// `n` lines "k * factor" (k from 1), each ended by `end`.
inline std::string CountLines(int n, int factor = 1, const std::string& end = "\r\n") {
  std::string text;
  for (int k = 1; k <= n; ++k) text += std::to_string(k * factor) + end;
  return text;
}

struct PalmCztFile {
  int records = 1;
  int counts = 512;
  std::string after;  // text after the last record's counts
};

inline std::string PalmCztText(const PalmCztFile& f) {
  std::string text = "CZT spectrometer log\r\n";
  for (int r = 1; r <= f.records; ++r) {
    text += "Run Number " + std::to_string(r) + "\r\nSTRT=2008/03/0" + std::to_string(r) +
            " 10:20:30 LT=300\r\n  OFFSET SLOPE CURVATURE\r\n  1.5 2.9 0.0001 CHANNEL PARAMETERS\r\nSpectrum\r\n" +
            CountLines(f.counts, r);
  }
  return text + f.after;
}

struct PolarisFile {
  bool alternate = false;
  int values = 1024;
  bool end = true;
};

inline std::string PolarisText(const PolarisFile& f) {
  std::string text =
      "XIA Polaris WAVES export\r\nSpectrum data saved: Tuesday, March 04, 2008, 10:20:30\r\nCondition = shielded\r\n"
      "Operator = JD\r\nRun Time [sec]= 120\r\nLive Time [sec]= 100\r\n";
  if (f.alternate) text += "Alternate Run Time [sec]= 60\r\nAlternate Live Time [sec]= 50\r\n";
  text += "BEGIN\r\n" + CountLines(f.values) + (f.end ? "END\r\n" : "");
  return text;
}

struct BertholdFile {
  int records = 1;
  int counts = 1024;
  std::string fullScale = "3000";
};

inline std::string BertholdText(const BertholdFile& f) {
  std::string text = "Berthold LB-125 spectrum export\r\n";
  for (int r = 1; r <= f.records; ++r) {
    text += "# 0" + std::to_string(r) + ".03.2008 10:20:30\r\nEnergy: " + f.fullScale +
            " keV\r\nReal Time: 120 s  Live Time: 100 s\r\n" + CountLines(f.counts, r, ",\r\n");
  }
  return text;
}

struct Tk2File {
  int records = 1;
  int counts = 256;
  std::string curvature = "1000";
};

inline std::string Tk2Text(const Tk2File& f) {
  std::string text;
  for (int r = 1; r <= f.records; ++r) {
    text += "RUN NUMBER " + std::to_string(r) + "\r\nCOLLECT TIME 300\r\nOffset: 1.5  Slope: 2.9  Curvature: " +
            f.curvature + "\r\nDATA DD.: ";
    for (int k = 1; k <= f.counts; ++k) text += std::to_string(k * r) + " ";
    text += "\r\n";
  }
  return text;
}

struct Tk3File {
  int records = 1;
  std::string monthDay = "12/31";
  bool badFirstTable = false;
};

inline std::string Tk3Text(const Tk3File& f) {
  // The file opens with a summary table, so its signature lies within the first few kilobytes.
  std::string text = "TK-3 survey\r\nPEAK INDEX COUNTS\r\nRESULTS none\r\n";
  for (int r = 1; r <= f.records; ++r) {
    text += "RUN = 1" + std::to_string(r) + " " + f.monthDay + " 23:00:00\r\nTEMPERATURE = 25\r\nREALTIME = 120\r\n"
            "DEADTIME = -20\r\nOFFSET: 1.5\r\nSLOPE: 2.9\r\nCURVATURE: 0.0001\r\n";
    if (f.badFirstTable) text += "INDEX ENERGY COUNTS\r\n1 4.4 x\r\n";
    text += "INDEX ENERGY COUNTS\r\n";
    for (int k = 1; k <= 512; ++k) text += std::to_string(k) + "\t" + std::to_string(k * 3) + ", " + std::to_string(k * r) + "\r\n";
    text += "RESULTS\r\n";
  }
  return text;
}

}  // namespace morvil_fixtures
