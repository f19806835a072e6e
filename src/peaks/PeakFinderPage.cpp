/*
 * Runs the peak-finder page: its coefficient edits hold an FWHM model that feeds both a search of
 * the displayed spectrum and a fit through the ROI widths. g_FinderPageFwhm is the shared state;
 * presets, toggles and fits write it and show it, while both commands first read it back from the
 * edits. A search passes the model to RunPeakAnalysis and copies the peaks into g_IdentPeaks,
 * converted to energy. A new curve goes from FitAllRois through CollectRoiFwhmPoints to
 * FitFinderFwhm, and replaces the model only when the fit succeeds.
 */
#include "peaks/PeakFinderPage.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/NumericHelpers.h"
#include "calibration/EnergyConversion.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/FwhmGuesses.h"
#include "peaks/PeakAnalysis.h"
#include "peaks/RoiFit.h"
#include "platform/Clock.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/DisplayedCounts.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"

using namespace finder_page;

namespace {

std::string Coefficient(double value) { return platform::FormatPrintf("%.4f", value); }

double& ModelTerm(int term) {
  return term == 0 ? g_FinderPageFwhm.C0 : (term == 1 ? g_FinderPageFwhm.C1 : g_FinderPageFwhm.C2);
}

void ShowCoefficients() {
  for (int term = 0; term < 3; ++term) {
    FinderPageControls().SetControlText(kCoefficientEdits[term], Coefficient(ModelTerm(term)));
  }
}

// The edits' texts become the model (text that is no number reads as 0) and are shown again.
void ReadCoefficients() {
  // The edits show four decimals, so a fitted 0.03456 appears as 0.0346 and is 0.0346 once read
  // back.
  for (int term = 0; term < 3; ++term) {
    ModelTerm(term) = platform::Atof(FinderPageControls().ControlText(kCoefficientEdits[term]));
  }
  ShowCoefficients();
}

}  // namespace

MainWindowControls& FinderPageControls() {
  static RecordingControls recording;
  MainWindowControls* page = PeaksUpcallTable().finderPageControls;
  return page != nullptr ? *page : recording;
}

void InitFinderPage() {
  FinderPageControls().SetComboItems(kDetectorCombo,
                                     std::vector<std::string>(std::begin(kDetectorNames), std::end(kDetectorNames)));
  SelectDetectorType(g_FinderDetectorType);
  for (int term = 0; term < 3; ++term) g_FinderTermEnabled[term] = 1;
  for (int check : kTermChecks) FinderPageControls().CheckControl(check, 1);
  FinderPageControls().CheckControl(kTailingCheck, g_FinderLowEnergyTailing);
  FinderPageControls().CheckControl(kShowGraphCheck, g_FinderShowFwhmGraph);
}

void SelectDetectorType(int type) {
  if (type < 0 || type >= kFinderDetectorTypes) return;
  g_FinderDetectorType = type;
  FinderPageControls().SelectComboItem(kDetectorCombo, type);
  g_FinderHeldTerms[0] = g_FinderHeldTerms[1] = 0.0;
  // Zeroing the whole model first leaves a term that is off at 0. As the held values are cleared
  // too, switching such a term on later gives 0, not the preset.
  g_FinderPageFwhm = FwhmCurve{};
  for (int term = 0; term < 3; ++term) {
    if (g_FinderTermEnabled[term] != 0) ModelTerm(term) = g_FinderFwhmPresets[type][term];
  }
  ShowCoefficients();
}

// With C1 at 0.5, the first call holds 0.5, sets the model to 0 and disables the edit; the second
// puts 0.5 back. C0 has no check box, so term 0 is turned down, and the check and held arrays are
// indexed by term - 1.
void OnToggleFinderTerm(int term) {
  if (term != 1 && term != 2) return;
  double& value = ModelTerm(term);
  double& held = g_FinderHeldTerms[term - 1];
  const bool on = g_FinderTermEnabled[term] != 0;
  g_FinderTermEnabled[term] = on ? 0 : 1;
  FinderPageControls().CheckControl(kTermChecks[term - 1], on ? 0 : 1);
  FinderPageControls().EnableControl(kCoefficientEdits[term], !on);
  if (on) {
    held = value;
    value = 0.0;
  } else {
    value = held;
  }
  FinderPageControls().SetControlText(kCoefficientEdits[term], Coefficient(value));
}

