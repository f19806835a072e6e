// What the neutron counter readers share: the multiplicity histograms built from time bins, the
// one-second count-rate samples, Feynman's variance-to-mean statistics of a histogram and the
// common steps of a read, which shows one histogram as if it were a spectrum.
//
// A list-mode reader keeps one `GateBin` per gate width and hands every counted event to
// `CountHits`; the histogram's element n counts the bins of that width that held n hits.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace neutron {

// The bin in progress of one gate width, in clock ticks.
struct GateBin {
  int64_t width = 1;  // at least 1 tick
  int64_t end = 0;    // the tick at which the bin ends
  int64_t hits = 0;
};

// The bin starts afresh at `start`: it ends one width later and holds nothing yet.
inline void RestartBin(GateBin& bin, int64_t start) {
  bin.end = start + bin.width;
  bin.hits = 0;
}

// An event of `hits` hits at tick `t`.  When t has reached the bin's end the bin is complete: it
// is counted in `histogram` (a bin holding `limit` hits or more is left out), every whole width
// passed since with no hit adds to element 0, and the event opens the next bin.  Otherwise the
// hits join the bin in progress.  With hits 0 the call closes what `t` completed and nothing else
// (the end of a range or of the data).
template <class Count>
void CountHits(GateBin& bin, Count* histogram, int64_t limit, int64_t t, int64_t hits) {
  if (t < bin.end) {
    bin.hits += hits;
    return;
  }
  if (bin.hits < limit) histogram[bin.hits] += 1;
  const int64_t skipped = (t - bin.end) / bin.width;
  histogram[0] += static_cast<Count>(skipped);
  bin.end += (skipped + 1) * bin.width;
  bin.hits = hits;
}

// The index of the highest element of `histogram` (of `bins`) that is not 0, or -1.
template <class Count>
int HighestFilledBin(const Count* histogram, int bins) {
  for (int n = bins - 1; n >= 0; --n)
    if (histogram[n] != 0) return n;
  return -1;
}

// The sums and moments of one histogram over its first `channels` elements.
struct FeynmanStatistics {
  int64_t s0 = 0, s1 = 0, s2 = 0;
  double mean = 0.0;  // of n
  double m2 = 0.0;    // mean of n squared
  double y = 0.0;     // m2 / mean - mean - 1; kUndefinedY when the mean is 0
};
inline constexpr double kUndefinedY = -9999.0;

// Every term n^k h[n] is taken in floating point and cut to a whole 64-bit number before it is
// added.  No bins give mean, m2 and Y 0; a mean of 0 gives Y = kUndefinedY.
FeynmanStatistics ComputeFeynman(const double* histogram, int channels);
FeynmanStatistics ComputeFeynman(const uint64_t* histogram, int channels);

// The read result takes histogram element n as channel n for n below `channels` and 0 beyond it
// up to `zeroLimit` elements; the channel count, offset 0.5 and gain 1.
void FillHistogramRead(const double* histogram, int channels, int zeroLimit);
void FillHistogramRead(const uint64_t* histogram, int channels, int zeroLimit);
// g_FeynmanMoments and g_ReadNeutronCounts (the hits the histogram accounts for).
void PublishFeynman(const FeynmanStatistics& stats);
// " Bin Width = <us> usec.   ( Ym = <Y> )   ", or "( Ym = Undefined )" for an undefined Y.
std::string BinWidthCaption(long widthUs, double y);

// One-second samples: detector 1's hits into sample `sample` of neutron series 1, detector 2's
// into series 2, each with a counting time of one second.
void StoreNeutronSample(int sample, double detector1, double detector2);
// After a normal open: element 0 of both series copies sample 1 and the chart takes `samples`
// fixed time bins.
void FinishNeutronSeries(int samples);

// A normal open's detector tables: no gamma detectors, two neutron detectors named `name1` and
// `name2` with detector 1 on, the chart's selection of detector 2 as `select2`; the per-sample
// series cleared.
void ResetNeutronDetectorTables(const char* name1, const char* name2, int select2);

// An open of a neutron file shows no deviation pairs: off in the read, the primary and the second
// calibration.
void TurnDeviationPairsOff();

// The decimal text of v with commas between thousands.
std::string ThousandsText(int64_t v);
// A value cut to a whole 64-bit number, held within the range (NaN gives 0).
int64_t WholeInt64(double value);

// An output staged beside its target and put in its place when finished (platform::StagedFile), so
// a pass that fails or cannot write never leaves half a file where an old one was, and the
// export's name is kept by the rules every save keeps: the user's own link at it is followed,
// another user's is refused, and a name that changed hands meanwhile is not replaced.  A target
// naming the file being read is refused: the output would replace the input under the read.
class ReplacingFile {
 public:
  bool Open(const std::string& target, const std::string& source);
  bool IsOpen() const { return file_.IsOpen(); }
  platform::File& File() { return file_; }
  // false once a write fell short.
  bool Write(const void* bytes, size_t size);
  // Closes and puts the output in place; false (the staged file dropped, Error() saying why) when
  // any of it failed.
  bool Finish();
  int Error() const { return error_; }

 private:
  platform::StagedFile staged_;
  platform::File file_;  // writes to the staged file's end
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace neutron
