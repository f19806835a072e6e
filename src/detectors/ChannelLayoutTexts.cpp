/*
 * Turns raw event counters and a channel mask into display strings and enable flags for two
 * detector count windows. The functions share no state; each fills a new result from its arguments
 * alone. Both counter readers skip element 0 and read up to element 32, so the caller's array
 * needs at least 33 elements.
 */
#include "detectors/ChannelLayoutTexts.h"

#include "app/NumericHelpers.h"
#include "platform/Numbers.h"

ChannelLayoutTexts ChannelLayoutValues(const uint32_t* counts, bool rates, double countTime) {
  ChannelLayoutTexts out;
  out.caption = rates ? " Detector Count Rate (CPS)" : " Total Detector Counts";
  const auto text = [&](uint64_t value) {
    if (!rates) return FormatInt64Commas(static_cast<int64_t>(value));
    // A file without a live time has no rate to show, rather than an infinite one.
    if (!(countTime > 0.0)) return std::string("NA");
    return platform::FormatPrintf("%.2f", static_cast<double>(value) / countTime);
  };
  for (int d = 0; d < 2; ++d) {
    // Sixteen 32-bit counts can add up to more than 32 bits hold, hence the wider sum.
    uint64_t total = 0;
    for (int c = 0; c < kLayoutChannelsPerDetector; ++c) {
      const uint32_t n = counts[d * kLayoutChannelsPerDetector + c + 1];
      total += n;
      out.channels[d][c] = text(n);
    }
    // The rate comes from the summed counts, so it may differ slightly from the sum of the rounded
    // channel rates.
    out.totals[d] = text(total);
  }
  return out;
}

ChannelLayoutEnabled ChannelLayoutEnabling(uint32_t excludedMask, bool detector1Shown, bool detector2Shown) {
  ChannelLayoutEnabled out;
  const bool shown[2] = {detector1Shown, detector2Shown};
  for (int d = 0; d < 2; ++d) {
    for (int c = 0; c < kLayoutChannelsPerDetector; ++c) {
      // Bits start at 0 but counters at 1: detector 1, channel 0 is bit 16 and counter 17.
      const int bit = d * kLayoutChannelsPerDetector + c;
      out.channels[d][c] = shown[d] && ((excludedMask >> bit) & 1u) == 0;
      out.totals[d] = out.totals[d] || out.channels[d][c];
    }
  }
  return out;
}

QeltTotalsTexts QeltTotalsValues(const uint32_t* counts, double neutronLiveTime) {
  QeltTotalsTexts out;
  for (int u = 0; u < 2; ++u) {
    for (int k = 0; k < 15; ++k) out.units[u][k] = FormatInt64Commas(counts[u * 15 + k + 1]);
  }
  const uint32_t external = counts[32];
  out.external = FormatInt64Commas(external);
  if (neutronLiveTime > 1.0) {
    const double rate = external / neutronLiveTime;
    const char* format = "%s    (%.1f cps)";
    // The narrowest range is tested first; 5 counts in 1000 s give "0.0050", while a zero rate
    // keeps one decimal.
    if (rate > 0.0 && rate < 0.01) {
      format = "%s    (%.4f cps)";
    } else if (rate > 0.0 && rate < 0.1) {
      format = "%s    (%.3f cps)";
    } else if (rate > 0.0 && rate < 1.0) {
      format = "%s    (%.2f cps)";
    }
    out.external = platform::FormatPrintf(format, out.external.c_str(), rate);
  }
  return out;
}
