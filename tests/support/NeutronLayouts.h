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

// QmtLayout: big-endian word pairs of a QMT file.  With parity on (the "EPAR3132" first message)
// every record gets bit 31 set where that makes its parity even, unless it is asked to be odd.
//
//   QmtLayout qmt(true);                 // "EPAR3132"
//   qmt.Event(0x1, 100).Veto(150).Event(0x10001, 160).Message("hello");
class QmtLayout {
 public:
  explicit QmtLayout(bool parity = false) : parity_(parity) { Message(parity ? "EPAR3132" : "UDP13232"); }
  QmtLayout& Word(uint32_t w) {
    for (int b = 3; b >= 0; --b) body.push_back(static_cast<char>((w >> (8 * b)) & 0xFFu));
    return *this;
  }
  QmtLayout& Record(uint32_t w0, uint32_t w1, bool oddParity = false) {
    if (parity_ && ((__builtin_popcount(w0) + __builtin_popcount(w1)) % 2 == 1) != oddParity) w0 ^= 0x80000000u;
    return Word(w0).Word(w1);
  }
  QmtLayout& Event(uint32_t channels, uint32_t time) { return Record(channels, time); }
  QmtLayout& BadParityEvent(uint32_t channels, uint32_t time) { return Record(channels, time, true); }
  QmtLayout& Veto(uint32_t time) { return Record(0, time); }
  QmtLayout& Message(const std::string& text) {
    Word(0).Word(0).Word(static_cast<uint32_t>(text.size()));
    body += text;
    return *this;
  }
  const std::string& Build() const { return body; }

  std::string body;

 private:
  bool parity_;
};
