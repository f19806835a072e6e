// Finds how many peaks a region of interest holds and fits them.  Single-gaussian fits on windows
// growing from the left and from the right end propose widths; each credible width becomes the
// constant FWHM of a peak analysis engine run, and the width that resolves the most peaks gives
// the final run.  The peaks land in `peaks`, the background in regions[0].
//
// The first two and last two counts of the region are remembered in g_MultipletEdgeMemo from one
// call to the next: a region whose left (or right) end is unchanged adds an engine run with a
// dummy peak at the other end.
#pragma once

#include <cstdint>
#include <span>

#include "peaks/FitRecords.h"
#include "peaks/MultiGaussianFitter.h"

// What one call did, for callers that want to know (tests).
struct MultipletTrace {
  bool leftScanned = false, rightScanned = false;
  int edgeRunMode = 0;  // 1: dummy peak at the right edge (left end unchanged), -1: at the left edge
  int leftCount = 0, rightCount = 0;
  double leftGuess = 0.0, rightGuess = 0.0, chosenGuess = 0.0;
};

// Returns the engine's peak count of the final run, 0 when no width was found.  counts holds at
// least `channels` values.
int MultipletRegionFit(int channels, std::span<const double> counts, std::span<FitPeak> peaks,
                       std::span<FitRegion> regions, FitOptions options, uint8_t searchOnly,
                       MultipletTrace* trace = nullptr);