void OnToggleLowEnergyTailing() {
  g_FinderLowEnergyTailing = g_FinderLowEnergyTailing != 0 ? 0 : 1;
  FinderPageControls().CheckControl(kTailingCheck, g_FinderLowEnergyTailing);
}

void OnToggleShowFwhmGraph() {
  g_FinderShowFwhmGraph = g_FinderShowFwhmGraph != 0 ? 0 : 1;
  FinderPageControls().CheckControl(kShowGraphCheck, g_FinderShowFwhmGraph);
}

// Spins until the clock differs from `start`, so a test clock has to move on or the call never
// returns. Readings of 1000 and 1250 give 0.25.
double ElapsedSecondsSince(int64_t start, const std::function<int64_t()>& clock) {
  double seconds = static_cast<double>(clock() - start) / 1000.0;
  while (seconds == 0.0) seconds = static_cast<double>(clock() - start) / 1000.0;
  return seconds;
}

void OnFindPeaks() { OnFindPeaks(platform::NowMs); }

void OnFindPeaks(const std::function<int64_t()>& clock) {
  ReadCoefficients();
  FinderPageControls().SetControlText(kTimeEdit, "    ");
  // Cleared before the search, so after an error or an empty result the page's peaks are not
  // flagged as shown.
  g_FinderPageResultShown = 0;

  const std::span<const double> counts = DisplayedCountsFromChannel0();
  const int channels = static_cast<int>(counts.size());
  std::array<double, 14> request{};
  request[0] = channels;
  request[2] = 1.0;
  request[3] = g_FinderLowEnergyTailing != 0 ? 1.0 : 0.0;
  request[10] = g_FinderPageFwhm.C0;
  request[11] = g_FinderPageFwhm.C1;
  request[12] = g_FinderPageFwhm.C2;
  request[13] = 3.0;  // narrowest width, channels
  std::vector<std::string> labels(kSearchPeakCapacity);
  std::vector<double> summary(kSearchSummarySize, 0.0);

  const int64_t start = clock();
  const int status = RunPeakAnalysis(2, request, counts, labels, summary,
                                     g_FinderPagePeaks, g_FinderPageRegions);
  // Taken right after the analysis, so the copying and redrawing below are not timed. The text is
  // shown only on success; after an error the time edit stays blank.
  const std::string elapsed = platform::FormatPrintf(" %.3f  Sec", ElapsedSecondsSince(start, clock));
  g_FinderPageSummary[0] = summary[0];
  g_FinderPageSummary[1] = summary[1];
  if (status < 0) {
    platform::Host().MessageBox(platform::FormatPrintf("Error (%ld) returned from Peak Finder", static_cast<long>(status)),
                                "", platform::MB_OK);
    return;
  }
  // The counts come back as doubles from the analysis; clamping them keeps the loops inside the
  // fixed-size stores.
  const int peaks = std::clamp(static_cast<int>(summary[0]), 0, kSearchPeakCapacity);
  const int regions = std::clamp(static_cast<int>(summary[1]), 0, kSearchRegionCapacity);
  for (int o = 0; o < peaks; ++o) {
    const SearchPeak& peak = g_FinderPagePeaks[o];
    g_IdentPeaks.centroid[o] = peak.centroid;
    g_IdentPeaks.energy[o] = ChannelToEnergy(peak.centroid);
    g_IdentPeaks.area[o] = peak.area;
    g_IdentPeaks.fwhm[o] = peak.fwhm;
    // Height of a Gaussian: area / (sigma * sqrt(2 pi)), with sigma = FWHM / 2.35482 and 1 /
    // sqrt(2 pi) = 0.3989. Area 1000 and FWHM 4 give about 234.8; a zero width gives 0 instead of
    // a division by zero.
    g_IdentPeaks.amplitude[o] = peak.fwhm != 0.0 ? peak.area / peak.fwhm * 2.35482 * 0.3989 : 0.0;
    for (int j = 0; j < regions; ++j) {
      // A peak names its region by index value, but what is stored is the region's position in
      // g_FinderPageRegions.
      if (g_FinderPageRegions[j].index == peak.region) g_FinderPagePeakRegion[o] = j;
    }
  }
  if (peaks > 0) g_FinderPageResultShown = 1;
  Upcall(PeaksUpcallTable().redrawPlot, "RedrawPlot");
  FinderPageControls().SetControlText(kTimeEdit, elapsed);
}

