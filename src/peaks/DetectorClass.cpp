#include "peaks/DetectorClass.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "calibration/EnergyConversion.h"
#include "peaks/FwhmCurveAt.h"
#include "peaks/SpectrumShape.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/DisplayedCounts.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The four detector words in their fixed order: the last one found wins.
int ClassFromWords(const std::string& text, int detectorClass) {
  static const struct {
    const char* word;
    int detectorClass;
  } kWords[] = {{"NAI", kClassNai}, {"HPGE", kClassHpge}, {"LABR", kClassLabr}, {"CZT", kClassCzt}};
  for (const auto& w : kWords) {
    if (Has(text, w.word)) detectorClass = w.detectorClass;
  }
  return detectorClass;
}

void SetGuesses(double g60, double g80, double g661, double g1461, double g2614) {
  const double values[kFwhmGuessCount] = {g60, g80, g661, g1461, g2614};
  for (int k = 0; k < kFwhmGuessCount; ++k) g_FwhmGuessPercent[k] = values[k];
}

void SetCurve(double c0, double c1, double c2) {
  g_FwhmCurve.C0 = c0;
  g_FwhmCurve.C1 = c1;
  g_FwhmCurve.C2 = c2;
}

}  // namespace

int ChooseDetectorClass() {
  const int n = g_PrimaryChannelCount;
  int detectorClass = n > 4070 ? kClassHpge : kClassUndecided;
  if (Has(platform::ToUpper(g_FileInstrumentInfo), "TOTEM PLUS")) detectorClass = kClassNai;
  detectorClass = ClassFromWords(platform::ToUpper(g_DisplayedFileName), detectorClass);
  const std::string& device = g_FileDevicePath;
  if (Has(device, "MORVIL/AMPTEK") && n == 1024) detectorClass = kClassLabr;
  detectorClass = ClassFromWords(device, detectorClass);
  if (n == 256) detectorClass = kClassNai;
  if (Has(device, "BRUKER/RADSENTRY/") && n == 4096) detectorClass = kClassNai;
  if (g_FinderCalledByIdentification == 1) {
    switch (g_DetectorTypeIndex) {
      case 0:
      case 1:
      case 2:
        detectorClass = kClassHpge;  // the HPGe types
        break;
      case 3:
        // With no text of the file naming the detector, the NaI type is only the default for
        // the channel count; the spectrum's own LaBr-against-NaI test then settles the class,
        // so that a peak narrower than a NaI crystal gives is not thrown out as too narrow.
        if (detectorClass != kClassUndecided) detectorClass = kClassNai;
        break;
      case 4:
        detectorClass = kClassLabr;
        break;
      case 5:
        detectorClass = kClassCzt;
        break;
      default:
        break;
    }
  }
  if (g_FinderCalledBySumTool == 1) {
    detectorClass = kClassNai;
    if (g_DetectorResolutionMask == 1) detectorClass = kClassHpge;
    if (g_DetectorResolutionMask == 2) detectorClass = kClassLabr;
  }
  return detectorClass;
}

namespace {

// The start after a NaI threshold edge that rises over several channels.  The scan ends on such an
// edge once its counts pass a third of the level, below the continuum's maximum at the edge's
// top; the curvature search takes that corner for a peak, hands it over, and fits it together
// with a low-energy peak a FWHM or two above it, which then gains or loses thousands of counts.
// The edge is a run of at least two rises, each by more than a tenth and three standard
// deviations, after which the counts hold: channels 3 to 6 past its top keep half of it on
// average, where a peak's counts have fallen well below half within its FWHM.  The search then
// starts on the channel after the top.  A rise into a peak and a one-channel edge keep the scan's
// start.
int PastThresholdEdge(std::span<const double> counts, int start) {
  const int n = static_cast<int>(counts.size());
  auto v = [&](int c) { return c >= 0 && c < n ? counts[c] : 0.0; };
  auto rises = [&](int c) {
    return v(c + 1) > 1.1 * v(c) && v(c + 1) - v(c) > 3.0 * std::sqrt(std::max(v(c), 1.0));
  };
  int top = start;
  while (top + 1 < n / 20 && rises(top)) ++top;
  if (top - start < 2) return start;
  double after = 0.0;
  for (int c = top + 3; c <= top + 6; ++c) after += v(c) / 4.0;
  return after >= 0.5 * v(top) ? top + 1 : start;
}

}  // namespace

