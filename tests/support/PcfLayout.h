// Writes TALMIR PCF test files: a 256-byte file header ("DHS" form by default), then records of
// `blocks` 256-byte blocks, each a 256-byte spectrum header and float32 counts.  Every field has
// a plain default, so a test sets only what it checks:
//
//   PcfLayout pcf;
//   pcf.records.resize(3);
//   pcf.records[1].title = "Second";
//   morvil_test::WriteFile(path, pcf.Build().Data());
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct PcfRecordLayout {
  // The 180-byte text area as stored; when empty, the three fixed 60-byte fields below.
  std::string textArea;
  std::string title = "Record title", source = "Source", description = "Description";
  std::string date = "12-Jan-2008 10:20:30.00";
  char tag = 'T';
  float liveTime = 100.0f, realTime = 120.0f;
  float fullScale[4] = {0.0f, 3000.0f, 0.0f, 0.0f};
  float neutrons = 25.0f;
  int32_t channels = 1024;
  float firstCount = 1.0f;  // channel j holds counts[j], or firstCount + j when there are fewer
  std::vector<float> counts;
  float multiplier = 0.0f;  // byte 220: the program's reader scales by it above 1
};

// The optional sections before the first record, which the program's reader knows: a
// deviation-pairs section (0x5100 bytes from its marker block) and an energy-bins section.
struct PcfSections {
  bool pairs = false;
  bool compressed = false;  // 16-bit energy and signed deviation in tenths of a keV
  std::vector<std::pair<double, double>> pairList;  // energy, deviation (keV)
  bool energyBins = false;
};

struct PcfLayout {
  uint16_t blocks = 17;
  bool dhs = true;
  std::string serial = "SN-0042";
  std::string vendor;  // placed in header text 1 when not empty
  std::vector<PcfRecordLayout> records = std::vector<PcfRecordLayout>(1);
  PcfSections sections;
  // When above 0 the file is cut to this many bytes.
  size_t cutTo = 0;

  static int64_t RecordAt(int index, uint16_t blocks) { return 256 + int64_t{index} * blocks * 256; }
  int64_t FirstRecordAt() const {
    return 256 + (sections.pairs ? 0x5100 : 0) + (sections.energyBins ? (int64_t{blocks} + 1) * 256 : 0);
  }
  int64_t At(int index) const { return FirstRecordAt() + int64_t{index} * blocks * 256; }

  void PutSections(LayoutBuilder& b) const {
    int64_t at = 256;
    if (sections.pairs) {
      b.Text(at, sections.compressed ? "DeviationPairsInFileCompressed" : "DeviationPairsInFile", 30);
      for (size_t k = 0; k < sections.pairList.size(); ++k) {
        const auto [energy, deviation] = sections.pairList[k];
        if (sections.compressed) {
          b.Le<uint16_t>(at + 256 + 4 * static_cast<int64_t>(k), static_cast<uint16_t>(energy));
          b.Le<int16_t>(at + 258 + 4 * static_cast<int64_t>(k), static_cast<int16_t>(deviation * 10));
        } else {
          b.Le<float>(at + 256 + 8 * static_cast<int64_t>(k), static_cast<float>(energy));
          b.Le<float>(at + 260 + 8 * static_cast<int64_t>(k), static_cast<float>(deviation));
        }
      }
      at += 0x5100;
      b.SizeTo(static_cast<size_t>(at));
    }
    if (sections.energyBins) {
      b.Text(at, "Energy", 6);
      at += (int64_t{blocks} + 1) * 256;
      b.SizeTo(static_cast<size_t>(at));
    }
  }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<uint16_t>(0, blocks);
    if (dhs) b.Text(2, "DHS", 3).Text(5, "", 251, ' ').Le<int16_t>(64, 7).Le<uint16_t>(236, 12).Le<uint16_t>(238, 34);
    if (!vendor.empty()) b.Text(12, vendor, 36, ' ');
    b.Text(166, serial, 18, ' ');
    PutSections(b);
    for (size_t r = 0; r < records.size(); ++r) {
      const PcfRecordLayout& rec = records[r];
      const int64_t at = At(static_cast<int>(r));
      if (rec.textArea.empty()) {
        b.Text(at, rec.title, 60, ' ').Text(at + 60, rec.source, 60, ' ').Text(at + 120, rec.description, 60, ' ');
      } else {
        b.Text(at, rec.textArea, 180, ' ');
      }
      b.Text(at + 180, rec.date, 23, ' ').Text(at + 203, std::string(1, rec.tag), 1);
      b.Le<float>(at + 204, rec.liveTime).Le<float>(at + 208, rec.realTime);
      for (int k = 0; k < 4; ++k) b.Le<float>(at + 224 + 4 * k, rec.fullScale[k]);
      b.Le<float>(at + 220, rec.multiplier).Le<float>(at + 248, rec.neutrons).Le<int32_t>(at + 252, rec.channels);
      const int32_t stored = std::min<int32_t>(rec.channels, (blocks - 1) * 64);
      for (int32_t j = 0; j < stored; ++j) {
        const float count = j < static_cast<int32_t>(rec.counts.size()) ? rec.counts[j] : rec.firstCount + static_cast<float>(j);
        b.Le<float>(at + 256 + 4 * j, count);
      }
      b.SizeTo(static_cast<size_t>(At(static_cast<int>(r) + 1)));
    }
    if (cutTo > 0) b.SizeTo(cutTo);
    return b;
  }
};
