#include "peaks/PeakFinder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/NumericHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationPageView.h"
#include "peaks/DetectorClass.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/FoundPeaks.h"
#include "peaks/FwhmGuesses.h"
#include "peaks/PeakAnalysis.h"
#include "peaks/RoiFit.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/DisplayedCounts.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kCalibrationTab = 3;
constexpr int kPassPeakLimit = 590;
constexpr int kPassRegionLimit = 900;
constexpr int kEdgeSlot = kRoiCapacity;  // the ROI table's spare slot

double s_lastEdgeZ = 0.0;

enum class Pause { Go, Skip, Abort };
enum class Outcome { Completed, Skipped, Aborted, NoPeaks };

void Status(const std::string& text) {
  Upcall(PeaksUpcallTable().showPlotStatusText, "ShowPlotStatusText", text);
}

void RedrawMarkers() {
  Upcall(PeaksUpcallTable().updatePlotLineMarkers, "UpdatePlotLineMarkers");
}

void RestoreCursor() {
  Upcall(PeaksUpcallTable().restorePlotCursor, "RestorePlotCursor");
}

int HeldCount(double value, int limit) {
  if (!(value > 0.0)) return 0;
  return static_cast<int>(std::min<double>(value, limit));
}

// Runs one mode-2 search over the displayed counts into the given stores.
int Search(int usable, int start, int detectorClass, int pass, double* summary, SearchPeak* peaks,
           SearchRegion* regions) {
  static std::string labels[kSearchPeakCapacity];
  std::fill(std::begin(g_SearchParams), std::end(g_SearchParams), 0.0);
  g_SearchParams[0] = usable;
  g_SearchParams[1] = start;
  g_SearchParams[3] = detectorClass == kClassCzt ? 1.0 : 0.0;
  g_SearchParams[4] = pass == 2 ? 1.0 : 0.0;
  // A NaI continuum is smooth over a peak's width: beside a lone peak even a weak curvature is the
  // continuum's own, and a straight background in its place cuts into a weak low-energy peak.
  g_SearchParams[6] = detectorClass == kClassUndecided || detectorClass == kClassNai ? 1.0 : 0.0;
  // The pass whose peaks are handed over reads no continuum curvature below the search start, where
  // the counts fall along the threshold edge far below the continuum (a 60 keV peak's curvature
  // came out of that edge).  The first pass, whose peaks only set the width curve, keeps reading
  // there: without those channels the curve it gave a real NaI spectrum moved and the second pass
  // then handed over a spurious weak peak.
  g_SearchParams[7] = pass == 2 ? start : 0.0;
  // The first pass holds a continuum's curvature at each region's middle rather than the cubic
  // that follows it over the whole region: with the cubic, a real NaI Cs-137 spectrum's width curve
  // moved a little, the second pass found one weak peak at 1,425 keV in place of two and Cs-137 fell
  // a place in identification.  The pass whose areas are handed over follows the whole region.
  g_SearchParams[8] = pass == 1 ? 1.0 : 0.0;
  g_SearchParams[10] = g_FwhmCurve.C0;
  g_SearchParams[11] = g_FwhmCurve.C1;
  g_SearchParams[12] = g_FwhmCurve.C2;
  g_SearchParams[13] = 3.0;
  const int status = RunPeakAnalysis(2, g_SearchParams, DisplayedCountsFromChannel0(), labels,
                                     {summary, kSearchSummarySize}, {peaks, kSearchPeakCapacity},
                                     {regions, kSearchRegionCapacity});
  summary[0] = std::min(summary[0], static_cast<double>(kPassPeakLimit));
  summary[1] = std::min(summary[1], static_cast<double>(kPassRegionLimit));
  return status;
}

// Every peak of the last search at status 3 with its significance and region index; the records
// after the last peak and region read as ends.
void TakeSearch(FinderRun& run) {
  run.peakCount = HeldCount(g_SearchSummary[0], kPassPeakLimit);
  const int regions = HeldCount(g_SearchSummary[1], kPassRegionLimit);
  g_SearchPeaks[run.peakCount].centroid = 0.0;
  if (regions < kSearchRegionCapacity) g_SearchRegions[regions].low = g_SearchRegions[regions].high = 0.0;
  for (int i = 0; i < run.peakCount; ++i) {
    run.status[i] = kStatusAccepted;
    g_SearchSignificance[i] = SearchPeakSignificance(g_SearchPeaks[i]);
    g_SearchPeakRegionIndex[i] = g_SearchPeaks[i].region;
  }
}

