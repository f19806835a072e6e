// The one entry through which the program asks for peak analysis of a stretch of counts.  The
// caller fills a request block of doubles (PeakAnalysisParams: integers stored as doubles and cut
// on reading; indices beyond the block read as 0), picks a mode and hands over its output areas,
// each with its capacity; nothing is written past a capacity.
//
//   mode 2  search and fit a whole spectrum with the peak analysis engine;
//   mode 3  fit one region: one gaussian, or a multiplet whose peak count is found automatically;
//   mode 8  score every block of the gamma-line table against a list of found peaks.
//
// The engine and fitter objects live for one call.  g_FitPeakTable, g_FitRegionTable,
// g_ExpectedLines, the fit workspace and the multiplet edge memo are shared, so calls never
// overlap.
#pragma once

#include <span>
#include <string>

#include "stores/PeakStores.h"

// Returns the status: mode 2: 0 peaks written, 1 no peak or 600 or more, -1 more than 65536
// channels; mode 3: the fitter's status, 7 also for a negative background at the first peak, -1
// more than 1024 channels; mode 8: 0, or -1 above 297 blocks; any other mode -1.
int RunPeakAnalysis(int mode, std::span<const double> params, std::span<const double> counts,
                    std::span<std::string> labels, std::span<double> summary, std::span<SearchPeak> peaks,
                    std::span<SearchRegion> regions);

// The cut points of a step background for peaks[0 .. count) over n channels: from 0, each peak's
// window [x - 1.1 F, x + 1.1 F] in turn, then n, so that background and steps form one cubic on
// each stretch between two cut points.  `cuts` holds 2 count + 2 values; returns how many.
int StepCutPoints(std::span<const FitPeak> peaks, int count, int n, double* cuts);
