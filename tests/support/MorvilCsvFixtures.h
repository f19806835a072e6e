// Small RadSMART, ICS 4000, NanoSpec and Yugo CSV files for the conversion library's tests, built
// from a few settings so that each edge case is one field.  Record r's count of channel k is k r.
#pragma once

#include <string>

namespace morvil_fixtures {

// One column per record, always 1,024 channel rows: the row of channel 5 with two records is
// "5,5,10". The day is a 0 followed by 3 + r, so it keeps two digits for up to six records.
inline std::string RadSmartCsv(int records) {
  std::string start = "Start", real = "Real Time (s)";
  for (int r = 1; r <= records; ++r) {
    start += ",\"Tue Mar 0" + std::to_string(3 + r) + " 10:20:30 2008\"";
    real += "," + std::to_string(119 + r);
  }
  std::string text = "RadSmart export\r\nunit 7\r\n" + start + "\r\nsite\r\n" + real + "\r\n6\r\n7\r\n8\r\nChannel\r\n";
  for (int k = 1; k <= 1024; ++k) {
    text += std::to_string(k);
    for (int r = 1; r <= records; ++r) text += "," + std::to_string(k * r);
    text += "\r\n";
  }
  return text;
}

// Without `correction` its line is left out, so every later line moves up by one. The times carry
// a thousands comma, the same character that separates channel and count in the rows.
inline std::string Ics4000Csv(int counts, bool correction = true) {
  std::string text = "ICS 4000 export\r\n";
  if (correction) text += "CZTCorrection: on\r\n";
  text += "Date:04Mar2008 10:20:30\r\nLive time:1,200\r\nReal time:1,250\r\nComment:soil sample\r\nRate:\r\n";
  for (int k = 1; k <= counts; ++k) text += std::to_string(k) + "," + std::to_string(k) + "\r\n";
  return text;
}

inline std::string NanoSpecCsv(int rows) {
  std::string text = "NanoSpec export\r\nCollection Date,03/04/2008\r\nCollection Time,10:20:30\r\nLive Time,100\r\n"
                     "Real Time,120\r\nComments,soil sample\r\nChannel,Counts\r\n";
  // Row 3 holds a text in place of its count, provided there are at least three rows.
  for (int k = 1; k <= rows; ++k) text += std::to_string(k) + "," + (k == 3 ? std::string("n/a") : std::to_string(k)) + "\r\n";
  return text;
}

// The gain is a text of its own, so it can disagree with `rows` or be no number.
struct YugoFile {
  int records = 2;
  int rows = 1024;
  std::string gain = "1024";
};

inline std::string YugoCsv(const YugoFile& f) {
  std::string date = "Start Date:", time = "Start Time:", live = "Live Time:", real = "Real Time:", head = "Channel";
  for (int r = 1; r <= f.records; ++r) {
    // Record 1 gets 03/04/2008, 100 s live and 120 s real; record 2 the next day, 101 s and 121 s.
    date += ",03/0" + std::to_string(3 + r) + "/2008";
    // Times are separated by tabs, the other lines by commas.
    time += "\t10:20:30";
    live += "," + std::to_string(99 + r) + " s";
    real += ",," + std::to_string(119 + r) + " s";  // a run of separators counts as one
    head += ",Record " + std::to_string(r);
  }
  std::string text = "Detector Name:,NaI 3x3\r\nComments:,soil sample\r\nConversion Gain:," + f.gain + "\r\n" + date +
                     "\r\n" + time + "\r\n" + live + "\r\n" + real + "\r\n" + head + "\r\n";
  for (int k = 1; k <= f.rows; ++k) {
    text += std::to_string(k);
    for (int r = 1; r <= f.records; ++r) text += "," + std::to_string(k * r);
    text += "\r\n";
  }
  return text;
}

}  // namespace morvil_fixtures
