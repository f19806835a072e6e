// Writes GR-130 and GR-135 binary DAT test files: records that each start with "ZZZZ", of three
// kinds (GR-130; GR-135 version 1 of several sizes; GR-135 version 2).  Every field has a plain
// default, so a test sets only what it checks:
//
//   GrDatLayout dat;
//   dat.records = {GrRecordLayout::MakeVersion2(), GrRecordLayout::MakeVersion2()};
//   morvil_test::WriteFile(path, dat.Build().Data());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct GrRecordLayout {
  enum Kind { Gr130, Version1, Version2 } kind = Version2;
  int64_t size = 2124;
  char letter = 'A';                                  // the type letter ('A', 'C', 'S', 'D')
  uint64_t date = 80125105903;  // yymmddhhnnss, stored as six BCD bytes
  uint16_t serial = 3514;
  uint16_t neutrons = 12;                             // version 2 only
  float calibration[3] = {0.5f, 3.0f, 0.0f};
  uint32_t timeA = 100000;                            // GR-130: seconds; version 2: ms; version 1: none
  uint32_t timeB = 90000;                             // ms
  bool marked = true;                                 // "135" (version 2) or 00 04 (version 1) present
  // Version 2 only, written when not 0: the model digit before the letter, the detector material
  // code and the software version beside the serial.
  char model = 0;
  uint16_t material = 0;
  uint16_t version = 0;

  static GrRecordLayout MakeGr130() {
    GrRecordLayout r;
    r.kind = Gr130;
    r.size = 560;
    r.serial = 1609;
    r.timeA = 100;
    return r;
  }
  static GrRecordLayout MakeVersion1(int64_t size) {
    GrRecordLayout r;
    r.kind = Version1;
    r.size = size;
    return r;
  }
  static GrRecordLayout MakeVersion2() { return GrRecordLayout(); }

  int Channels() const { return kind == Gr130 ? 256 : 1024; }

  struct Offsets {
    int64_t date, serial, calibration, timeB, data;
  };
  Offsets Where() const {
    if (kind == Gr130) return {7, 27, 31, 47, 51};
    if (kind == Version2) return {13, 40, 44, 75, 79};
    if (size == 2099) return {7, 28, 31, 50, 54};
    if (size == 2124) return {13, 28, 44, 75, 79};
    return {size == 2127 ? 13 : 16, 28, 30, 42, 46};
  }

  // Channel j (3..N) holds j; the record is `size` bytes from `at`.
  void Place(LayoutBuilder& b, int64_t at) const {
    b.Text(at, "ZZZZ", 4);
    if (kind == Gr130) {
      b.Bytes(at + 4, std::string("0\x02", 2)).Le<uint8_t>(at + 6, static_cast<uint8_t>(letter));
      b.Le<uint16_t>(at + 14, static_cast<uint16_t>(timeA));
    } else if (kind == Version1) {
      b.Le<uint8_t>(at + 4, static_cast<uint8_t>(letter));
      if (marked) b.Bytes(at + 5, std::string("\x00\x04", 2));
    } else {
      if (marked) b.Text(at + 4, "135", 3);
      b.Le<uint8_t>(at + 8, static_cast<uint8_t>(letter)).Le<uint32_t>(at + 21, timeA);
      b.Le<uint16_t>(at + 36, neutrons);
      if (model != 0) b.Le<uint8_t>(at + 7, static_cast<uint8_t>(model));
      if (material != 0) b.Le<uint16_t>(at + 29, material);
      if (version != 0) b.Le<uint16_t>(at + 42, version);
    }
    const Offsets o = Where();
    if (date != 0) b.Bcd(at + o.date, 6, date);
    b.Le<uint16_t>(at + o.serial, serial);
    for (int k = 0; k < 3; ++k) b.Le<float>(at + o.calibration + 4 * k, calibration[k]);
    b.Le<uint32_t>(at + o.timeB, timeB);
    for (int j = 3; j <= Channels() && o.data + 2 * (j - 3) + 2 <= size; ++j) {
      b.Le<uint16_t>(at + o.data + 2 * (j - 3), static_cast<uint16_t>(j));
    }
    b.SizeTo(static_cast<size_t>(at + size));
  }
};

struct GrDatLayout {
  std::vector<GrRecordLayout> records = std::vector<GrRecordLayout>(1);

  LayoutBuilder Build() const {
    LayoutBuilder b;
    int64_t at = 0;
    for (const GrRecordLayout& r : records) {
      r.Place(b, at);
      at += r.size;
    }
    return b;
  }
};