// Shows a stage on the FWHM plot while its switch is on, and pauses unless it is the last.
Pause Stage(const SearchPeak* peaks, const FinderRun* run, int count, const std::string& title, bool last) {
  if (g_ShowFwhmPlots == 0) return Pause::Go;
  static double channels[kSearchPeakCapacity], widths[kSearchPeakCapacity], errors[kSearchPeakCapacity];
  int points = 0;
  for (int i = 0; i < count && i < kSearchPeakCapacity; ++i) {
    if (run != nullptr && run->status[i] != kStatusAccepted) continue;
    channels[points] = peaks[i].centroid, widths[points] = peaks[i].fwhm, errors[points] = 0.0;
    ++points;
  }
  ShowFwhmPlot(channels, widths, errors, points, title);
  g_FwhmPlotData.keptYMax = g_FwhmPlotData.yMax;
  if (last) return Pause::Go;
  const int answer = platform::Host().MessageBox("Paused...\n\nContinue to next Plot?", " Peak Finder",
                                                 platform::MB_YESNOCANCEL);
  if (answer == platform::IDYES) return Pause::Go;
  return answer == platform::IDNO ? Pause::Skip : Pause::Abort;
}

Outcome FromPause(Pause p) { return p == Pause::Skip ? Outcome::Skipped : Outcome::Aborted; }

// Every peak that is not status 3 leaves; the others move to the front in their order.
void Compact(FinderRun& run) {
  int kept = 0;
  for (int i = 0; i < run.peakCount; ++i) {
    if (run.status[i] != kStatusAccepted) continue;
    g_SearchPeaks[kept] = g_SearchPeaks[i];
    g_SearchSignificance[kept] = g_SearchSignificance[i];
    g_SearchPeakRegionIndex[kept] = g_SearchPeakRegionIndex[i];
    run.status[kept] = kStatusAccepted;
    ++kept;
  }
  run.peakCount = kept;
  g_SearchSummary[0] = kept;
  for (int k = kept; k < kept + 3 && k < kSearchPeakCapacity; ++k) g_SearchPeaks[k].centroid = 0.0;
}

// The LaBr test's trial search, the presets and pass 1.  Fills the run's class and peaks.
Outcome FirstPass(FinderRun& run, int& searchStatus) {
  int detectorClass = run.detectorClass;
  const int usable = UsableChannelCount(run.channels, detectorClass);
  const int saved = g_ShowFwhmGuessPlots;
  g_ShowFwhmGuessPlots = 0;
  FwhmCurve trial;
  if (detectorClass == kClassUndecided) {
    ApplyLabrTrialPresets();
    const int refused = ShowFwhmGuesses();
    g_ShowFwhmGuessPlots = saved;
    if (refused != 0) return Outcome::Aborted;
    trial = g_FwhmCurve;
    Search(usable, run.start, detectorClass, 1, g_FirstPassSummary, g_FirstPassPeaks, g_FirstPassRegions);
    const Pause p = Stage(g_FirstPassPeaks, nullptr, HeldCount(g_FirstPassSummary[0], kPassPeakLimit), "LaBr Test",
                          false);
    if (p == Pause::Skip) return Outcome::NoPeaks;
    if (p == Pause::Abort) return Outcome::Aborted;
    g_ShowFwhmGuessPlots = 0;
  }
  detectorClass = ApplyDetectorPresets(detectorClass, run.channels);
  const int refused = ShowFwhmGuesses();
  g_ShowFwhmGuessPlots = saved;
  if (refused != 0) return Outcome::Aborted;
  g_FinderCztMode = detectorClass == kClassCzt ? 1 : 0;
  searchStatus = Search(usable, run.start, detectorClass, 1, g_SearchSummary, g_SearchPeaks, g_SearchRegions);
  if (run.detectorClass == kClassUndecided) {
    const int trialPeaks = HeldCount(g_FirstPassSummary[0], kPassPeakLimit);
    const bool labr = StrongPeaksFollowLabr(g_SearchPeaks, HeldCount(g_SearchSummary[0], kPassPeakLimit),
                                            g_FirstPassPeaks, trialPeaks, g_FwhmCurve, trial);
    const Pause p = Stage(g_SearchPeaks, nullptr, HeldCount(g_SearchSummary[0], kPassPeakLimit), "NaI Test", false);
    if (p == Pause::Abort) return Outcome::Aborted;
    if (labr) {
      detectorClass = kClassLabr;
      g_FwhmCurve = trial;
      g_SearchSummary[0] = g_FirstPassSummary[0];
      g_SearchSummary[1] = g_FirstPassSummary[1];
      std::copy(std::begin(g_FirstPassPeaks), std::end(g_FirstPassPeaks), g_SearchPeaks);
      std::copy(std::begin(g_FirstPassRegions), std::end(g_FirstPassRegions), g_SearchRegions);
    }
    if (p == Pause::Skip) {
      // No skips the later passes and filters, not this pass's peaks: they go on to the final
      // edge check and the compaction as they are.
      run.detectorClass = detectorClass;
      g_FinderDetectorClass = detectorClass;
      TakeSearch(run);
      return Outcome::Skipped;
    }
  }
  run.detectorClass = detectorClass;
  g_FinderDetectorClass = detectorClass;
  return Outcome::Completed;
}

