// Writes GR-130/GR-135 ASCII PLUS test exports: one header line of comma-separated cells, one
// per record ("Jan. 15 2006  12:34:56 counts Live time (s) 300 neutron 4"), then one line per
// channel holding each record's count.
//
//   GrAsciiLayout gr;
//   gr.records = 3;
//   gr.channels = 256;
//   morvil_test::WriteFile(path, gr.Text());
#pragma once

#include <cstdint>
#include <string>

struct GrAsciiLayout {
  int records = 3;
  int channels = 1024;
  bool neutrons = true;
  std::string checksumErrorIn;  // a record number as text: that cell reports a checksum error

  // Record r (from 1), channel line c (from 0).
  static int64_t CountOf(int r, int c) { return r * 10000 + c; }
  static std::string LiveOf(int r) { return std::to_string(100 + r) + ".5"; }
  std::string Text() const {
    std::string t;
    for (int r = 1; r <= records; ++r) {
      t += "Jan. 1" + std::to_string(r) + " 2006  12:34:5" + std::to_string(r);
      if (checksumErrorIn == std::to_string(r)) t += " Checksum Error";
      t += " counts Live time (s) " + LiveOf(r);
      if (neutrons) t += " neutron " + std::to_string(r);
      t += r < records ? "," : "\r\n";
    }
    for (int c = 0; c < channels; ++c) {
      for (int r = 1; r <= records; ++r) t += std::to_string(CountOf(r, c)) + (r < records ? "," : "\r\n");
    }
    return t;
  }
};