int SearchStartChannel(int detectorClass) {
  const std::span<const double> counts = DisplayedCountsFromChannel0();
  int start = ScanSpectrumShape(static_cast<int>(counts.size()), counts.data(), detectorClass);
  if (start > 5 && (detectorClass == kClassUndecided || detectorClass == kClassNai)) --start;
  if (detectorClass == kClassUndecided || detectorClass == kClassNai) start = PastThresholdEdge(counts, start);
  g_ContinuumStartChannel = start;
  return start;
}

int UsableChannelCount(int channelCount, int detectorClass) {
  return detectorClass == kClassHpge ? channelCount - 2 : static_cast<int>(0.96 * channelCount);
}

int ApplyDetectorPresets(int detectorClass, int channelCount) {
  const std::string& device = g_FileDevicePath;
  if (detectorClass == kClassUndecided || detectorClass == kClassNai) {
    SetGuesses(25, 20, 8, 5, 4);
    SetCurve(0, 0.8, 0);
    if (channelCount == 256) {
      SetGuesses(30, 25, 7, 4, 3);
      SetCurve(0, 0.4, 0);
    }
  }
  if (detectorClass == kClassHpge) {
    SetGuesses(2.0, 1.6, 0.35, 0.2, 0.15);
    SetCurve(0, 0.001, 0);
  }
  if (detectorClass == kClassLabr) {
    SetGuesses(15, 10, 4, 2.5, 2);
    SetCurve(0, 0.4, 0);
  }
  if (detectorClass == kClassCzt) {
    SetGuesses(15, 10, 1.7, 0.9, 0.6);
    SetCurve(0, 0.05, 0);
  }
  if (Has(device, "RAIDER/CZT")) {
    SetGuesses(10, 8, 2, 1.5, 1);
    SetCurve(0, 0.1, 0);
    detectorClass = kClassCzt;
  }
  if (Has(device, "SAM940/")) {
    SetCurve(2.5, 0.0001, 0.0001);
    detectorClass = kClassNai;
  }
  if (g_LoadedByN42RiidEye == 1) {
    SetCurve(g_ReadResolution, 0.0001, 0.0001);
    detectorClass = kClassNai;
  }
  if (Has(device, "BRUKER/RADSENTRY/") && channelCount == 4096) {
    SetGuesses(18, 15, 7.5, 5, 4);
    if (g_PrimaryCalibration.Polynomial().second > 0.0001) SetCurve(0, 0.1, 0.0001);
    detectorClass = kClassNai;
  }
  return detectorClass;
}

FwhmCurve LabrTrialCurve() {
  FwhmCurve trial;
  trial.C1 = 0.4;
  return trial;
}

void ApplyLabrTrialPresets() {
  SetGuesses(15, 10, 4, 2.5, 2);
  g_FwhmCurve = LabrTrialCurve();
}

double CurveWidth(const FwhmCurve& curve, double x) {
  return FwhmCurveAt(curve, x);
}

double SearchPeakSignificance(const SearchPeak& p) {
  return p.area / std::sqrt(std::max(1.0, (p.areaSigma * p.areaSigma - p.area) / 2.0));
}

// A search peak's width says which curve the detector follows only when the peak has a shape of
// its own.  A few dozen counts in nearly empty high channels, or a bump on a steep continuum, come
// out as wide as the curve the search started from; X-ray groups below 100 keV come out narrower
// than either curve.  Counting those let a 1,024-channel NaI spectrum whose strong peaks were 10-11
// channels wide at 356 keV be taken for LaBr (a 6-channel curve), and its peaks were then fitted
// split or halved.
bool WidthIsJudged(double channel, double area, double areaVariance) {
  SearchPeak p{};
  p.centroid = channel, p.area = area, p.areaSigma = std::sqrt(std::max(0.0, areaVariance));
  return area >= 300.0 && SearchPeakSignificance(p) >= 20.0 && ChannelToEnergy(channel) >= 100.0;
}

