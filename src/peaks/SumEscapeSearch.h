// The searches of the sum/escape-peak tool over a list of found peaks, and the texts of their
// result rows.  Plain functions: the tool (peaks/SumPeakTool.h) runs them on its stores.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "stores/PeakStores.h"

struct SumSearchResult {
  std::vector<SumToolResult> rows;
  bool limitReached = false;  // stopped at kSumToolResultCapacity rows
};

// Pairs of peaks (a peak may pair with itself) whose energies add up to a candidate peak's energy
// within tolerance x the candidate's FWHM, both ends excluded.  Only peaks below the candidate
// whose area x `factor` reaches the candidate's area take part.  `specific` holds the search to
// one energy: its tolerance is 1.2 x that of the last peak below it and the area test is off.
// Fewer than 3 peaks give nothing.
SumSearchResult SearchSumPeaks(std::span<const SumToolPeak> peaks, double tolerance, double factor,
                               const SumToolSpecific& specific);

// For every peak above 1022 keV, the peaks 1022 keV (double escape) and 511 keV (single escape)
// below it within tolerance x its FWHM, ends included, and at most three times its area.  In
// specific-energy mode the typed energy is tested as well and decides whether the row stays.
// Rows whose single escape is another row's double escape are dropped.  Fewer than 2 peaks give
// nothing.
SumSearchResult SearchEscapePeaks(std::span<const SumToolPeak> peaks, double tolerance,
                                  const SumToolSpecific& specific);

// The cells of result list columns 1 to 3 (column 0 is empty).
std::array<std::string, 3> SumRowTexts(const SumToolResult& row);
std::array<std::string, 3> EscapeRowTexts(const SumToolResult& row);

inline constexpr const char* kNoSumPeaksText = " No Sum Peaks Found.";
inline constexpr const char* kNoEscapePeaksText = " No Escape Peaks Found.";
inline constexpr const char* kNoEscapeText = "-----------------";