Outcome RunPasses(FinderRun& run, int& searchStatus) {
  const Outcome first = FirstPass(run, searchStatus);
  if (first != Outcome::Completed) return first;
  TakeSearch(run);
  Pause p = Stage(g_SearchPeaks, nullptr, run.peakCount,
                  " First Peak Finder Results (using First/Default FWHM Curve)", false);
  if (p != Pause::Go) return FromPause(p);
  ApplyFirstFilter(run);
  AddLowEnergyEdgePeak(run, false);
  bool high = false;
  for (int i = 0; i < run.peakCount; ++i) {
    high = high || (run.status[i] == kStatusAccepted && g_SearchPeaks[i].centroid >= 0.33 * run.channels);
  }
  if (!high) std::fill(run.status, run.status + run.peakCount, kStatusAccepted);
  if ((p = Stage(g_SearchPeaks, &run, run.peakCount, " Leftover Peaks after Pre Filter", false)) != Pause::Go) {
    return FromPause(p);
  }
  RefitFwhmCurve(run);
  if ((p = Stage(g_SearchPeaks, &run, run.peakCount, " New FWHM Curve (using pre-filtered peaks)", false)) !=
      Pause::Go) {
    return FromPause(p);
  }
  const int usable = UsableChannelCount(run.channels, run.detectorClass);
  searchStatus = Search(usable, run.start, run.detectorClass, 2, g_SearchSummary, g_SearchPeaks, g_SearchRegions);
  TakeSearch(run);
  if ((p = Stage(g_SearchPeaks, nullptr, run.peakCount,
                 " New Peak Finder Results (before final filter using new/final FWHM curve)", false)) != Pause::Go) {
    return FromPause(p);
  }
  for (int i = 0; i < run.peakCount; ++i) {
    if (g_SearchSignificance[i] < 4.0) run.status[i] = kStatusRejected;
  }
  ApplyFinalFilter(run);
  return Outcome::Completed;
}

void AbortCleanUp() {
  Upcall(PeaksUpcallTable().closeFwhmPlotWindow, "CloseFwhmPlotWindow");
  RestoreCursor();
  g_SearchPeakCount = 0;
  if (g_FinderCalledByIdentification == 1) g_FinderCalledByIdentification = -1;
}

void HandOver(bool byCaller, bool keepThreshold, double remembered) {
  if (byCaller) return;
  if (keepThreshold) g_CalibrationPage.threshold = remembered;
  const int suppressed = g_SuppressMarkerUpdate;
  g_SuppressMarkerUpdate = 1;
  MergeSearchPeaks();
  g_SuppressMarkerUpdate = suppressed;
  RedrawMarkers();
  Status(g_FoundPeakCount == 0 ? "  No Peaks Found" : "  Click on line to add calibration point ");
}

