/*
 * Gathers what the tags of a summed spectrum say and turns it into a record's remark.
 * OnSpectrumSummed must run first: it sets the kind and puts the mark ":" in the text, which the
 * first OnSubsetSampleList replaces with its detector name. Remark and the sample getters then
 * read that state.
 */
#include "readers/n42/N42SummedSpectrum.h"

#include <algorithm>
#include <cmath>

#include "platform/Text.h"
#include "readers/n42/N42Conventions.h"

namespace n42 {

using platform::Contains;

namespace {

constexpr int kSampleListCapacity = 16999;
constexpr int kNoQuoteStep = 19;

// Clamped before the cast, because converting a double outside the range of long is undefined, and
// 2e9 still fits a 32-bit long.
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
  const int from = static_cast<int>(name);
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
  if (close < 0) close = platform::Find(raw, '\'', open + 1);
  if (close < 0) close = static_cast<int>(raw.size()) - 1;
  if (close > open) nuclides = platform::Mid(raw, open + 1, close - open - 1);
}

void SummedSubset::OnSubsetSampleList(N42TagScanner& scan) {
  const std::string& up = scan.Up();
  int open = platform::Find(up, '"');
  char quote = '"';
  if (open < 0) {
    open = platform::Find(up, '\'');
    quote = '\'';
  }
  if (open >= 0) {
    const int close = platform::Find(up, quote, open + 1);
    const std::string name = close < 0 ? platform::Mid(up, open + 1) : platform::Mid(up, open + 1, close - open - 1);
    // With the names AA1 and then BA1 the text goes from ":" to "AA1" to "AA1 + BA1".
    text_ = text_ == ":" ? name : text_ + " + " + name;
  }
  // A list without numbers leaves this start range, so the first sample is 100000 and the last 0.
  lowest_ = 100000;
  highest_ = 0;
  int n = 0;
  scan.Numbers([&](double v) {
    // Values past the capacity are still scanned but no longer widen the range.
    if (n++ >= kSampleListCapacity) return;
    // Sample numbers are whole: atol of each piece.
    const double whole = std::isfinite(v) ? std::trunc(v) : 0.0;
    lowest_ = std::min(lowest_, whole);
    highest_ = std::max(highest_, whole);
  });
}

std::string SummedSubset::Remark(const char* summedFormat, const char* fullText, const char* plain) const {
  if (kind_ == 2) return fullText;
  if (kind_ == 1) return platform::FormatPrintf(summedFormat, text_.c_str(), FirstSample(), LastSample());
  return plain;
}

}  // namespace n42
