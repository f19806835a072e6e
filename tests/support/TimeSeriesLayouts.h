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

struct RsvLayout {
  static constexpr int64_t kHeaderBytes = 1423;
  static constexpr int32_t kLayoutA = 23553;
  static constexpr int32_t kLayoutB = 23473;
  struct Detector {
    uint32_t realMicroseconds = 1000000;  // 0: the detector is absent
    uint32_t liveMicroseconds = 900000;
    bool neutron = true;
    uint32_t neutrons = 7;
  };
  struct Record {
    uint32_t started = 1268557687;  // 14 March 2010 09:08:07 UTC
    uint8_t gpsState = 1;           // 0: the position is valid
    double xyz[3] = {};
    Detector detectors[4];
  };
  uint16_t channels = 1024;
  double offset = -3.0, gain = 3.0, quadratic = 0.0001;
  int32_t recordBytes = kLayoutA;
  int32_t headerRecords = -1;  // -1: the number of records below
  std::vector<Record> records = std::vector<Record>(3);

  // Where a field of layout A lies in this layout.
  int64_t At(int64_t offsetA) const { return recordBytes == kLayoutB && offsetA >= 84 ? offsetA - 80 : offsetA; }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Text(0, "RSV", 3).Le<uint16_t>(395, channels).Le<double>(401, offset).Le<double>(409, gain);
    b.Le<double>(417, quadratic).Le<int32_t>(1351, recordBytes);
    b.Le<int32_t>(1355, headerRecords >= 0 ? headerRecords : static_cast<int32_t>(records.size()));
    b.SizeTo(kHeaderBytes);
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      const int64_t at = kHeaderBytes + static_cast<int64_t>(i) * recordBytes;
      b.Le<uint32_t>(at + 1, r.started).Le<uint8_t>(at + 24, r.gpsState);
      for (int k = 0; k < 3; ++k) b.Le<double>(at + 29 + 8 * k, r.xyz[k]);
      for (int d = 0; d < 4; ++d) {
        const Detector& det = r.detectors[d];
        b.Le<uint32_t>(at + At(636 + 5161 * d), det.realMicroseconds);
        for (int c = 0; c < 1025; ++c) {
          b.Le<uint32_t>(at + At(642 + 5161 * d + 4 * c), SeriesCount(static_cast<int>(i) + 1, d + 1, c));
        }
        b.Le<uint32_t>(at + At(4742 + 5161 * d), det.liveMicroseconds);
        b.Le<uint8_t>(at + At(21275 + 554 * d), det.neutron ? 1 : 0);
        b.Le<uint32_t>(at + At(21791 + 554 * d), det.neutrons);
      }
      b.SizeTo(static_cast<size_t>(at + recordBytes));
    }
    return b;
  }
};

struct FlexSpecLayout {
  static constexpr int64_t kBlocksAt = 514;
  static constexpr int64_t kBlockBytes = 4156;
  static constexpr int kBlockOf[5] = {0, 0, 1, 3, 4};
  struct Block {
    std::string name = "NaI-1";
    uint32_t realMicroseconds = 2500000;
    // A zero channel of 2 and the potassium line at channel 502: 2.92166 keV per channel.
    int32_t points[4] = {1, 64, 10, 5020};
    uint32_t neutrons = 3;
    uint16_t channels = 2048;
  };
  struct Record {
    uint64_t startNanoseconds = 1268557687000000000ull;  // 14 March 2010 09:08:07 UTC
    std::string sentence;
    Block blocks[5];  // detector d at blocks[d]
  };
  const char* signature = "BTIFS01";
  int64_t recordBytes = kBlocksAt + 6 * kBlockBytes;
  int64_t sizeField = -1;  // -1: recordBytes
  std::vector<Record> records = std::vector<Record>(3);

  LayoutBuilder Build() const {
    LayoutBuilder b;
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      const int64_t at = static_cast<int64_t>(i) * recordBytes;
      b.Text(at, signature, 8).Le<uint32_t>(at + 8, static_cast<uint32_t>(sizeField >= 0 ? sizeField : recordBytes));
      b.Le<uint64_t>(at + 26, r.startNanoseconds).Text(at + 34, r.sentence, 480);
      for (int d = 1; d <= 4; ++d) {
        const Block& k = r.blocks[d];
        const int64_t block = at + kBlocksAt + kBlockBytes * kBlockOf[d];
        b.Text(block + 2, k.name, 5).Le<uint32_t>(block + 22, k.realMicroseconds);
        for (int p = 0; p < 4; ++p) b.Le<int32_t>(block + 34 + 4 * p, k.points[p]);
        b.Le<uint32_t>(block + 54, k.neutrons).Le<uint16_t>(block + 58, k.channels);
        for (int c = 0; c < k.channels && 60 + 2 * c + 2 <= kBlockBytes; ++c) {
          b.Le<uint16_t>(block + 60 + 2 * c, static_cast<uint16_t>(SeriesCount(static_cast<int>(i) + 1, d, c)));
        }
      }
      b.SizeTo(static_cast<size_t>(at + recordBytes));
    }
    return b;
  }
};
