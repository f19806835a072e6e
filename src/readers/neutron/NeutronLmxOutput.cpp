/*
 * Writes the records that an LMX pass hands over, as readable dump lines or as a new binary LMX
 * stream. Open chooses the kind, and the record calls then do nothing for a kind they do not
 * serve. Text lines are formatted by SpectrumReader::DumpListModeEvent; binary records go through
 * Relative, which counts their clocks from the range start and inserts rollovers. Finish has to be
 * called for the output to reach its target.
 */
#include "readers/neutron/NeutronLmxOutput.h"

#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "readers/neutron/NeutronEngine.h"

namespace neutron {

namespace {

// The first time that no longer fits a 32-bit clock word.
constexpr int64_t kClockSpan = int64_t{1} << 32;
// Limits how much output a single jump in time can produce.
constexpr int kMostRolloversPerRecord = 1000;
constexpr uint32_t kNoClock = 0xFFFFFFFFu;

std::string BitText(uint32_t value) {
  std::string bits(32, '0');
  // Bit 31 stands leftmost, so the value 5 ends in 101.
  for (int b = 0; b < 32; ++b)
    if ((value >> b) & 1u) bits[static_cast<size_t>(31 - b)] = '1';
  return bits;
}

// The columns every dump line shares: the 32 binary digits and the clock with thousands commas.
std::string BitsAndClock(uint32_t value, uint32_t clock) {
  return platform::FormatPrintf(" %s %13s  ", BitText(value).c_str(), ThousandsText(clock).c_str());
}

const char* FlagName(int32_t code) {
  switch (code) {
    case 0: return "    Flag";
    case 1: return "    Rollover";
    case 2: return "    Gate Start";
    case 3: return "    Gate End";
    case -1: return "    End of Data";
    default: return "";
  }
}

const char* StopText(int code) {
  switch (code) {
    case -13: return "     No Gate End --- Stopping File Read";
    case -14: return "     Negative Clock Tick --- Stopping File Read";
    case -15: return "     Same Clock Tick --- Stopping File Read";
    case -16: return "     Gate End (No Gate Start --- Stopping File Read)";
    default: return "";
  }
}

}  // namespace

bool LmxOutput::Open(Kind kind, const std::string& target, const std::string& source,
                     const std::vector<std::string>& headerLines, int clockWidth) {
  if (kind == Kind::None) return true;
  if (!out_.Open(target, source)) return false;
  // Set only once the output is open, so after a refused open the record calls write nothing.
  kind_ = kind;
  // The ticks one rollover stands for, 4294967296 for a 32-bit clock. From width 63 on the shift
  // would not fit a signed 64-bit number, so 0 is used.
  step_ = clockWidth >= 63 ? 0 : int64_t{1} << clockWidth;
  if (kind == Kind::Binary)
    for (const std::string& line : headerLines) Line(line);
  return true;
}

void LmxOutput::Word(uint32_t w) {
  // Written byte by byte, lowest first, so the file is little-endian on any host.
  const unsigned char bytes[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                  static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
  out_.Write(bytes, 4);
}

void LmxOutput::Record(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  Word(a);
  Word(b);
  Word(c);
  Word(d);
}

void LmxOutput::Line(const std::string& text) {
  const std::string line = text + "\r\n";
  out_.Write(line.data(), line.size());
}

// With a 32-bit clock and base 0, time 5000000000 writes one rollover and returns 705032704. The
// base is then 4294967296, so a record 100 ticks later returns 705032804 without another rollover.
uint32_t LmxOutput::Relative(int64_t relative) {
  int64_t rel = relative - base_;
  for (int n = 0; rel >= kClockSpan && n < kMostRolloversPerRecord; ++n) {
    Record(0, kNoClock, 1, kNoClock);
    rel -= kClockSpan;
    base_ += step_;
  }
  return static_cast<uint32_t>(rel);
}

void LmxOutput::Event(int64_t number, uint32_t word, uint32_t clock, int64_t relative) {
  if (kind_ == Kind::Text) {
    g_SpectrumReader.DumpListModeEvent(out_.File(), 1, 0, number, static_cast<int32_t>(word), static_cast<int32_t>(clock));
  } else if (kind_ == Kind::Binary) {
    // Taken before the event's first word goes out: Relative may write rollover records, which
    // must precede the event and not split it.
    const uint32_t rel = Relative(relative);
    Word(word);
    Word(rel);
  }
}

void LmxOutput::Flag(int32_t code, uint32_t clock, int64_t relative) {
  if (kind_ == Kind::Text) {
    // The first line shows the record's leading zero word, the second its code.
    g_SpectrumReader.DumpListModeEvent(out_.File(), 1, 1, 0, 0, static_cast<int32_t>(clock));
    // In the binary form only gates are written from here; rollovers come from Relative and the
    // end record from EndOfData.
    g_SpectrumReader.DumpListModeEvent(out_.File(), 1, 1, 0, code, static_cast<int32_t>(clock));
  } else if (kind_ == Kind::Binary && (code == 2 || code == 3)) {
    const uint32_t rel = Relative(relative);
    Record(0, rel, static_cast<uint32_t>(code), rel);
  }
}

void LmxOutput::Stop(int code, uint32_t value, uint32_t clock) {
  if (kind_ != Kind::Text) return;
  if (code == -16) g_SpectrumReader.DumpListModeEvent(out_.File(), 1, 1, 0, 0, static_cast<int32_t>(clock));
  // The negative code is passed as the line kind, which selects the Error line and its text.
  g_SpectrumReader.DumpListModeEvent(out_.File(), 1, code, 0, static_cast<int32_t>(value), static_cast<int32_t>(clock));
}

void LmxOutput::Separator(int sample) {
  if (kind_ == Kind::Text)
    Line(platform::FormatPrintf("-------------------------------------------------------------- Sample %ld", static_cast<long>(sample)));
}

void LmxOutput::EndOfData(int64_t relative) {
  if (kind_ != Kind::Binary) return;
  const uint32_t rel = Relative(relative + 1);
  // All ones reads back as code -1, the End of Data flag.
  Record(0, rel, 0xFFFFFFFFu, rel);
}

bool LmxOutput::Finish() {
  if (kind_ == Kind::None) return true;
  // Cleared first, so later record calls write nothing and a second Finish returns true.
  kind_ = Kind::None;
  return out_.Finish();
}

}  // namespace neutron

// Kind 0 is an event, 1 a flag whose code is in `value`, and other values are stop codes. With
// inRange 0 nothing is written.
void SpectrumReader::DumpListModeEvent(platform::File& file, int inRange, int kind, int64_t event, int32_t value,
                                       int32_t clock) {
  if (inRange == 0) return;
  const uint32_t bits = static_cast<uint32_t>(value);
  const uint32_t ticks = static_cast<uint32_t>(clock);
  std::string line;
  if (kind == 0) {
    // The number printed is the low 32 bits of the event number.
    line = platform::FormatPrintf("%8ld: ", static_cast<long>(static_cast<uint32_t>(event))) +
           neutron::BitsAndClock(bits, ticks);
  } else if (kind == 1) {
    line = "    Flag: " + neutron::BitsAndClock(bits, ticks) + neutron::FlagName(value);
  } else {
    line = "   Error: " + neutron::BitsAndClock(bits, ticks) + neutron::StopText(kind);
  }
  line += "\r\n";
  file.Write(line.data(), line.size());
}
