// Writes PFPA monitor files: records of the three kinds one after another, each plain or
// Huffman-coded (with the 256 eight-bit identity codes, so a coded payload is the plain one
// after the tree), with optional filler words between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteFields.h"
#include "support/HuffmanStream.h"

struct PfpaRecord {
  uint32_t marker = 0xA5A5A5A5u;
  uint32_t timeWord = 3600;          // the low 24 bits are the time of day
  std::vector<uint16_t> counts;      // 1024 values, 2048 for a waypoint (two detectors)
  bool coded = false;
  uint32_t neutrons = 0;
  int fillerWords = 0;               // zero words written before the record

  int64_t HeaderBytes() const { return marker == 0xA6A6A6A6u ? 112 : marker == 0xA7A7A7A7u ? 96 : 24; }
  int64_t LengthField() const { return HeaderBytes() - 4; }
  int64_t NeutronField() const { return marker == 0xA6A6A6A6u ? 40 : 24; }
};

inline std::string BuildPfpa(const std::vector<PfpaRecord>& records) {
  platform::ByteWriter w;
  for (const PfpaRecord& r : records) {
    for (int i = 0; i < r.fillerWords; ++i) w.Append(platform::ByteOrder::Little, uint32_t{0});
    w.Append(platform::ByteOrder::Little, r.marker);
    const int64_t header = static_cast<int64_t>(w.Size());
    w.Resize(static_cast<size_t>(header + r.HeaderBytes()));
    w.Put(header, platform::ByteOrder::Little, r.timeWord);
    if (r.marker != 0xA5A5A5A5u) w.Put(header + r.NeutronField(), platform::ByteOrder::Little, r.neutrons);
    platform::ByteWriter plain;
    for (uint16_t c : r.counts) plain.Append(platform::ByteOrder::Little, c);
    std::string payload = plain.Take();
    if (r.coded) {
      payload.resize(4096, '\0');
      payload = EncodeHuffman(ByteIdentityCodes(), payload);
      w.Put(header + r.LengthField(), platform::ByteOrder::Little, static_cast<uint32_t>(payload.size()));
    }
    w.AppendBytes(payload);
  }
  if (w.Size() < 512) w.Resize(512);
  return w.Take();
}
