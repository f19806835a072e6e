// The chart's SUM of the displayed samples for the portal and survey systems: each sample's
// spectrum read into summing slot 1 and added into the sample-sum store, the record's times and
// neutron rate kept beside it, and the texts and slot of the summed record the result becomes.
#pragma once

#include <functional>
#include <string>

struct SampleRange {
  int first = 0, last = 0;
};
// The samples the inline sum reads: the file's background sample is left out when it is the
// last sample of the range, or sample 1 at its start.
SampleRange InlineSumRange(int first, int last, int backgroundSample);

// One summing read of `sample`: above 0 when the record was left in summing slot 1 with its times
// and neutron values (g_SumSlotChannels[1], g_SumSlotSpectra, g_SumSlotLiveTime, ...).
using SumSampleReader = std::function<int(int sample)>;

struct InlineSumOutcome {
  int samples = 0;  // in the range
  int read = 0;     // read and added
  bool Accepted() const { return read > 0; }
};
// Sums the range into g_SampleSum and its companions, zeroed first (the whole store, whatever an
// earlier sum used).  A failed read adds nothing; `progress` gets the percent done when it grows.
// Channels beyond the store are never added.  g_SampleSumAccepted says whether anything was read.
InlineSumOutcome RunInlineSum(SampleRange range, const SumSampleReader& read,
                              const std::function<void(int percent)>& progress = {});
// The message for a sum that left samples out ("" when every sample was read).
std::string InlineSumMessage(const InlineSumOutcome& outcome);

// "Summed Spectra: 3-7  (New Primary Spectrum Number)  ".
std::string SummedDescription(int first, int last);
// The description of a summed record after samples first .. last were added to it, cut to the
// 999 characters a record keeps.
std::string AddedDescription(const std::string& old, int first, int last);

// A summed record's times once every addition is in: 0.02 s stands in for a time not above
// 0.021 s; a live time missing beside a real time takes the real time and `liveTimeMissing` says so.
void SettleSummedTimes(double& live, double& real, bool& liveTimeMissing);

// Where a new summed record goes: the slot after the chart's slots, or after the file's records
// when each has a slot of its own (g_DisplaySlotCount 0), and the element of g_LoadedCounts its
// counts start at (after the previous slot's).  Slot 0 when the record table is full or the
// counts of `channels` channels would not fit.
struct SummedSlot {
  int slot = 0;
  int firstChannel = 0;
};
SummedSlot NextSummedSlot(int channels);

// Adding a sum into the displayed record is allowed only on an earlier sum, not on the file's own
// records 1 .. g_RecordCount: the refusal's text, or "" when the record shown is a sum.
std::string AdditionRefusal(int currentRecord);

// The sum store as a new record after the last (range first .. last, the date and time texts of
// its first sample); false, with nothing changed, when NextSummedSlot has no room.  The new
// record's number is g_ShownRecordCount afterwards.
bool StoreNewSummedRecord(int first, int last, const std::string& date, const std::string& time);
// The sum store added into the summed record in `slot`.
void AddToSummedRecord(int slot, int first, int last);
