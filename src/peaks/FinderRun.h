// One run of the automatic peak finder as its filters see it: the detector class, the spectrum's
// channel count, the search's start channel and a status per peak of the last search
// (g_SearchPeaks with g_SearchSignificance and g_SearchPeakRegionIndex beside it).  The filters
// take it, so that each rule can be tried on a hand-built set of peaks, regions and counts.
#pragma once

#include "stores/PeakStores.h"

inline constexpr int kStatusRejected = 0;
inline constexpr int kStatusDoubtful = 2;
inline constexpr int kStatusAccepted = 3;

struct FinderRun {
  int detectorClass = 0;
  int channels = 0;       // N
  int start = 0;          // S, the first channel searched
  int peakCount = 0;      // n
  bool forAnalysis = false;  // identification or the sum-peak tool called
  int status[kSearchPeakCapacity] = {};
};

// Small measures the filters share.  Counts are the plot's copy of the displayed spectrum
// (g_PlotPrimaryValues), channel x at x; outside 0 .. N - 1 they read as 0.
namespace finder {

double Count(const FinderRun& run, long x);
// The mean count over a .. b - 1, the range clamped to the spectrum; an empty range takes the
// nearest channel's count.
double Mean(const FinderRun& run, long a, long b);
// The continuum of peak i's region at x, and peak i's top (height over its own continuum).
double Continuum(int i, double x);
double Top(int i);
// The FWHM curve's width at channel c.
double ExpectedWidth(double c);
// The half-width of the windows the edge rules average over: w / 6 rounded, 1 to 5 channels, at
// least 2 above 300 channels.
long WindowHalfWidth(const FinderRun& run, double w);
// Demotes a status-3 peak to 2; rejects a peak whatever its status.
void Demote(FinderRun& run, int i);
void Reject(FinderRun& run, int i);
// The shoulder test: a gaussian of the peak's height and width, `distance` channels below the
// centroid on the region's continuum, stands above the peak's top.
bool FailsShoulder(int i, double distance);
// Too weak for its continuum: A < 3 sqrt(2.3 w B(c)).
bool BelowCurrie(int i);
// Floor of x as a channel number (toward zero, as the filters count channels).
long Channel(double x);

}  // namespace finder

// The first filter, after the first search pass: which peaks shape the refitted FWHM curve.  The
// HPGe rules also shift C0 of g_FwhmCurve.
void ApplyFirstFilter(FinderRun& run);

// The final filter, after the second search pass: which peaks are real.  Doublets are refitted as
// one peak through an ROI marked around the taller one (MarkRoiAroundPeak, for internal use).
void ApplyFinalFilter(FinderRun& run);

namespace finder {
// The verdict on a candidate at an edge of the continuum, from its levels left (a) and right (b)
// of its top in units of h r.  `rule` is 7 (falling continuum) or 8 (rising); `energy` is the
// peak's energy and `gainIsOne` whether the calibration's gain is exactly 1.  True: a real peak.
bool EdgeVerdictIsPeak(double a, double b, double r, int rule, int detectorClass, double energy, bool gainIsOne);
// The reduced chi-square limit of the final filter for a peak of width w over points of sum
// `sum` and count `points`.
double ChiSquareLimit(int detectorClass, double w, double sum, int points);
}  // namespace finder