// Compares each peak with all others of its ROI and drops it if one is strictly larger. Areas 500
// and 200 in one ROI yield a single point, for the 500.
int CollectRoiFwhmPoints(const RoiFitPeak peaks[], int count, double x[], double y[], int capacity) {
  int points = 0;
  for (int i = 0; i < count && points < capacity; ++i) {
    bool outdone = false;
    for (int k = 0; k < count && !outdone; ++k) {
      outdone = k != i && peaks[k].roi == peaks[i].roi && peaks[k].area > peaks[i].area;
    }
    if (outdone) continue;
    x[points] = peaks[i].centroid;
    y[points] = peaks[i].fwhm;
    ++points;
  }
  return points;
}

bool FitFinderFwhm(const double x[], const double y[], int count, const int termEnabled[3], FwhmCurve& model) {
  const bool fitC1 = termEnabled[1] != 0 && count >= 2;
  const bool fitC2 = termEnabled[2] != 0 && count >= 3;
  // `terms` reaches up to the highest power in use, not the number of enabled ones: with C1 off
  // and C2 on, three points give enable 1, 0, 1 and terms 3.
  int terms = 1;
  if (fitC1) terms = 2;
  if (fitC2) terms = 3;
  const unsigned char enable[5] = {1, static_cast<unsigned char>(fitC1 ? 1 : 0),
                                   static_cast<unsigned char>(fitC2 ? 1 : 0), 0, 0};
  double coef[5] = {model.C0, fitC1 ? model.C1 : 0.0, fitC2 ? model.C2 : 0.0, 0.0, 0.0};
  // All points weigh the same. The max keeps a negative count from turning into a huge vector
  // size.
  const std::vector<double> weights(static_cast<size_t>(std::max(count, 0)), 1.0);
  if (!FitHalfPowerSeries(x, y, weights.data(), enable, coef, count, terms)) return false;
  model.C0 = coef[0];
  model.C1 = coef[1];
  model.C2 = coef[2];
  return true;
}

void OnNewFwhmCurve() {
  if (g_RoiCount == 0) {
    platform::Host().MessageBox("Sorry, No ROIs are marked.", kCurveCaption, platform::MB_ICONWARNING);
    return;
  }
  FinderPageControls().SetControlText(kStatusEdit, "Calculating...");
  g_FinderHeldTerms[0] = g_FinderHeldTerms[1] = 0.0;
  ReadCoefficients();
  FitAllRois();

  std::vector<double> x(kMaxCurvePoints), y(kMaxCurvePoints);
  const int count = std::clamp(g_RoiFitPeakCount, 0, kRoiFitPeakListCapacity);
  const int points = CollectRoiFwhmPoints(g_RoiFitPeakList, count, x.data(), y.data(), kMaxCurvePoints);
  if (points > 0) {
    // Fitted on a copy, so a failed fit leaves the page's model as read from the edits.
    FwhmCurve model = g_FinderPageFwhm;
    if (!FitFinderFwhm(x.data(), y.data(), points, g_FinderTermEnabled, model)) {
      FinderPageControls().SetControlText(kStatusEdit, "");
      platform::Host().MessageBox("FWHM Fit Failed.", kCurveCaption, platform::MB_ICONWARNING);
      return;
    }
    g_FinderPageFwhm = model;
    ShowCoefficients();
    if (g_FinderShowFwhmGraph != 0) {
      g_FwhmCurve = model;
      g_FwhmPlotData.keptYMax = 0.0;
      // Raised only around the ShowFwhmPlot call and lowered again straight after it.
      g_ShowFwhmPlots = 1;
      const std::vector<double> errors(static_cast<size_t>(points), 0.0);
      ShowFwhmPlot(x.data(), y.data(), errors.data(), points, kPlotTitle);
      g_ShowFwhmPlots = 0;
    }
  }
  FinderPageControls().SetControlText(kStatusEdit, "");
}

void ClearFinderPageTime() { FinderPageControls().SetControlText(kTimeEdit, ""); }