bool WiderThanAPhotopeak(double fwhm, double x, const FwhmCurve& nai, const FwhmCurve& trial) {
  const double narrow = CurveWidth(trial, x), wide = CurveWidth(nai, x);
  if (!(narrow > 0.0 && wide > narrow)) return false;
  return !(std::log(fwhm / wide) <= 0.5 * std::log(wide / narrow));
}

namespace {

bool WidthIsJudged(const SearchPeak& p) {
  return ::WidthIsJudged(p.centroid, p.area, p.areaSigma * p.areaSigma);
}

// Whether the trial search, starting from its narrow curve, found separate peaks (farther apart
// than a pair whose sum has one maximum) within the FWHM of a peak of the NaI search: then that
// peak is several lines the wide start merged.
bool ResolvedByTrial(const SearchPeak& p, const SearchPeak* trialPeaks, int trialCount) {
  constexpr double kSigmaToFwhm = 2.3548200450309493;
  for (int a = 0; a < trialCount; ++a) {
    const SearchPeak& t = trialPeaks[a];
    if (t.flag != 0 || !(std::fabs(t.centroid - p.centroid) < p.fwhm)) continue;
    for (int b = a + 1; b < trialCount; ++b) {
      const SearchPeak& u = trialPeaks[b];
      if (u.flag != 0 || !(std::fabs(u.centroid - p.centroid) < p.fwhm)) continue;
      if (std::fabs(u.centroid - t.centroid) > (t.fwhm + u.fwhm) / kSigmaToFwhm) return true;
    }
  }
  return false;
}

}  // namespace

// A count of votes let a handful of peaks, or a tie, decide, and the class then followed the count
// level: a spectrum thinned tenfold lost or gained a vote.  The width a strong peak measures is
// known to about 1 / significance, so each peak's say is its significance squared, which thinning
// scales alike for every peak.  The NaI search's widths are read because its fits narrow to a
// narrow peak (2.97 channels for a 3-channel Co-57 peak, against a 10.6-channel start), while the
// trial search's narrow start leaves a NaI peak too narrow (7.6 channels for 11.4 at 356 keV); a
// doublet the NaI search merges into one wide peak is known by the trial search's separate peaks.
bool StrongPeaksFollowLabr(const SearchPeak* peaks, int count, const SearchPeak* trialPeaks, int trialCount,
                           const FwhmCurve& nai, const FwhmCurve& trial) {
  double balance = 0.0;
  auto clear = [&](int a, int b) {
    return a < 0 || b >= count || peaks[b].centroid - peaks[a].centroid > 0.7 * (peaks[a].fwhm + peaks[b].fwhm);
  };
  for (int k = 0; k < count; ++k) {
    const SearchPeak& p = peaks[k];
    if (p.flag != 0 || !WidthIsJudged(p) || !clear(k - 1, k) || !clear(k, k + 1)) continue;
    if (ResolvedByTrial(p, trialPeaks, trialCount)) continue;
    const double narrow = CurveWidth(trial, p.centroid), wide = CurveWidth(nai, p.centroid);
    if (!(narrow > 0.0 && wide > narrow)) continue;
    if (WiderThanAPhotopeak(p.fwhm, p.centroid, nai, trial)) continue;
    // A width at or beyond either curve is full evidence for it, no more: a peak far narrower than
    // both curves (a 2.9-channel Co-57 peak against 5.6 and 10.6) says LaBr as one on the LaBr
    // curve does.
    const double half = 0.5 * std::log(wide / narrow);
    const double significance = SearchPeakSignificance(p);
    balance += significance * significance * std::clamp(std::log(p.fwhm / std::sqrt(narrow * wide)), -half, half);
  }
  return balance < 0.0;
}
