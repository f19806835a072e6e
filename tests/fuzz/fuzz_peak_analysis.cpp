// Feeds arbitrary counts, channel counts and FWHM models to the peak analysis driver's engine
// search (mode 2) and region fit (mode 3).
//
// Input: byte 0 picks the mode (bit 0: region fit), a tailed fit (bit 1) and the shape tests
// (bit 2); bytes 1-3 the channel count (below 4096 unless bit 1 of byte 3 asks for up to 70000,
// so requests beyond the limits come up; below 128 for a multiplet region fit); bytes 4-9 the FWHM model
// (three signed 16-bit values in hundredths of a channel) or the region's gaussians, background
// code and first channel; the rest are counts as signed 16-bit values, repeated to fill the
// channels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "peaks/PeakAnalysis.h"

namespace {

int16_t Signed16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  const bool regionFit = data[0] & 1;
  // A multiplet region (more than one gaussian) is a few peak widths across; wide ones are legal but
  // slow by design (the multiplet search runs the whole engine for each window length it tries:
  // seconds for 768 flat channels in a Release build, minutes under the sanitizers), which the fuzz
  // time limit would report as a hang.  The program itself fits regions with one gaussian only.
  const bool multiplet = regionFit && data[4] % 4 > 1;
  const int range = multiplet ? 128 : regionFit ? 1100 : data[3] & 2 ? 70000 : 4096;
  const int channels = (data[1] | (data[2] << 8) | ((data[3] & 1) << 16)) % range;
  std::vector<double> params(601, 0.0);
  params[0] = channels;
  std::vector<double> counts(static_cast<size_t>(channels) + 64, 0.0);
  const size_t countBytes = (size - 10) / 2 * 2;
  for (size_t c = 0; c < counts.size() && countBytes > 0; ++c)
    counts[c] = Signed16(data + 10 + (2 * c) % countBytes);
  if (regionFit) {
    params[1] = data[4] % 4;                           // gaussians: 0 .. 3
    params[2] = data[0] & 2 ? 1 : 0;                   // tails
    params[3] = static_cast<int8_t>(data[5]) % 110;    // background code, steps above 98
    params[4] = static_cast<int8_t>(data[6]) % 40;     // iterations, -1 automatic
    params[5] = data[7] % 64;                          // first channel
  } else {
    params[1] = data[4] % 50;  // minimum channel
    params[3] = data[0] & 2 ? 1 : 0;
    params[4] = data[0] & 4 ? 1 : 0;
    params[10] = Signed16(data + 4) / 100.0;
    params[11] = Signed16(data + 6) / 100.0;
    params[12] = Signed16(data + 8) / 1000.0;
  }
  std::vector<std::string> labels(4);
  std::vector<double> summary(601, 0.0);
  std::vector<SearchPeak> peaks(601);
  std::vector<SearchRegion> regions(900);
  const int status = RunPeakAnalysis(regionFit ? 3 : 2, params, counts, labels, summary, peaks, regions);
  if (status < -1 || status > 9) __builtin_trap();
  return 0;
}
