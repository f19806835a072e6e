/*
 * Adds up the spectra, times and neutron rates of a range of samples and turns the total into a
 * summed record. RunInlineSum fills the shared store (g_SampleSum and its companions) through the
 * caller's reader; StoreNewSummedRecord then copies the store into a new slot, or
 * AddToSummedRecord adds it to an existing one. Neither of these checks g_SampleSumAccepted, so
 * the caller must do so first. The store carries neutrons as a rate, which becomes counts only
 * when a record is written, and only for system types that keep counts.
 */
#include "charts/ChartSum.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

// Lies just above the 0.02 s substitute, so a substituted time still tests as missing when a
// record is settled again.
constexpr double kShortestTime = 0.021;
constexpr double kSubstituteTime = 0.02;
constexpr double kShortestNeutronTime = 0.02;
constexpr size_t kLongestDescription = kRecordDescriptionSize - 1;

}  // namespace

// The range may come back empty: 1..1 with background sample 1 becomes 2..0, which RunInlineSum
// counts as no samples.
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
  // An empty range gives 0 here, but the loop then never runs, so the divisions by out.samples are
  // not reached.
  out.samples = std::max(range.last - range.first + 1, 0);
  int shown = 0;
  for (int s = range.first; s <= range.last; ++s) {
    if (read(s) > 0) {
      ++out.read;
      const int channels = std::clamp(g_SumSlotChannels[1], 0, kSampleSumChannels);
      const int start = std::clamp(g_SumSlotStart[1], 0, kSumSlotElements);
      // The slot's counts begin two elements after its start. Near the end of the store this can
      // be negative, and then nothing is added.
      const int available = std::min(channels, kSumSlotElements - 2 - start);
      for (int c = 0; c < available; ++c) g_SampleSum[c] += g_SumSlotSpectra[start + 2 + c];
      // While the sum is still 0 a time of any length is taken; after that only times above 0.021
      // s count. Live times of 0.01, 5 and 0.02 s give 5.01 s.
      if (g_SampleSumLiveTime == 0.0 || g_SumSlotLiveTime > kShortestTime) g_SampleSumLiveTime += g_SumSlotLiveTime;
      if (g_SampleSumRealTime == 0.0 || g_SumSlotRealTime > kShortestTime) g_SampleSumRealTime += g_SumSlotRealTime;
      g_SampleSumTime += g_SumSlotNeutronTime;
      if (g_SumSlotNeutronTime > kShortestNeutronTime && g_SumSlotNeutronCounts >= 0.0) {
        // Adds the sample's rate divided by the number of samples in the range, building up an
        // average rate. With 4 samples, 20 counts in 2 s add 20 / 4 / 2 = 2.5.
        g_SampleSumNeutrons += g_SumSlotNeutronCounts / out.samples / g_SumSlotNeutronTime;
      }
    }
    // The long long factor keeps the product from overflowing int. Three samples report 33, 66 and
    // 100, and failed reads advance the bar too.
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

// A first addition cuts the "(New ..." note and the two blanks before it, so "Summed Spectra: 3-7
// (New ..." becomes "Summed Spectra: 3-7  +  9-12  ". Later additions find no note and only trim
// the blanks before appending. Any other description is kept whole.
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

// The two times are not treated alike: live 0 and real 30 give live 30, while live 30 and real 0
// give real 0.02. The flag is only ever set here, so the caller must start it at false.
void SettleSummedTimes(double& live, double& real, bool& liveTimeMissing) {
  const bool liveUsable = live > kShortestTime, realUsable = real > kShortestTime;
  if (!liveUsable && !realUsable) {
    live = real = kSubstituteTime;
  } else if (!realUsable) {
    real = kSubstituteTime;
  } else if (!liveUsable) {
    live = real;
    liveTimeMissing = true;
  }
}

SummedSlot NextSummedSlot(int channels) {
  const bool slotPerRecord = g_DisplaySlotCount <= 0;
  const int slot = (slotPerRecord ? g_ShownRecordCount : g_DisplaySlotCount) + 1;
  const int previous = slot - 1;
  if (previous < 0 || slot >= kRecordSlots || channels < 0) return {};
  // Leaves one element free after the previous slot's counts: a start of 1000 with 1024 channels
  // gives 2025. The 64-bit sum keeps the capacity check valid for large values.
  const int64_t first = int64_t(g_RecordFirstChannel[previous]) + g_RecordChannelCounts[previous] + 1;
  if (first < 0 || first + channels > kLoadedCountsCapacity) return {};
  return {slot, int(first)};
}

namespace {

// System types whose records keep a neutron rate instead of neutron counts.
bool KeepsNeutronRate() { return g_SystemType == 1 || g_SystemType == 3 || g_SystemType == 4; }

// The read flags are taken before settling, because a live time copied from the real time would
// afterwards pass as one that was read.
void SettleSlotTimes(int slot) {
  g_FileLiveTimeRead = g_RecordLiveTimes[slot] > kShortestTime ? 1 : 0;
  g_FileRealTimeRead = g_RecordRealTimes[slot] > kShortestTime ? 1 : 0;
  bool liveMissing = false;
  SettleSummedTimes(g_RecordLiveTimes[slot], g_RecordRealTimes[slot], liveMissing);
  if (liveMissing) g_NoLiveTime = 1;
}

// A summed record is calibrated as record 1, or, for an N42 2011 system file whose records each
// carry their own calibration, as the last record the sum read; that record's deviation pairs
// become the file's.
void TakeSummedCalibration(int slot) {
  RecordCalibrationTable& t = g_RecordCalibCoeffs;
  if (g_LoadedByN42v2011System != 1) {
    t.offset[slot] = t.offset[1], t.gain[slot] = t.gain[1], t.x2[slot] = t.x2[1];
    t.x3[slot] = t.x3[1], t.x4[slot] = t.x4[1];
    g_RecordDeviationPairsOn[slot] = g_RecordDeviationPairsOn[1];
    return;
  }
  // g_ReadCalibCoeffs runs from the highest term down: element 0 is x4 and element 4 the offset.
  t.x4[slot] = g_ReadCalibCoeffs[0], t.x3[slot] = g_ReadCalibCoeffs[1], t.x2[slot] = g_ReadCalibCoeffs[2];
  t.gain[slot] = g_ReadCalibCoeffs[3], t.offset[slot] = g_ReadCalibCoeffs[4];
  g_RecordDeviationPairsOn[slot] = g_ReadDeviationPairsOn;
  if (g_ReadDeviationPairsOn > 0) {
    DeviationPairs& pairs = g_FileCalibration.pairs;
    // Bounded by the smaller of the source and target arrays, so neither is overrun.
    const int count = std::clamp(g_ReadDeviationPairCount, 0, std::min(kReadDeviationPairCapacity, kDeviationPairCapacity));
    std::copy(g_ReadDeviationEnergies, g_ReadDeviationEnergies + count, pairs.energies);
    std::copy(g_ReadDeviations, g_ReadDeviations + count, pairs.deviations);
    pairs.count = count;
  }
}

void SetDescription(int slot, const std::string& text) {
  std::snprintf(g_RecordDescriptions[slot], kRecordDescriptionSize, "%s", text.c_str());
}

}  // namespace

// Works because storing a sum raises g_ShownRecordCount but not g_RecordCount, so sums have
// numbers above the file's own count.
std::string AdditionRefusal(int currentRecord) {
  if (currentRecord > g_RecordCount) return "";
  return platform::FormatPrintf(
      "You may not add summed spectra to records 1 thru %d.\n\nPlease start by summing without \"adding to the "
      "displayed spectrum.\"  This will create extra records that may be added to.",
      g_RecordCount);
}

bool StoreNewSummedRecord(int first, int last, const std::string& date, const std::string& time) {
  const bool slotPerRecord = g_DisplaySlotCount <= 0;
  const int previousSlot = slotPerRecord ? g_ShownRecordCount : g_DisplaySlotCount;
  // The new record takes the channel count of the slot before it, limited to what the sum store
  // holds.
  const int channels = std::clamp(g_RecordChannelCounts[std::clamp(previousSlot, 0, kRecordSlots - 1)], 0,
                                  kSampleSumChannels);
  const SummedSlot next = NextSummedSlot(channels);
  if (next.slot == 0) return false;
  const int slot = next.slot;
  double* counts = g_LoadedCounts.Span(next.firstChannel, channels);
  // A null span is refused only when there are channels to copy. Up to here no table has been
  // written, which is what lets a false return leave everything unchanged.
  if (counts == nullptr && channels > 0) return false;
  std::copy(g_SampleSum, g_SampleSum + channels, counts);
  g_RecordFirstChannel[slot] = next.firstChannel;
  g_RecordChannelCounts[slot] = channels;
  TakeSummedCalibration(slot);
  g_RecordLiveTimes[slot] = g_SampleSumLiveTime;
  g_RecordRealTimes[slot] = g_SampleSumRealTime;
  SettleSlotTimes(slot);
  g_RecordNeutronTimes[slot] = g_SampleSumTime;
  // Rate times summed neutron time gives counts: 2.5 per second over 8 s is stored as 20.
  g_RecordNeutronCounts[slot] = KeepsNeutronRate() ? g_SampleSumNeutrons : g_SampleSumNeutrons * g_SampleSumTime;
  SetDescription(slot, SummedDescription(first, last));
  std::snprintf(g_RecordDates[slot], kRecordDateSize, "%s", date.c_str());
  std::snprintf(g_RecordTimes[slot], kRecordDateSize, "%s", time.c_str());
  // A count of 0 means each record has its own slot, so it must stay 0 in that case.
  if (!slotPerRecord) g_DisplaySlotCount = slot;
  g_ShownRecordCount += 1;
  return true;
}

void AddToSummedRecord(int slot, int first, int last) {
  if (slot < 1 || slot >= kRecordSlots) return;
  const int channels = std::clamp(g_RecordChannelCounts[slot], 0, kSampleSumChannels);
  if (double* counts = g_LoadedCounts.Span(g_RecordFirstChannel[slot], channels)) {
    for (int c = 0; c < channels; ++c) counts[c] += g_SampleSum[c];
  }
  if (g_SampleSumLiveTime > kShortestTime) g_RecordLiveTimes[slot] += g_SampleSumLiveTime;
  if (g_SampleSumRealTime > kShortestTime) g_RecordRealTimes[slot] += g_SampleSumRealTime;
  SettleSlotTimes(slot);
  // Kept before the neutron time grows, since the weighted mean below needs the time the old rate
  // was measured over.
  const double oldTime = g_RecordNeutronTimes[slot];
  if (g_SampleSumTime > 0.0) g_RecordNeutronTimes[slot] += g_SampleSumTime;
  if (g_SampleSumNeutrons > 0.0) {
    if (KeepsNeutronRate()) {
      // A rate: the mean of both, weighted by their counting times.
      const double total = oldTime + g_SampleSumTime;
      if (total > 0.0) {
        // For example, a rate of 2 over 10 s joined with 5 over 20 s gives (20 + 100) / 30 = 4.
        g_RecordNeutronCounts[slot] =
            (g_RecordNeutronCounts[slot] * oldTime + g_SampleSumNeutrons * g_SampleSumTime) / total;
      }
    } else {
      g_RecordNeutronCounts[slot] += g_SampleSumNeutrons * g_SampleSumTime;
    }
  }
  // AddedDescription returns its own string, so the old text is fully read before the slot's
  // buffer is overwritten.
  SetDescription(slot, AddedDescription(g_RecordDescriptions[slot], first, last));
  TakeSummedCalibration(slot);
}
