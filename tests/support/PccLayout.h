// Writes TALMIR PCC test files: a 32-byte header ("296" and the record length in 32-byte
// blocks), then records of a 64-byte head and 16-bit counts.  Plain defaults throughout:
//
//   PccLayout pcc;
//   pcc.records.resize(3);
//   pcc.records[1].counts = {1, 40000};
//   pcc.Build().Save(path);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct PccLayout {
  struct Record {
    std::string title = "Record title";
    float live = 95.0f, real = 100.0f;
    int16_t channels = 128;
    int16_t dateWords[3] = {14, 3, 2010};  // written "second/first/third": 3/14/2010
    int16_t hour = 9, minute = 8;
    uint8_t second = 7;
    char tag = 'T';
    float multiplier = 1.0f;
    std::vector<uint16_t> counts;  // channel i (from 0) holds counts[i], or i % 13 when there are fewer
  };
  uint16_t blocks = 10;  // 320-byte records: a head and 128 counts
  std::vector<Record> records = std::vector<Record>(2);
  // When above 0 the file is cut to this many bytes.
  size_t cutTo = 0;

  int64_t RecordBytes() const { return 32 * static_cast<int64_t>(blocks); }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<uint16_t>(0, blocks).Text(2, "296", 3);
    for (size_t r = 0; r < records.size(); ++r) {
      const Record& rec = records[r];
      const int64_t at = 32 + static_cast<int64_t>(r) * RecordBytes();
      b.Text(at, rec.title, 16, ' ').Le<float>(at + 16, rec.live).Le<float>(at + 20, rec.real);
      b.Le<int16_t>(at + 24, rec.channels);
      for (int w = 0; w < 3; ++w) b.Le<int16_t>(at + 26 + 2 * w, rec.dateWords[w]);
      b.Le<int16_t>(at + 32, rec.hour).Le<int16_t>(at + 34, rec.minute).Le<uint8_t>(at + 36, rec.tag);
      b.Le<uint8_t>(at + 42, rec.second).Le<float>(at + 44, rec.multiplier);
      for (int i = 0; i < rec.channels && 64 + 2 * i + 2 <= RecordBytes(); ++i) {
        const uint16_t count = i < static_cast<int>(rec.counts.size()) ? rec.counts[i] : static_cast<uint16_t>(i % 13);
        b.Le<uint16_t>(at + 64 + 2 * i, count);
      }
      b.SizeTo(static_cast<size_t>(at + RecordBytes()));
    }
    if (cutTo > 0) b.SizeTo(cutTo);
    return b;
  }
};