void SetPageThreshold(bool keepThreshold, double remembered) {
  CalibrationPageState& page = g_CalibrationPage;
  page.threshold = keepThreshold ? remembered : 0.0;
  const int position =
      page.threshold == 0.0 ? 110 : std::clamp(static_cast<int>(std::clamp(100.0 - page.threshold, -1e6, 1e6)), 0, 110);
  // The slider moves with the page's handlers held off.
  page.updatingGuard = 1;
  PageView().SetSliderPosition(position);
  page.sliderLast = position;
  page.updatingGuard = 0;
  page.thresholdText = "Auto";
  PageView().SetControlText(calib_page::kThresholdEdit, page.thresholdText);
  g_PeakSearchNeeded = 0;
}

// One insertion at the front of the peaks (and, in the final form, of the regions).
void InsertEdgePeak(FinderRun& run, bool finalForm) {
  const int n = std::min(run.peakCount, kSearchPeakCapacity - 4);
  for (int i = n; i > 0; --i) {
    g_SearchPeaks[i] = g_SearchPeaks[i - 1];
    g_SearchSignificance[i] = g_SearchSignificance[i - 1];
    g_SearchPeakRegionIndex[i] = g_SearchPeakRegionIndex[i - 1];
    run.status[i] = run.status[i - 1];
  }
  const RoiFitResult::Peak& fit = g_RoiFitResult.peaks[0];
  SearchPeak& p = g_SearchPeaks[0];
  p.centroid = fit.centroid, p.fwhm = fit.fwhm, p.height = fit.height, p.area = fit.area;
  run.status[0] = kStatusAccepted;
  run.peakCount = n + 1;
  if (!finalForm) return;
  p.areaSigma = fit.areaSigma, p.tail = fit.tail, p.shapeFactor = 1.5, p.region = 0, p.flag = 0;
  g_SearchSignificance[0] = SearchPeakSignificance(p);
  const int regions = std::min(HeldCount(g_SearchSummary[1], kSearchRegionCapacity), kSearchRegionCapacity - 2);
  for (int k = regions; k > 0; --k) {
    g_SearchRegions[k] = g_SearchRegions[k - 1];
    ++g_SearchRegions[k].index;
  }
  for (int i = 1; i < run.peakCount; ++i) {
    ++g_SearchPeaks[i].region;
    ++g_SearchPeakRegionIndex[i];
  }
  g_SearchPeakRegionIndex[0] = 0;
  SearchRegion& r = g_SearchRegions[0];
  const RoiFitResult::Region& bg = g_RoiFitResult.regions[0];
  r = SearchRegion{g_RoiFitResult.firstChannel - 0.5, static_cast<double>(g_RoiFitResult.lastChannel),
                   g_RoiFitResult.firstChannel - 0.5, 0, bg.c0, bg.c1, bg.c2, bg.c3};
  g_SearchSummary[0] = run.peakCount;
  g_SearchSummary[1] = regions + 1;
}

// Whether C0 + C1 sqrt(x) + C2 x is above 0 for every x in 0..last: the least value is at an
// end or where the derivative vanishes, sqrt(x) = -C1 / (2 C2).
bool PositiveCurve(const double coef[3], double last) {
  const auto at = [&](double x) { return coef[0] + coef[1] * std::sqrt(x) + coef[2] * x; };
  if (!(at(0.0) > 0.0) || !(at(last) > 0.0)) return false;
  if (coef[2] > 0.0 && coef[1] < 0.0) {
    const double root = -coef[1] / (2.0 * coef[2]);
    if (root * root < last && !(at(root * root) > 0.0)) return false;
  }
  return true;
}

}  // namespace

