// Writes TALMIR PCF test files: a 256-byte file header ("DHS" form by default), then records of
// `blocks` 256-byte blocks, each a 256-byte spectrum header and float32 counts.  Every field has
// a plain default, so a test sets only what it checks:
//
//   PcfLayout pcf;
//   pcf.records.resize(3);
//   pcf.records[1].title = "Second";
//   morvil_test::WriteFile(path, pcf.Build().Data());
#pragma once

#include <cstdint>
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
  float firstCount = 1.0f;  // channel j holds firstCount + j - 1
};

struct PcfLayout {
  uint16_t blocks = 17;
  bool dhs = true;
  std::string serial = "SN-0042";
  std::string vendor;  // placed in header text 1 when not empty
  std::vector<PcfRecordLayout> records = std::vector<PcfRecordLayout>(1);
  // When above 0 the file is cut to this many bytes.
  size_t cutTo = 0;

  static int64_t RecordAt(int index, uint16_t blocks) { return 256 + int64_t{index} * blocks * 256; }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<uint16_t>(0, blocks);
    if (dhs) b.Text(2, "DHS", 3).Text(5, "", 251, ' ').Le<int16_t>(64, 7).Le<uint16_t>(236, 12).Le<uint16_t>(238, 34);
    if (!vendor.empty()) b.Text(12, vendor, 36, ' ');
    b.Text(166, serial, 18, ' ');
    for (size_t r = 0; r < records.size(); ++r) {
      const PcfRecordLayout& rec = records[r];
      const int64_t at = RecordAt(static_cast<int>(r), blocks);
      if (rec.textArea.empty()) {
        b.Text(at, rec.title, 60, ' ').Text(at + 60, rec.source, 60, ' ').Text(at + 120, rec.description, 60, ' ');
      } else {
        b.Text(at, rec.textArea, 180, ' ');
      }
      b.Text(at + 180, rec.date, 23, ' ').Text(at + 203, std::string(1, rec.tag), 1);
      b.Le<float>(at + 204, rec.liveTime).Le<float>(at + 208, rec.realTime);
      for (int k = 0; k < 4; ++k) b.Le<float>(at + 224 + 4 * k, rec.fullScale[k]);
      b.Le<float>(at + 248, rec.neutrons).Le<int32_t>(at + 252, rec.channels);
      const int32_t stored = std::min<int32_t>(rec.channels, (blocks - 1) * 64);
      for (int32_t j = 0; j < stored; ++j) b.Le<float>(at + 256 + 4 * j, rec.firstCount + static_cast<float>(j));
      b.SizeTo(static_cast<size_t>(RecordAt(static_cast<int>(r) + 1, blocks)));
    }
    if (cutTo > 0) b.SizeTo(cutTo);
    return b;
  }
};
