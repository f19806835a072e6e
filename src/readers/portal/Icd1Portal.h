// The ICD1 portal reader: N42 files that radiation portal monitors write per occupancy, with the
// status of every detector, header calibrations and a run of samples of one spectrum per detector.
// Each sample is a record: the selected gamma detectors re-binned onto one energy scale and summed;
// the opening keeps every detector's gross rate per sample for the count-rate chart.
//
// The pieces the opening (Icd1PortalOpen.cpp) and the record reads (Icd1PortalRead.cpp) share.
// Detectors are counted from 1 as the detector tables hold them.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "readers/common/N42TagScanner.h"

namespace icd1 {

inline constexpr int kGammaDetectorLimit = 33;
inline constexpr int kNeutronDetectorLimit = 22;
inline constexpr int kSampleLimit = 100000;
inline constexpr int kListNumbers = 17000;    // numbers of one channel list
inline constexpr size_t kListText = 60000;    // characters of one channel list
inline constexpr int kOpenChannelCap = 16384;
inline constexpr int kReadChannelCap = 32900;
inline constexpr int kLowerEdgeLimit = 1025;  // the last index a lower-edge table rises to
inline constexpr int kArrayXyDetectors = 16;  // the gamma detectors an ArrayXY table serves
inline constexpr double kNoTime = 0.02;       // s: a time of this or less was not given

// Source types of a spectrum.
inline constexpr int kBackground = 1;
inline constexpr int kCalibrationSource = 2;
inline constexpr int kItem = 3;

// The text between the first two double quotes of a tag.
std::string FirstQuoted(std::string_view raw);
// The quoted value of attribute `upperName` (such as "SAMPLENUMBER=") as written; empty without it.
std::string AttributeOf(const std::string& raw, const std::string& up, std::string_view upperName);
// A detector name holding '+' after its first character is a sum the instrument made.
bool IsInstrumentSum(std::string_view name);
inline bool IsNeutronName(std::string_view name) { return name.find('N') != std::string_view::npos; }
// Source type of a SourceType text (upper case): the last of item, background, calibration it names.
int SourceTypeOf(const std::string& upperText, int current);

// A channel list as the reader keeps it: the numbers split at single blanks.
struct ChannelList {
  std::vector<double> numbers;
  bool countedZeroes = false;
  void Take(std::string_view text, bool zeroes);
  void Clear() { numbers.clear(); }
};
// Walks a channel list: `channel(c, value)` for every number that is a channel, a run of zero
// channels skipped where counted zeroes mark one.  A run that is not a positive finite number
// skips nothing, and the counter never passes `cap`.  Returns the channel counter.
template <typename Fn>
int WalkChannels(const ChannelList& list, int cap, Fn&& channel) {
  int counter = 0;
  const size_t n = list.numbers.size();
  for (size_t i = 0; i < n; ++i) {
    const double x = list.numbers[i];
    if (list.countedZeroes && x <= 0.0 && std::isfinite(x)) {
      if (++i >= n) break;
      const double run = list.numbers[i];
      if (std::isfinite(run) && run >= 1.0) counter = static_cast<int>(std::min<double>(counter + std::trunc(run), cap));
      continue;
    }
    if (counter < cap) channel(counter, x);
    if (counter < cap) ++counter;
  }
  return counter;
}

// Five coefficients in memory order x^4, x^3, x^2, gain, offset.
using Coeffs = double[5];
inline constexpr int kX4 = 0, kX3 = 1, kX2 = 2, kGain = 3, kOffset = 4;
// A coefficient list, offset first, separated by blanks; returns how many numbers it held (at most 5).
int ParseCoefficients(std::string_view text, Coeffs out);
// A full-range-fraction calibration over `channels` channels as a polynomial in the channel.
void FullRangeToPolynomial(Coeffs c, int channels);
// The first header entry with identifier `id`; -1 when none.
int FindCalibration(std::string_view id);
// A start time's date and time texts: the date before the "T", the time up to its tenths, a zone
// mark " Z" when the text gives one.
void SplitStartTime(const std::string& text, std::string& date, std::string& time);

// Slot 1 from the re-binning stage's sum and the summed times (g_SumSlot*), described by the
// record's source type (kBackground, kItem, else none) and the number of spectra summed.
void InstallPortalSum(int kind, int summed, bool neutrons, const std::string& date, const std::string& time);
// The record reads (modes 3 to 6).
int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, int mode, int record);
// READER_DETECT, READER_INFO and READER_OPEN.
int Detect(SpectrumReader& reader, ReaderFrame& frame);
int Info(SpectrumReader& reader, ReaderFrame& frame);
int Open(SpectrumReader& reader, ReaderFrame& frame);

}  // namespace icd1
