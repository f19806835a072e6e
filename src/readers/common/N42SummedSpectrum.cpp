/*
 * Gathers what a summed spectrum's tags say about its detectors and samples, and words it as a
 * remark. OnSpectrumSummed sets the kind and starts the text; each OnSubsetSampleList after it
 * adds a name and updates the sample range, so the calls have to come in that order. Remark and
 * the sample getters only read the state those two leave behind.
 */
#include "readers/common/N42SummedSpectrum.h"

#include <algorithm>
#include <cmath>

#include "platform/Text.h"
#include "readers/common/N42Conventions.h"

namespace n42 {

using platform::Contains;

namespace {

constexpr int kSampleListCapacity = 16999;
constexpr int kNoQuoteStep = 19;

// The first double quote or apostrophe at or after `from`; -1 when none.
int FindEitherQuote(const std::string& s, int from) {
  const size_t at = s.find_first_of("\"'", static_cast<size_t>(std::max(from, 0)));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Clamped before the cast, because converting a double beyond the range of long is undefined; 2e9
// fits even a 32-bit long.
long HeldLong(double v) { return static_cast<long>(std::clamp(v, -2e9, 2e9)); }

}  // namespace

long SummedSubset::FirstSample() const { return HeldLong(lowest_); }
long SummedSubset::LastSample() const { return HeldLong(highest_); }

void SummedSubset::OnSpectrumSummed(const std::string& raw, const std::string& up, std::string& nuclides) {
  const bool full = Contains(up, "DETECTORSUBSET=\"FULL\"") || Contains(up, "DETECTORSUBSET='FULL'");
  kind_ = full ? 2 : 1;
  text_ = full ? "Full" : ":";
  nuclides.clear();
  const size_t name = up.find("NUCLIDESIDENTIFIED");
  if (name == std::string::npos || Contains(up, "NULL")) return;
  // The offset was found in the upper-cased copy but is used in `raw`, so the two texts must match
  // byte for byte in length.
  const int from = static_cast<int>(name);
  if (rules_.eitherQuote) {
    const int open = FindEitherQuote(raw, from);
    if (open < 0) return;
    const int close = FindEitherQuote(raw, open + 1);
    nuclides = close < 0 ? platform::Mid(raw, open + 1) : platform::Mid(raw, open + 1, close - open - 1);
    return;
  }
  int open = platform::Find(raw, '"', from);
  char quote = '"';
  if (open < 0) {
    open = platform::Find(raw, '\'', from);
    quote = '\'';
  }
  if (open < 0) {
    open = from + kNoQuoteStep;
    quote = 0;
  }
  int close = quote == '"' ? platform::Find(raw, '"', open + 1) : -1;
  // A value opened by a double quote may still close at an apostrophe when no second double quote
  // follows.
  if (close < 0) close = platform::Find(raw, '\'', open + 1);
  // With no closing quote, the tag's last character takes its place and is left out of the value.
  if (close < 0) close = static_cast<int>(raw.size()) - 1;
  if (close > open) nuclides = platform::Mid(raw, open + 1, close - open - 1);
}

void SummedSubset::OnSubsetSampleList(N42TagScanner& scan) {
  const std::string& tag = rules_.upperNames ? scan.Up() : scan.Raw();
  int open = -1, close = -1;
  if (rules_.eitherQuote) {
    open = FindEitherQuote(tag, 0);
    if (open >= 0) close = FindEitherQuote(tag, open + 1);
  } else {
    char quote = '"';
    open = platform::Find(tag, '"');
    if (open < 0) {
      open = platform::Find(tag, '\'');
      quote = '\'';
    }
    if (open >= 0) close = platform::Find(tag, quote, open + 1);
  }
  if (open >= 0) {
    const std::string name = close < 0 ? platform::Mid(tag, open + 1) : platform::Mid(tag, open + 1, close - open - 1);
    // The ":" set by OnSpectrumSummed gives way to the first name, so lists named A1 and B2 yield
    // "A1 + B2".
    text_ = text_ == ":" ? name : text_ + " + " + name;
  }
  if (rules_.restartRange) {
    // The start values are crossed so that the first sample sets both ends; the samples 3 5 9 give
    // 3 to 9.
    lowest_ = 100000;
    highest_ = 0;
  }
  int n = 0;
  scan.Numbers([&](double v) {
    if (n++ >= kSampleListCapacity) return;
    // atol of each piece where sample numbers are whole.
    const double sample = !rules_.wholeSamples ? v : std::isfinite(v) ? std::trunc(v) : 0.0;
    lowest_ = std::min(lowest_, sample);
    highest_ = std::max(highest_, sample);
  });
}

std::string SummedSubset::Remark(const char* summedFormat, const char* fullText, const char* plain) const {
  if (kind_ == 2) return fullText;
  if (kind_ == 1) return platform::FormatPrintf(summedFormat, text_.c_str(), FirstSample(), LastSample());
  return plain;
}

}  // namespace n42