void RefitFwhmCurve(const FinderRun& run) {
  static double xs[kSearchPeakCapacity], ys[kSearchPeakCapacity], ws[kSearchPeakCapacity];
  static double areas[kSearchPeakCapacity], variances[kSearchPeakCapacity];
  static bool accepted[kSearchPeakCapacity], joined[kSearchPeakCapacity];
  int points = 0;
  for (int i = 0; i < run.peakCount; ++i) {
    if (run.status[i] != kStatusAccepted && run.status[i] != kStatusDoubtful) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    // A broad peak the first pass fitted as two overlapping components gives two widths far
    // below its own, and a curve drawn through them is narrower than the data: the second pass
    // then splits or loses the peak.  Two components closer than two standard deviations (of
    // their mean width) add up to a shape with a single maximum: one peak here, whose width
    // comes from the second moment of the pair (each component's spread and the spread of their
    // centroids, by area).  Each component of such a split is often only doubtful on its own
    // (a real 662 keV peak of 40,000 counts came as two of them), so doubtful peaks are taken
    // here too, but only as part of a joined pair.
    constexpr double kSigmaToFwhm = 2.3548200450309493;
    if (points > 0 && p.centroid - xs[points - 1] < (p.fwhm + ys[points - 1]) / kSigmaToFwhm && p.area > 0.0 &&
        areas[points - 1] > 0.0) {
      const double a0 = areas[points - 1], a1 = p.area, total = a0 + a1;
      const double mean = (a0 * xs[points - 1] + a1 * p.centroid) / total;
      const double s0 = ys[points - 1] / kSigmaToFwhm, s1 = p.fwhm / kSigmaToFwhm;
      const double d0 = xs[points - 1] - mean, d1 = p.centroid - mean;
      const double variance = (a0 * (s0 * s0 + d0 * d0) + a1 * (s1 * s1 + d1 * d1)) / total;
      xs[points - 1] = mean, ys[points - 1] = kSigmaToFwhm * std::sqrt(variance), areas[points - 1] = total;
      variances[points - 1] += p.areaSigma * p.areaSigma;
      accepted[points - 1] = accepted[points - 1] || run.status[i] == kStatusAccepted;
      joined[points - 1] = true;
      continue;
    }
    // A lone doubtful peak stands in the way of no pair: it is dropped once the next peak is seen.
    if (points > 0 && !accepted[points - 1] && !joined[points - 1]) --points;
    xs[points] = p.centroid, ys[points] = p.fwhm, ws[points] = 1.0, areas[points] = p.area;
    variances[points] = p.areaSigma * p.areaSigma;
    accepted[points] = run.status[i] == kStatusAccepted, joined[points] = false;
    ++points;
  }
  if (points > 0 && !accepted[points - 1] && !joined[points - 1]) --points;
  // A NaI curve follows the photopeaks whose width can be judged, when there are any.  A few dozen
  // counts in nearly empty high channels come out as wide as the curve the search started from,
  // and two such points (123 and 192 counts, 28.5 and 55.6 channels) widened the curve of a real
  // Cs-137 spectrum to 21.8 channels at its 127,000-count 662 keV peak, 15.7 wide.  Backscatter
  // and Compton humps are strong enough to be judged but wider than any photopeak (as the class
  // test tells them): with them a spectrum at 30 cm handed its 662 keV peak over 21.7 channels
  // wide.
  if (run.detectorClass == kClassUndecided || run.detectorClass == kClassNai) {
    const FwhmCurve trial = LabrTrialCurve();
    int kept = 0;
    for (int k = 0; k < points; ++k) {
      if (!WidthIsJudged(xs[k], areas[k], variances[k]) || WiderThanAPhotopeak(ys[k], xs[k], g_FwhmCurve, trial))
        continue;
      xs[kept] = xs[k], ys[kept] = ys[k], ws[kept] = ws[k];
      ++kept;
    }
    if (kept > 0) points = kept;
  }
  const double oldC2 = g_FwhmCurve.C2;
  const double before[3] = {g_FwhmCurve.C0, g_FwhmCurve.C1, g_FwhmCurve.C2};
  double coef[5] = {g_FwhmCurve.C0, g_FwhmCurve.C1, g_FwhmCurve.C2, 0.0, 0.0};
  const auto fit = [&](bool c0, bool c1, bool c2, double* into) {
    const unsigned char enable[5] = {c0, c1, c2, 0, 0};
    return FitHalfPowerSeries(xs, ys, ws, enable, into, points, 3);
  };
  fit(true, false, points > 2, coef);
  bool held = false;
  if (oldC2 == 0.0) {
    held = coef[2] != 0.0;
    if (held) coef[2] = 0.0;
  } else {
    const double q = coef[2] / oldC2;
    if (q > 1.6) coef[2] = 1.6 * oldC2, held = true;
    if (q < 0.5) coef[2] = oldC2 / 2.0, held = true;
  }
  if (held) fit(true, false, false, coef);
  if (coef[0] < 0.0) {
    coef[0] = 1.0;
    double again[5] = {coef[0], coef[1], coef[2], 0.0, 0.0};
    if (fit(false, false, true, again)) {
      std::copy(again, again + 5, coef);
      if (coef[2] < 0.0) {
        coef[2] = 0.0;
        coef[0] = 1.0;
        fit(true, true, false, coef);
      }
    }
  }
  // The steps above can still leave a width that is negative somewhere in the spectrum (the
  // last fit of C0 and C1 is not checked, nor C1 at all). A negative width makes every later
  // comparison with it false, so the curve falls back, one held term at a time, to forms that
  // cannot go negative: C2 = 0, then C0 = 1 with C1 fitted, then the mean width.
  const double last = std::max(1.0, run.channels - 1.0);
  if (!PositiveCurve(coef, last) && coef[2] < 0.0) {
    coef[2] = 0.0;
    fit(true, true, false, coef);
  }
  if (!PositiveCurve(coef, last) && !(coef[0] >= 0.0)) {
    coef[0] = 1.0;
    fit(false, true, false, coef);
  }
  if (!PositiveCurve(coef, last)) {
    coef[1] = 0.0;
    fit(true, false, false, coef);
  }
  if (!PositiveCurve(coef, last)) std::copy(before, before + 3, coef);
  g_FwhmCurve.C0 = coef[0], g_FwhmCurve.C1 = coef[1], g_FwhmCurve.C2 = coef[2];
  if (run.detectorClass == kClassHpge) g_FwhmCurve.C0 *= 1.08;
}

