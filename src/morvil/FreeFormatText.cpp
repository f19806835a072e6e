#include "morvil/FreeFormatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"
#include "platform/Numbers.h"

namespace morvil {

NumberStream::NumberStream(const std::vector<std::string>& lines, size_t firstLine, std::string separators)
    : lines_(lines), line_(firstLine), separators_(std::move(separators)) {}

bool NumberStream::SkipSeparators() {
  while (line_ < lines_.size()) {
    const std::string& text = lines_[line_];
    while (column_ < text.size() && separators_.find(text[column_]) != std::string::npos) ++column_;
    if (column_ < text.size()) return true;
    ++line_;
    column_ = 0;
  }
  return false;
}

bool NumberStream::AtEnd() { return !SkipSeparators(); }

bool NumberStream::Next(double& value, bool& converted) {
  if (!SkipSeparators()) return false;
  const std::string& text = lines_[line_];
  const size_t start = column_;
  while (column_ < text.size() && separators_.find(text[column_]) == std::string::npos) ++column_;
  const std::string_view token = std::string_view(text).substr(start, column_ - start);
  converted = TryCountOrTerm(token, value);
  return true;
}

void RefuseChannelCount(TSpectrum& s, int64_t channels) {
  FailRead(s, "The spectrum has " + std::to_string(channels) + " channels, more than the " +
                  std::to_string(kMaxChannels) + " that can be converted");
}

bool PutCountOrRefuse(TSpectrum& s, int64_t channel, double count) {
  if (PutCount(s, channel, count)) return true;
  RefuseChannelCount(s, channel);
  return false;
}

bool IsWholeCount(double count) { return std::isfinite(count) && count == std::trunc(count); }

std::string CountValueText(double count) {
  if (IsWholeCount(count)) {
    // The float nearest the largest count a file may hold (1e30) lies just past it: its digits in
    // full would read back as a count no reader takes.  Its shortest text is the same float.
    if (!platform::IsReadableFileValue(count) && static_cast<double>(static_cast<float>(count)) == count) {
      char text[64];
      return std::string(text, std::to_chars(text, text + sizeof text, static_cast<float>(count)).ptr);
    }
    return FormatFixed(count, 0);
  }
  std::string text = FormatFixed(count, 3);
  if (!std::isfinite(count)) return text;
  // Three decimals unless they read back as another count: 0.0004 would come back as "0.000", a
  // zero, which a counted-zero list takes for the start of a run.  Then as many digits as it takes.
  const float stored = static_cast<float>(count);
  double back = 0.0;
  for (int digits = 1; !(TryStrToFloat(text, back) && static_cast<float>(back) == stored) && digits <= 17; ++digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, count);
    text = buffer;
  }
  return text;
}

const std::string& WriterSource(const TSpectrum& s) {
  return s.OriginalInputPath.empty() ? s.InputPath : s.OriginalInputPath;
}

}  // namespace morvil
