/*
 * Holds the arithmetic and store updates that the neutron readers share. ComputeFeynman turns a
 * multiplicity histogram into sums and moments, PublishFeynman copies those to the global stores,
 * and FillHistogramRead shows the same histogram as read channels. A normal open resets the
 * detector tables, stores its samples and then finishes the series. ReplacingFile stages an output
 * in Open, takes bytes in Write and puts the result in place in Finish.
 */
#include "readers/neutron/NeutronEngine.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "load/ReadResult.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace neutron {

int64_t WholeInt64(double value) {
  if (std::isnan(value)) return 0;
  // Casting a double outside the 64-bit range is undefined, so values from 9.2e18 up, a little
  // inside the limit of about 9.223e18, go to the end of the range.
  if (value >= 9.2e18) return INT64_MAX;
  if (value <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(value);
}

namespace {

// Sums that grow past the 64-bit range stay at its end instead of wrapping.
int64_t AddHeld(int64_t sum, int64_t term) {
  int64_t out = 0;
  // An addition overflows only when both operands have the same sign, so the sign of the term
  // tells which end was passed.
  if (__builtin_add_overflow(sum, term, &out)) return term > 0 ? INT64_MAX : INT64_MIN;
  return out;
}

// The histogram {2, 1, 1} gives s0 = 4, s1 = 1 + 2 = 3 and s2 = 1 + 4 = 5, so mean = 0.75, m2 =
// 1.25 and Y = 1.25 / 0.75 - 0.75 - 1, about -0.083.
template <class Count>
FeynmanStatistics Compute(const Count* histogram, int channels) {
  FeynmanStatistics out;
  for (int n = 0; n < channels; ++n) {
    const double h = static_cast<double>(histogram[n]);
    out.s0 = AddHeld(out.s0, WholeInt64(h));
    out.s1 = AddHeld(out.s1, WholeInt64(n * h));
    // n becomes a double before it is squared, so a large n cannot overflow int.
    out.s2 = AddHeld(out.s2, WholeInt64(static_cast<double>(n) * n * h));
  }
  if (out.s0 == 0) return out;
  out.mean = static_cast<double>(out.s1) / static_cast<double>(out.s0);
  out.m2 = static_cast<double>(out.s2) / static_cast<double>(out.s0);
  // When bins were counted but none held a hit, as in {7}, the mean is 0 and the quotient has no
  // value.
  out.y = out.mean == 0.0 ? kUndefinedY : out.m2 / out.mean - out.mean - 1.0;
  return out;
}

template <class Count>
void Fill(const Count* histogram, int channels, int zeroLimit) {
  // The loops go by the count SetReadChannelCount returns, which need not be the one asked for.
  const int shown = SetReadChannelCount(channels);
  for (int n = 0; n < shown; ++n) SetReadChannel(n, static_cast<double>(histogram[n]));
  for (int n = shown; n < zeroLimit && n < kReadChannelCapacity; ++n) SetReadChannel(n, 0.0);
  g_ReadCalibCoeffs[2] = 0.0;
  g_ReadCalibCoeffs[3] = 1.0;
  g_ReadCalibCoeffs[4] = 0.5;
}

}  // namespace

FeynmanStatistics ComputeFeynman(const double* histogram, int channels) { return Compute(histogram, channels); }
FeynmanStatistics ComputeFeynman(const uint64_t* histogram, int channels) { return Compute(histogram, channels); }

void FillHistogramRead(const double* histogram, int channels, int zeroLimit) { Fill(histogram, channels, zeroLimit); }
void FillHistogramRead(const uint64_t* histogram, int channels, int zeroLimit) {
  Fill(histogram, channels, zeroLimit);
}

void PublishFeynman(const FeynmanStatistics& stats) {
  g_FeynmanMoments[0] = stats.m2;
  g_FeynmanMoments[1] = stats.mean;
  g_FeynmanMoments[2] = stats.y;
  g_ReadNeutronCounts = static_cast<double>(stats.s1);
}

std::string BinWidthCaption(long widthUs, double y) {
  // The exact comparison works because Compute assigns this very constant and does not calculate
  // it.
  if (y == kUndefinedY) return platform::FormatPrintf(" Bin Width = %ld usec.   ( Ym = Undefined )   ", widthUs);
  return platform::FormatPrintf(" Bin Width = %ld usec.   ( Ym = %f )   ", widthUs, y);
}

void StoreNeutronSample(int sample, double detector1, double detector2) {
  g_TimeSeries.SetValue(SeriesKind::Neutron, 1, sample, detector1);
  g_TimeSeries.SetTime(SeriesKind::Neutron, 1, sample, 1.0);
  g_TimeSeries.SetValue(SeriesKind::Neutron, 2, sample, detector2);
  g_TimeSeries.SetTime(SeriesKind::Neutron, 2, sample, 1.0);
}

void FinishNeutronSeries(int samples) {
  // Samples are numbered from 1, so element 0 has no data of its own; sample 1 must be stored
  // before this runs.
  for (int d = 1; d <= 2; ++d) {
    g_TimeSeries.SetValue(SeriesKind::Neutron, d, 0, g_TimeSeries.Value(SeriesKind::Neutron, d, 1));
    g_TimeSeries.SetTime(SeriesKind::Neutron, d, 0, g_TimeSeries.Time(SeriesKind::Neutron, d, 1));
  }
  g_TimeBinChartFlag = 1;
  g_TimeBinChartCount = samples;
}

void ResetNeutronDetectorTables(const char* name1, const char* name2, int select2) {
  ClearRecordTables();
  g_GammaDetectorCount = 0;
  g_NeutronDetectorCount = 2;
  // The whole tables are cleared first, since the entries for detectors 1 and 2 are set after the
  // loop. Detector 2 stays off here until a reader turns it on.
  for (int d = 0; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
  g_NeutronDetectorOn[1] = 1;
  g_NeutronDetectorNames[1] = name1;
  g_NeutronDetectorNames[2] = name2;
  g_ChartNeutronSelected[1] = 1;
  g_ChartNeutronSelected[2] = select2;
  g_NeutronSecondDetectorSeen = 0;
}

void TurnDeviationPairsOff() {
  g_ReadDeviationPairsOn = 0;
  g_PrimaryCalibration.pairs.on = 0;
  g_SecondCalibration.pairs.on = 0;
}

std::string ThousandsText(int64_t v) {
  // Negating as unsigned keeps INT64_MIN correct, whose magnitude does not fit a signed 64-bit
  // number.
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string digits = std::to_string(magnitude);
  // Working from the right keeps the positions still to come valid: 1234567 takes a comma at 4,
  // then at 1, and becomes 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return v < 0 ? "-" + digits : digits;
}

bool ReplacingFile::Open(const std::string& target, const std::string& source) {
  std::error_code error;
  // equivalent() also catches another spelling of, or a link to, the source. For a target that
  // does not exist yet it reports an error and gives false, so a new file passes.
  if (target.empty() || target == source || std::filesystem::equivalent(target, source, error)) {
    error_ = EACCES;
    return false;
  }
  failed_ = false;
  if (!staged_.Begin(target) || !staged_.OpenForWriting(file_)) {
    // errno is saved before Drop, whose own calls could change it.
    error_ = errno;
    staged_.Drop();
    return false;
  }
  return true;
}

bool ReplacingFile::Write(const void* bytes, size_t size) {
  // The failure sticks: later writes also return false, and Finish then drops the output.
  if (file_.Write(bytes, size) != size) failed_ = true;
  return !failed_;
}

bool ReplacingFile::Finish() {
  if (!file_.IsOpen()) return false;
  if (!file_.Close() || failed_) {
    // A short write may leave no error number, so EIO stands in and Error() is not 0 after a
    // failure here.
    error_ = file_.Error() != 0 ? file_.Error() : EIO;
    staged_.Drop();
    return false;
  }
  if (staged_.Commit()) return true;
  error_ = errno;
  return false;
}

}  // namespace neutron
