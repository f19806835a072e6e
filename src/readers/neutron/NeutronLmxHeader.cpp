/*
 * Turns the first bytes of an LMX file into an LmxHeader. ParseLmxHeader takes one line after
 * another from NextLine, matches the key at its start and converts the text after the first colon;
 * a field whose key does not appear keeps its default. The line that announces the binary data
 * ends the parse and fixes where the event stream starts.
 */
#include "readers/neutron/NeutronLmxHeader.h"

#include <cstdlib>
#include <string_view>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace neutron {

namespace {

// One line of at most 255 characters; a line end is CR, LF, CR LF or CR CR LF.  A longer line
// goes on as the next one.  Returns false at the end of the bytes.
bool NextLine(const std::string& bytes, size_t& at, std::string& line) {
  if (at >= bytes.size()) return false;
  const size_t start = at;
  while (at < bytes.size() && at - start < kLmxLineCharacters && bytes[at] != '\r' && bytes[at] != '\n') ++at;
  // The terminator is left out. A line of 300 characters comes back as one of 255 and one of 45,
  // with nothing skipped between them.
  line.assign(bytes, start, at - start);
  if (at >= bytes.size()) return true;
  if (bytes[at] == '\n') {
    ++at;
  } else if (bytes[at] == '\r') {
    ++at;
    if (at < bytes.size() && bytes[at] == '\n') {
      ++at;
    } else if (at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n') {
      // CR CR LF counts as one line end; without this case it would yield an extra empty line.
      at += 2;
    }
  }
  return true;
}

// A channel word: "0x" hexadecimal, a leading 0 octal, else decimal; the low 32 bits kept.
uint32_t ChannelWord(std::string value) {
  platform::Trim(value);
  // Base 0 lets the prefix choose the number system, and conversion stops at the first character
  // that does not fit. Text without a number gives 0.
  return static_cast<uint32_t>(std::strtoull(value.c_str(), nullptr, 0));
}

std::string Trimmed(std::string text) { return platform::Trim(text); }

}  // namespace

LmxHeader ParseLmxHeader(const std::string& bytes, std::string instrument) {
  LmxHeader h;
  h.instrument = std::move(instrument);
  size_t at = 0;
  std::string line;
  for (int n = 0; n < kLmxHeaderLineLimit && NextLine(bytes, at, line); ++n) {
    // Kept before the end test, so the closing line is in the list too and a binary export can
    // write the header back complete.
    h.lines.push_back(line);
    if (platform::StartsWith(line, "BinaryDataFollows")) {
      h.complete = true;
      // NextLine has already stepped over the terminator, so `at` is the first byte of the event
      // stream.
      h.dataStart = static_cast<int64_t>(at);
      return h;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    // Only the first colon separates key from value, so a time such as 10:20:30 keeps its own
    // colons.
    const std::string value = line.substr(colon + 1);
    // Without a bracket this is npos, and substr(0, bracket) then takes the whole value.
    const size_t bracket = value.find('[');
    std::string upper = line;
    platform::MakeUpper(upper);
    if (platform::StartsWith(line, "DateStart")) {
      h.date = Trimmed(value.substr(0, bracket));
    } else if (platform::StartsWith(line, "TimeStart")) {
      // "10:20:30 [Z]" becomes "10:20:30 Z"; a value with another bracketed note is kept whole.
      const bool zulu = bracket != std::string::npos &&
                        (value.find("[z]", 1) != std::string::npos || value.find("[Z]", 1) != std::string::npos);
      h.time = zulu ? Trimmed(value.substr(0, bracket)) + " Z" : Trimmed(value);
    } else if (platform::StartsWith(line, "ChannelsForAnalysis") || platform::StartsWith(line, "AnalysisChannels")) {
      h.analysisChannels = ChannelWord(value);
    } else if (platform::StartsWith(line, "MeasurementDescription")) {
      h.description = Trimmed(value);
    } else if (platform::StartsWith(line, "FifoLostCounts")) {
      const double lost = platform::Atof(Trimmed(value));
      // Limits the value before the cast; negative numbers and NaN fail both comparisons and give
      // 0.
      h.fifoLost = lost >= 9.2e18 ? INT64_MAX : lost > 0 ? static_cast<int64_t>(lost) : 0;
    } else if (platform::StartsWith(line, "BinaryDataClockFormat")) {
      const std::pair<const char*, int> widths[] = {{"INT8", 8}, {"INT16", 16}, {"INT24", 24}, {"INT32", 32}, {"INT64", 64}};
      for (const auto& [name, bits] : widths)
        if (platform::Contains(upper, name)) h.clockWidth = bits;
    } else if (platform::StartsWith(line, "BinaryDataClockTickLength")) {
      // The tick is kept in nanoseconds: "1 [us]" gives 1000 and "500 [ps]" gives 0.5. A line with
      // none of the three units is taken as nanoseconds already.
      double tick = platform::Atof(Trimmed(value));
      if (platform::Contains(upper, "[PS]")) tick /= 1000.0;
      if (platform::Contains(upper, "[US]")) tick *= 1000.0;
      if (platform::Contains(upper, "[MS]")) tick *= 1000000.0;
      h.tickNs = tick;
    } else if (platform::StartsWith(line, "BinaryDataActiveChannels")) {
      h.activeChannels = ChannelWord(value);
    } else if (platform::StartsWith(line, "InstrumentType")) {
      // Replaces the caller's text, while the model and mode lines append to what stands, so the
      // result depends on the order of the lines.
      h.instrument = Trimmed(value) + ";   ";
    } else if (platform::StartsWith(line, "InstrumentModel")) {
      h.instrument += Trimmed(value) + ";   ";
    } else if (platform::StartsWith(line, "InstrumentMode ") || platform::StartsWith(line, "InstrumentMode:")) {
      h.instrument += "Mode: " + Trimmed(value);
    }
  }
  // No end line within the limit: `complete` stays false, and the open refuses the file.
  return h;
}

}  // namespace neutron