double LastEdgeScanZ() { return s_lastEdgeZ; }

bool AddLowEnergyEdgePeak(FinderRun& run, bool finalForm) {
  s_lastEdgeZ = 0.0;
  const int n = run.peakCount, start = run.start;
  int k0 = finalForm ? 2 : 0;
  if (finalForm) {
    for (int k = 0; k < 3 && k < n; ++k) {
      if (run.status[k] == kStatusAccepted) {
        k0 = k;
        break;
      }
    }
  }
  if (n > 0 && !(start <= g_SearchPeaks[k0].centroid - g_SearchPeaks[k0].fwhm)) return false;
  const long window = run.detectorClass == kClassHpge ? 12 : 18;
  int rises = 0, falls = 0;
  bool falling = false;
  double previous = finder::Count(run, start), top = 0.0, highest = previous, trough = previous;
  long end = start + window;
  for (long c = start + 1; c < start + window; ++c) {
    const double x = finder::Count(run, c);
    highest = std::max(highest, x);
    if (!falling) {
      if (x >= previous) {
        ++rises;
      } else {
        top = previous, falling = true;
        ++falls;
      }
    } else if (x <= previous) {
      ++falls;
    } else {
      end = c;
      break;
    }
    previous = x;
  }
  trough = previous;
  if (!(trough >= 20.0) || !(top > 0.0)) return false;
  const double z = (highest - trough) / std::sqrt(trough);
  s_lastEdgeZ = z;
  if (!(z >= (rises > 5 ? 5.0 : 10.0))) return false;
  for (int i = 0; i < n; ++i) {
    if (run.status[i] != kStatusAccepted) continue;
    if (g_SearchPeaks[i].centroid - 0.7 * g_SearchPeaks[i].fwhm < end) return false;
    break;
  }
  const bool counted = finalForm ? rises >= (z > 100.0 ? 2 : 3) && falls >= (z > 30.0 ? 2 : 3)
                                 : rises > 2 && falls > 2;
  if (!counted) return false;
  RoiTable& t = g_RoiTable;
  t.gaussians[kEdgeSlot] = 1, t.background[kEdgeSlot] = 2, t.lowerTail[kEdgeSlot] = 0, t.upperTail[kEdgeSlot] = 0;
  t.iterations[kEdgeSlot] = 0;
  t.lowerChannel[kEdgeSlot] = start - 1.0;
  t.upperChannel[kEdgeSlot] = end - 1.0;
  if (finalForm) {
    if (z > 100.0) t.lowerChannel[kEdgeSlot] = start - 1.01;
    double upper = z > 30.0 ? end + 0.5 : end - 0.5;
    const double here = finder::Count(run, end);
    if (here > 0.0 && finder::Count(run, end + 1) / here < 1.1) upper += 1.0;
    t.upperChannel[kEdgeSlot] = upper;
  }
  if (FitRoi(kEdgeSlot, RoiFitUse::Internal) != 0 || g_RoiFitResult.peakCount < 1) return false;
  if (!(g_RoiFitResult.peaks[0].fwhm <= (finalForm ? 15.0 : 14.0))) return false;
  InsertEdgePeak(run, finalForm);
  return true;
}

