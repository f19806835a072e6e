// Writes Canberra CAM CNF files: a sample block, an acquisition block whose parameter and time
// areas run on past its first 512 bytes, one or two data blocks and the counts.  Built on
// platform::ByteWriter alone, so the benchmarks use it too:
//
//   CnfLayout cnf;
//   cnf.channels = 1024;
//   cnf.detectorKind = "IN1K";       // an Inspector 1000 file
//   std::string bytes = cnf.Build();
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ByteFields.h"

struct CnfLayout {
  std::string title = "CNF test spectrum";
  std::string titleSuffix;
  int32_t channels = 1024;
  std::vector<uint32_t> counts;  // channel k (from 1) holds counts[k - 1], or (k * 13) % 101 when there are fewer
  double start = 40000.5;        // days from 30 December 1899
  double realSeconds = 120.0, liveSeconds = 100.0;
  float offset = 1.5f, gain = 0.75f, quadratic = 1e-6f;
  std::string detectorKind = "HPGE";
  std::string probe;
  std::string serial = "12345";
  bool secondDataBlock = false;
  uint16_t parameterArea = 48;  // A, from the acquisition block's start
  uint16_t timeArea = 1100;     // B

  static constexpr int64_t kSample = 0, kAcquisition = 512, kData = 2048;

  static void PutWords(platform::ByteWriter& w, int64_t at, uint64_t value) {
    w.Put(at, platform::ByteOrder::Little, static_cast<uint32_t>(value));
    w.Put(at + 4, platform::ByteOrder::Little, static_cast<uint32_t>(value >> 32));
  }
  // Ticks of 100 ns since 17 November 1858.
  static uint64_t CamTime(double days) { return static_cast<uint64_t>((days + 15018.0) * 86400.0 * 1e7 + 0.5); }
  // A negated tick count, as stored.
  static uint64_t CamDuration(double seconds) {
    return static_cast<uint64_t>(-static_cast<int64_t>(seconds * 1e7 + 0.5));
  }
  // The VAX F-floating form of `value` as stored: four times the value in IEEE form, halves swapped.
  static uint32_t VaxWord(float value) {
    const float scaled = value * 4.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &scaled, sizeof bits);
    return (bits << 16) | (bits >> 16);
  }
  uint32_t Count(int64_t channel) const {
    return channel <= static_cast<int64_t>(counts.size()) ? counts[channel - 1] : static_cast<uint32_t>((channel * 13) % 101);
  }
  int64_t CountsOffset() const { return kData + (secondDataBlock ? 1024 : 512); }

  std::string Build() const {
    platform::ByteWriter w;
    w.Resize(static_cast<size_t>(CountsOffset()));
    w.Put(kSample, platform::ByteOrder::Little, uint8_t{1});
    w.Put(kSample + 1, platform::ByteOrder::Little, uint8_t{0x20});
    w.PutText(kSample + 48, title, 64);
    w.PutText(kSample + 112, titleSuffix, 16);
    const int64_t s0 = kAcquisition;
    w.Put(s0, platform::ByteOrder::Little, uint8_t{0});
    w.Put(s0 + 1, platform::ByteOrder::Little, uint8_t{0x20});
    w.Put(s0 + 34, platform::ByteOrder::Little, parameterArea);
    w.Put(s0 + 36, platform::ByteOrder::Little, timeArea);
    w.Put(s0 + 185, platform::ByteOrder::Little, channels);
    PutWords(w, s0 + timeArea + 49, CamTime(start));
    PutWords(w, s0 + timeArea + 57, CamDuration(realSeconds));
    PutWords(w, s0 + timeArea + 65, CamDuration(liveSeconds));
    const int64_t a = s0 + parameterArea;
    w.Put(a + 116, platform::ByteOrder::Little, VaxWord(offset));
    w.Put(a + 120, platform::ByteOrder::Little, VaxWord(gain));
    w.Put(a + 124, platform::ByteOrder::Little, VaxWord(quadratic));
    w.PutText(a + 204, detectorKind, 8, ' ');
    w.PutText(a + 312, probe, 16, ' ');
    w.PutText(a + 988, serial, 12);
    for (int64_t block : {kData, secondDataBlock ? kData + 512 : kData}) {
      w.Put(block, platform::ByteOrder::Little, uint8_t{5});
      w.Put(block + 1, platform::ByteOrder::Little, uint8_t{0x20});
    }
    // A real file's counts are padded to whole blocks; so are these, and a file is never shorter
    // than the block search needs.
    std::string bytes = w.Take();
    platform::ByteWriter out(std::move(bytes));
    const int64_t stored = channels > 0 && channels <= 65536 ? channels : 0;
    for (int64_t k = 1; k <= stored; ++k) out.Append(platform::ByteOrder::Little, Count(k));
    out.Resize((out.Size() + 1023) / 512 * 512);
    return out.Take();
  }
};
