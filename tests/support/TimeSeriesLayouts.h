// Writes test files of the detector systems' time-series formats: MPT (2296-byte records),
// FlexSpec Mobile ("BTIFS" records of detector blocks) and RSV (a 1423-byte header and records of
// four gamma and four neutron detectors).  Every field has a plain default; tests change the few
// they look at:
//
//   MptLayout mpt;
//   mpt.records.resize(5);
//   mpt.records[1].liveTicks = 0;
//   mpt.Build().Save(path);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

// Channel c of a record's spectrum in all three layouts: small, different per record and
// detector, never 0.
inline uint32_t SeriesCount(int record, int detector, int channel) {
  return static_cast<uint32_t>(1 + record + 3 * detector + channel % 7);
}

struct MptLayout {
  static constexpr int64_t kRecordBytes = 2296;
  struct Record {
    uint32_t neutrons[2] = {12, 30};
    uint32_t gammaTotal = 5000;
    uint16_t realTicks = 6504;  // 1 s
    uint16_t liveTicks = 3252;  // 0.5 s
    std::string sentence;       // the GGA text at offset 2128 of this record
  };
  std::vector<Record> records = std::vector<Record>(3);

  LayoutBuilder Build() const {
    LayoutBuilder b;
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      const int64_t at = static_cast<int64_t>(i) * kRecordBytes;
      b.Le<uint32_t>(at + 8, r.neutrons[0]).Le<uint32_t>(at + 12, r.neutrons[1]).Le<uint32_t>(at + 16, r.gammaTotal);
      for (int c = 0; c < 1024; ++c) b.Le<uint16_t>(at + 20 + 2 * c, static_cast<uint16_t>(SeriesCount(static_cast<int>(i) + 1, 1, c)));
      b.Le<uint16_t>(at + 2068, r.realTicks).Le<uint16_t>(at + 2072, r.liveTicks);
      if (!r.sentence.empty()) b.Text(at + 2128, r.sentence, 100);
      b.SizeTo(static_cast<size_t>(at + kRecordBytes));
    }
    return b;
  }
};