void FindPeaksAuto() {
  g_SearchPeakCount = 0;
  g_FwhmPlotData.keptYMax = 0.0;
  const bool identification = g_FinderCalledByIdentification == 1;
  if (g_SpectrumLoaded == 0) {
    Status("  No Spectrum Loaded                       ");
    if (identification) g_FinderCalledByIdentification = -1;
    return;
  }
  if (g_PrimaryChannelCount <= 99) {
    Status("  No Peaks Found  ");
    if (identification) g_FinderCalledByIdentification = -1;
    return;
  }
  if (g_Busy == 0 && g_FoundPeakCount > 0) RecordUndoStep(kUndoFoundPeaks);
  const bool keepThreshold = g_KeepPageThreshold == 1;
  const double remembered = g_CalibrationPage.threshold;
  const bool byCaller = identification || g_FinderCalledBySumTool == 1;
  if (g_PeakSearchNeeded != 1 && !byCaller) {
    HandOver(false, keepThreshold, remembered);
    return;
  }
  const platform::WaitCursorScope wait;

  static FinderRun run;
  run = FinderRun{};
  run.channels = std::min(g_PrimaryChannelCount, kPrimaryCountsCapacity);
  run.forAnalysis = g_FinderForAnalysis == 1;
  run.detectorClass = ChooseDetectorClass();
  g_FinderDetectorClass = run.detectorClass;
  run.start = SearchStartChannel(run.detectorClass);
  int searchStatus = 1;
  const Outcome outcome = RunPasses(run, searchStatus);
  if (outcome == Outcome::Aborted) {
    AbortCleanUp();
    return;
  }
  if (outcome != Outcome::NoPeaks) {
    AddLowEnergyEdgePeak(run, true);
    Compact(run);
    if (outcome == Outcome::Completed) Stage(g_SearchPeaks, nullptr, run.peakCount, " Final Results (After Final Filter)", true);
  }
  RestoreCursor();
  if (outcome == Outcome::NoPeaks || searchStatus != 0 || run.peakCount == 0) {
    // Only the found peaks go: the user's lines and calibration points have nothing to do with a
    // search that failed.
    g_SearchSummary[0] = 0.0;
    KeepLinesOnly();
    RedrawMarkers();
    Status(" No Peaks Found ");
    AbortCleanUp();
    return;
  }
  g_SearchSummary[0] = std::clamp(g_SearchSummary[0], 0.0, static_cast<double>(kPassPeakLimit));
  g_SearchSummary[1] = std::min(g_SearchSummary[1], static_cast<double>(kPassRegionLimit));
  g_SearchPeakCount = HeldCount(g_SearchSummary[0], kPassPeakLimit);
  g_SearchRegionCount = HeldCount(g_SearchSummary[1], kPassRegionLimit);
  if (g_ActiveMainTab == kCalibrationTab) SetPageThreshold(keepThreshold, remembered);
  HandOver(byCaller, keepThreshold, remembered);
}
