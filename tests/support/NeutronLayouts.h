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

// QeltLayout: 6-byte Qelt records (time high word, time low word, channel word; each 16-bit word
// little-endian), after the 32-line text header of an "NU1" file when asked.
//
//   QeltLayout dat;                      // a raw "DAT" stream
//   dat.Hit(0, 0x1).Hit(10, 0x0101).EndOfSegment(20).Hit(0, 0x1);
class QeltLayout {
 public:
  explicit QeltLayout(bool nu1 = false) {
    if (!nu1) return;
    body = "qel neutron data\r\nBASE 2\r\r\n";
    for (int n = 3; n <= 32; ++n) body += "header line " + std::to_string(n) + (n % 2 == 0 ? "\n" : "\r");
  }
  QeltLayout& Hit(uint32_t time, uint16_t channels) {
    for (uint16_t w : {static_cast<uint16_t>(time >> 16), static_cast<uint16_t>(time & 0xFFFFu), channels}) {
      body.push_back(static_cast<char>(w & 0xFFu));
      body.push_back(static_cast<char>(w >> 8));
    }
    return *this;
  }
  QeltLayout& EndOfSegment(uint32_t time, uint16_t tubes = 0) {
    return Hit(time, static_cast<uint16_t>(0x8000u | tubes));
  }
  const std::string& Build() const { return body; }

  std::string body;
};

// TwoALogLayout: a 2A log with its head (date and time, the two run-time lines, the total count,
// the counter set-up and rate lines), "Counter Data" sections and the closing comments line.
//
//   TwoALogLayout log;
//   log.Section(64, {500, 300, 100}).Section(128, {200, 250});
//   Write(log.Build(), "run.log");
class TwoALogLayout {
 public:
  TwoALogLayout() {
    head = "03/04/2021, 10:20:30, shift register run\r\n**** Counter Setup *****\r\nTotal Run Time = 200.5\r\n"
           "Live:   Total Run Time =  200.5\r\nSum counts = 1000\r\nAverage Count Rate = 5.0\r\n";
  }
  static constexpr long kCountedEntries = INT64_MIN;
  // `entries` overrides the entry count the section declares.
  TwoALogLayout& Section(long gateUs, std::vector<long> counts, long entries = kCountedEntries) {
    body += "***** Counter Data *****\r\nRun 1\r\n" +
            std::to_string(entries == kCountedEntries ? static_cast<long>(counts.size()) : entries) +
            "     total number of multiplet entries\r\n-\r\n" + std::to_string(gateUs) +
            "     gate-width (microseconds)\r\n-\r\n-\r\nk, gates\r\n";
    for (size_t k = 0; k < counts.size(); ++k) body += std::to_string(k) + ",  " + std::to_string(counts[k]) + "\r\n";
    return *this;
  }
  std::string Build() const { return head + body + "*****User comments*****\r\nnone\r\n"; }

  std::string head, body;
};

// FissionMeterLayout: a Fission Meter real-time log: the title line, the counter set-up on line 4,
// line 14 with date, time and (when given) the "BW" gate width, then "MSum" blocks of rows "A" and
// tab-separated counts of gates with 0, 1, 2 ... neutrons, each block ended by an empty line.
class FissionMeterLayout {
 public:
  explicit FissionMeterLayout(const std::string& line14 = "03/04/2021, 10:20:30, BW: 128  us") {
    text = "Fission Meter REAL TIME DATA\r\n-\r\n-\r\n**** Counter Setup *****\r\n";
    for (int n = 5; n <= 13; ++n) text += "-\r\n";
    text += line14 + "\r\n";
  }
  FissionMeterLayout& Block(const std::vector<std::vector<long>>& rows) {
    text += "MSum  block\r\nA\tn0\tn1\r\n";
    for (const std::vector<long>& row : rows) {
      text += std::to_string(row[0]);
      for (size_t j = 1; j < row.size(); ++j) text += "\t" + std::to_string(row[j]);
      text += "\r\n";
    }
    text += "\r\n";
    return *this;
  }
  const std::string& Build() const { return text; }

  std::string text;
};
