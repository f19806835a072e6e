// The peak and region records that the peak analysis engine, the multi-gaussian fitter and the
// analysis driver hand each other.  Both are plain data kept in the field order the callers rely
// on; which fields a user reads or writes is told beside that user.
#pragma once

#include <cstdint>
#include <span>

struct FitPeak {
  double centroid = 0.0;       // channels: absolute in the engine's table, from the region's first channel in a fit
  double startCentroid = 0.0;  // the centroid when the peak was handed to the fitter
  double height = 0.0;         // counts per channel
  double fwhm = 0.0;           // channels
  double startFwhm = 0.0;      // the FWHM when the peak was handed to the fitter
  int32_t updateCount = 0;     // +1 every time the fitter updates the peak
  double tail = 0.0;           // low-side tail parameter t (1.5 means no tail)
  double widthRatio = 0.0;     // fitted FWHM over the FWHM before the fit
  double area = 0.0;           // counts
  uint8_t spare = 0;
  int32_t region = 0;          // boundary marks while grouping, then the index of the peak's fit region
  int32_t flag = 0;            // engine: peak kind; fitter: its per-peak verdict (non-zero = remove)
  int32_t fitterOwn = 0;       // the fitter's own; the engine never touches it
};

struct FitRegion {
  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;  // background c0 + c1 u + c2 u^2 + c3 u^3, u from the first channel
  double spare = 0.0;
  double firstChannel = 0.0;
  double lastChannel = 0.0;
  double stepFraction = 0.0;
  double referenceLevel = 0.0;  // 0 or less turns the fitter's background tests off
  double spareAfterLevel = 0.0;
};

// Centroid of the entry that ends the engine's peak table, and of the one that ends the fitter's
// working array.
inline constexpr double kPeakTableEnd = 65536.0;
inline constexpr double kWorkingArrayEnd = 65535.0;
// Last channel of the record after the last region written.
inline constexpr double kRegionListEnd = 65535.0;

// Peaks before the first entry whose centroid is `end` (never more than the table holds).
inline int CountPeaks(std::span<const FitPeak> table, double end = kPeakTableEnd) {
  int n = 0;
  while (n < static_cast<int>(table.size()) && table[n].centroid != end) ++n;
  return n;
}

// Regions before the first record whose last channel is kRegionListEnd.
inline int CountRegions(std::span<const FitRegion> regions) {
  int n = 0;
  while (n < static_cast<int>(regions.size()) && regions[n].lastChannel != kRegionListEnd) ++n;
  return n;
}
