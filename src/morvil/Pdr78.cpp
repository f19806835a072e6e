/*
 * Finds the bracketed title in the leading text lines, takes the date from a line below it, then
 * decodes 512 little-endian values into a TSpectrum. One offset moves through the text with each
 * NextLine call, so those calls must keep their order: the binary data's start is derived from
 * where the last one stops. The value width is measured before any value is read. Without a
 * readable file or a title, reading stops before any counts are stored.
 */
#include "morvil/Pdr78.h"

#include <cstdint>

#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

namespace {

constexpr double kDefaultGain = 3.1252446183953033;
constexpr int kValues = 512;  // the real time and 511 counts

// A line ends at a CR LF or LF CR pair; a lone CR or LF inside it is dropped.  False at the end
// of the bytes with nothing read.
bool NextLine(const std::string& bytes, size_t& at, std::string& line) {
  line.clear();
  if (at >= bytes.size()) return false;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == '\r' || c == '\n') {
      const char pair = c == '\r' ? '\n' : '\r';
      // Either order counts as one line end, so "A", CR, "B", CR, LF yields the single line "AB".
      if (at + 1 < bytes.size() && bytes[at + 1] == pair) {
        at += 2;
        return true;
      }
      ++at;
      continue;
    }
    line += c;
    ++at;
  }
  return true;
}

}  // namespace

int Pdr78ValueWidth(const std::string& bytes, size_t dataStart) {
  for (size_t at = dataStart + 1; at + 6 <= bytes.size(); ++at) {
    if (bytes.compare(at, 4, "{GS}") != 0) continue;
    // 512 values fill 512 bytes per byte of width, so a marker 1024 bytes on means 2. The division
    // drops a remainder; a quotient other than 1, 2 or 4 falls back to 2.
    const size_t blocks = (at - dataStart) / 512;
    return blocks == 1 || blocks == 2 || blocks == 4 ? static_cast<int>(blocks) : 2;
  }
  return 2;
}

void ReadPdr78(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "AN/PDR-78";
  std::string bytes;
  if (!ReadWholeFile(s.InputPath, bytes)) return;
  size_t at = 0;
  std::string line;
  bool titled = false;
  while (NextLine(bytes, at, line)) {
    const size_t open = line.find('[');
    if (open == std::string::npos) continue;
    const size_t close = line.find(']', open);
    s.Title = TrimText(line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    titled = true;
    break;
  }
  if (!titled) return;
  // The lines before and after the date are read only to move the offset on.
  NextLine(bytes, at, line);
  if (NextLine(bytes, at, line)) s.DateTimeText = line;
  NextLine(bytes, at, line);
  const size_t dataStart = at + 2;
  const int width = Pdr78ValueWidth(bytes, dataStart);

  s.EnergyCoefficients[0] = 0.0;
  s.EnergyCoefficients[1] = kDefaultGain;
  s.CalibrationValid = 1;
  AddWarning(s, "Warning: A default energy calibration for the AN/PDR-78 has been applied to this spectrum");

  const platform::ByteFields fields(bytes);
  for (int k = 0; k < kValues; ++k) {
    const int64_t offset = static_cast<int64_t>(dataStart) + static_cast<int64_t>(k) * width;
    double value = 0.0;  // a value past the end of the file reads as 0
    if (width == 1) {
      uint8_t v = 0;
      if (fields.ReadLE(offset, v)) value = v;
    } else if (width == 2) {
      uint16_t v = 0;
      if (fields.ReadLE(offset, v)) value = v;
    } else {
      int32_t v = 0;
      if (fields.ReadLE(offset, v)) value = v;
    }
    if (k == 0) {
      s.TrueTime = value;
      s.TrueTimeRead = 1;
    } else {
      // Value 0 was the real time, so value k lands in channel k and channel 512 has no stored
      // value.
      s.Counts[k] = static_cast<float>(value);
    }
  }
  s.Counts[kValues] = 0.0f;
  s.ChannelCount = kValues;
  FinishSpectrumRead(s);
  s.ReadOk = 1;
}

}  // namespace morvil
