// Scoring library entries against the identification peaks: the match-quality table, collecting
// an entry's lines for the detector in force, and the score of one entry.
#pragma once

#include <functional>

namespace nuclides {

inline constexpr int kMatchRatioRows = 100;     // ratios 1 .. 100
inline constexpr int kMatchOffsetColumns = 31;  // offsets 0 .. 3.0 FWHM by tenths

// Quality of a match between a found peak and an expected line, by amplitude ratio (row) and
// centroid offset in tenths of a FWHM (column).
double MatchQuality(int row, int column);

// The quality of a peak `offset` FWHM from a line, with observed and expected areas.  Offsets
// are taken by whole tenths; the ratio is interpolated between whole ratios.  0 for an offset of
// 3 FWHM or more and for a ratio that is 100 or more, below 1 or not finite.
double InterpolateTable2D(double offset, double observed, double expected);

// Fills g_IdentLines with entry `entry`'s lines usable in the current detector column; nothing
// when the entry has no key line there.
void CollectLibraryLines(int entry);

// Collects the lines marked '*' (fallback lines for a hand-added entry) at or above `minimumKeV`
// among the entry's first ten.
void CollectFallbackLines(int entry, double minimumKeV);

// Scores g_IdentLines against g_IdentPeaks into g_NuclideScore.
void ScoreNuclide();

// After ScoreNuclide: the match quality of the strongest of g_IdentLines (largest share) that meets
// a peak other than `awayFrom`, with that peak; 0 when there is no such line.
double StrongestLineMatchAwayFrom(int awayFrom);

// After ScoreNuclide: the strongest of g_IdentLines that meets a peak (largest share, the later on
// equal shares: the line the scoring's scale comes from), that peak and the line's match quality
// with it; peak -1 and quality 0 when no line meets one.
struct StrongestLine {
  int peak = -1;
  double quality = 0.0;
};
StrongestLine StrongestMatchedLine();

// Whether one of g_IdentLines with at least `fraction` of the share of the strongest line that meets
// a peak meets a peak other than `awayFrom` for which `counts` holds.
bool LineOnAnotherPeak(int awayFrom, double fraction, const std::function<bool(int peak)>& counts);

// Whether one of g_IdentLines meets `peak` within half a channel of `channel`.
bool LineWithinHalfChannelOnPeak(double channel, int peak);

}  // namespace nuclides
