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
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

// Any GR export from its header cells and its columns (column r is record r + 1's values, one a
// channel line): the ASCII form ("06:01:15 10:11:12 cpm Live time (s) 300") as well as PLUS.
struct GrExportLayout {
  std::vector<std::string> cells;
  std::vector<std::vector<double>> columns;
  std::string separator = ",";
  std::string lineEnd = "\r\n";

  // `lines` channel lines; channel c of column r holds (r + 1) * 1000 + c.
  static GrExportLayout Counting(std::vector<std::string> cells, int lines) {
    GrExportLayout gr;
    gr.cells = std::move(cells);
    gr.columns.assign(gr.cells.size(), std::vector<double>(static_cast<size_t>(lines)));
    for (size_t r = 0; r < gr.columns.size(); ++r) {
      for (int c = 0; c < lines; ++c) gr.columns[r][static_cast<size_t>(c)] = static_cast<double>((r + 1) * 1000 + c);
    }
    return gr;
  }
  std::string Text() const {
    std::string t;
    for (size_t r = 0; r < cells.size(); ++r) t += cells[r] + (r + 1 < cells.size() ? separator : lineEnd);
    const size_t lines = columns.empty() ? 0 : columns[0].size();
    for (size_t c = 0; c < lines; ++c) {
      for (size_t r = 0; r < columns.size(); ++r) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", columns[r][c]);
        t += value + (r + 1 < columns.size() ? separator : lineEnd);
      }
    }
    return t;
  }
};
