// Generators of neutron counter files for tests, fuzz seeds and benchmarks.
//
// LmxLayout: the text header (key lines ended by CR LF, "BinaryDataFollows" last) and the
// little-endian records of an LMX list-mode file:
//
//   LmxLayout lmx;                       // tick 100 ns, detector 2 active
//   lmx.Event(0x1, 5).Rollover().Event(0x10001, 7).EndOfData(9);
//   Write(lmx.Build(), "a.lmx");
#pragma once

#include <cstdint>
#include <string>
#include <vector>


class LmxLayout {
 public:
  LmxLayout() {
    header = {"ListModeDataFileVersion: 2.0",
              "InstrumentType: Neutron Multiplicity Counter",
              "InstrumentModel: JSR-15",
              "InstrumentMode: List",
              "DateStart: 2021-03-04 [yyyy-mm-dd]",
              "TimeStart: 10:20:30 [Z]",
              "MeasurementDescription:  Drum 7 ",
              "BinaryDataClockFormat: int32",
              "BinaryDataClockTickLength: 100 [ns]",
              "BinaryDataActiveChannels: 0xFFFFFFFF"};
  }
  // Replaces the line that begins with `key` (or adds it before the end of the header).
  LmxLayout& Key(const std::string& key, const std::string& value) {
    for (std::string& line : header)
      if (line.rfind(key, 0) == 0) {
        line = key + ": " + value;
        return *this;
      }
    header.push_back(key + ": " + value);
    return *this;
  }
  LmxLayout& Words(std::initializer_list<uint32_t> words) {
    for (uint32_t w : words)
      for (int b = 0; b < 4; ++b) body.push_back(static_cast<char>((w >> (8 * b)) & 0xFFu));
    return *this;
  }
  LmxLayout& Event(uint32_t channels, uint32_t clock) { return Words({channels, clock}); }
  LmxLayout& Flag(int32_t code, uint32_t clock) { return Words({0, clock, static_cast<uint32_t>(code), clock}); }
  LmxLayout& Rollover() { return Flag(1, 0xFFFFFFFFu); }
  LmxLayout& GateStart(uint32_t clock) { return Flag(2, clock); }
  LmxLayout& GateEnd(uint32_t clock) { return Flag(3, clock); }
  LmxLayout& EndOfData(uint32_t clock) { return Flag(-1, clock); }

  std::string HeaderText() const {
    std::string text;
    for (const std::string& line : header) text += line + "\r\n";
    return text + "BinaryDataFollows\r\n";
  }
  std::string Build() const { return HeaderText() + body; }

  std::vector<std::string> header;
  std::string body;  // the records, little-endian
};
