#include "charts/ChartSum.h"

#include <algorithm>
#include <iterator>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

constexpr double kShortestTime = 0.021;
constexpr double kStandInTime = 0.02;
constexpr double kShortestNeutronTime = 0.02;
constexpr size_t kLongestDescription = kRecordDescriptionSize - 1;

}  // namespace

SampleRange InlineSumRange(int first, int last, int backgroundSample) {
  SampleRange r{first, last};
  if (backgroundSample > 0 && backgroundSample == r.last) --r.last;
  if (r.first == 1 && backgroundSample == 1) r.first = 2;
  return r;
}

InlineSumOutcome RunInlineSum(SampleRange range, const SumSampleReader& read,
                              const std::function<void(int percent)>& progress) {
  std::fill(std::begin(g_SampleSum), std::end(g_SampleSum), 0.0);
  g_SampleSumLiveTime = g_SampleSumRealTime = g_SampleSumTime = g_SampleSumNeutrons = 0.0;
  g_SampleSumAccepted = 0;
  InlineSumOutcome out;
  out.samples = std::max(range.last - range.first + 1, 0);
  int shown = 0;
  for (int s = range.first; s <= range.last; ++s) {
    if (read(s) > 0) {
      ++out.read;
      const int channels = std::clamp(g_SumSlotChannels[1], 0, kSampleSumChannels);
      const int start = std::clamp(g_SumSlotStart[1], 0, kSumSlotElements);
      const int available = std::min(channels, kSumSlotElements - 2 - start);
      for (int c = 0; c < available; ++c) g_SampleSum[c] += g_SumSlotSpectra[start + 2 + c];
      if (g_SampleSumLiveTime == 0.0 || g_SumSlotLiveTime > kShortestTime) g_SampleSumLiveTime += g_SumSlotLiveTime;
      if (g_SampleSumRealTime == 0.0 || g_SumSlotRealTime > kShortestTime) g_SampleSumRealTime += g_SumSlotRealTime;
      g_SampleSumTime += g_SumSlotNeutronTime;
      if (g_SumSlotNeutronTime > kShortestNeutronTime && g_SumSlotNeutronCounts >= 0.0) {
        g_SampleSumNeutrons += g_SumSlotNeutronCounts / out.samples / g_SumSlotNeutronTime;
      }
    }
    const int percent = int((s - range.first + 1) * 100LL / out.samples);
    if (percent > shown && progress) progress(percent);
    shown = std::max(shown, percent);
  }
  g_SampleSumAccepted = out.Accepted() ? 1 : 0;
  return out;
}

std::string InlineSumMessage(const InlineSumOutcome& outcome) {
  if (outcome.samples <= 0) return "No samples to sum.";
  if (!outcome.Accepted()) return "None of the samples could be read: nothing was summed.";
  const int missing = outcome.samples - outcome.read;
  if (missing == 0) return "";
  return platform::FormatPrintf("%d of %d samples could not be read and are not in the sum.", missing,
                                outcome.samples);
}

std::string SummedDescription(int first, int last) {
  return platform::FormatPrintf("Summed Spectra: %d-%d  (New Primary Spectrum Number)  ", first, last);
}

std::string AddedDescription(const std::string& old, int first, int last) {
  std::string head = old;
  if (platform::StartsWith(old, "Summed Spectra:")) {
    const int at = platform::Find(old, "(New ");
    if (at >= 0) {
      head = old.substr(0, size_t(std::max(at - 2, 0)));
    } else {
      platform::Trim(head);
    }
  }
  std::string text = head + platform::FormatPrintf("  +  %d-%d  ", first, last);
  if (text.size() > kLongestDescription) text.resize(kLongestDescription);
  return text;
}

void SettleSummedTimes(double& live, double& real, bool& liveTimeMissing) {
  const bool liveUsable = live > kShortestTime, realUsable = real > kShortestTime;
  if (!liveUsable && !realUsable) {
    live = real = kStandInTime;
  } else if (!realUsable) {
    real = kStandInTime;
  } else if (!liveUsable) {
    live = real;
    liveTimeMissing = true;
  }
}

int NewSummedSlot(int recordCount, int slotTop, int channels) {
  const int slot = slotTop > 0 ? slotTop + 1 : recordCount + 1;
  if (slot < 2 || slot >= kRecordSlots) return 0;
  const int64_t start = int64_t(g_RecordFirstChannel[slot - 1]) + g_RecordChannelCounts[slot - 1] + 1;
  if (channels < 0 || start + channels > kLoadedCountsCapacity) return 0;
  return slot;
}
