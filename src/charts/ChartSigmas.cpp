/*
 * Compares each detector's counts in the displayed samples with what its background rate predicts,
 * and keeps the result as a sigma and a label. ComputeSigmas clears the shared sigma arrays, then
 * decides from the layout tab, flags and system type whether the gamma and neutron passes run.
 * RunPass serves both kinds through the pointers in SigmaPass, and SigmaOf and SigmaText turn its
 * totals into number and text.
 */
#include "charts/ChartSigmas.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kSigmaGammaDetectors = 33;
constexpr int kSigmaNeutronDetectors = 22;
constexpr double kSigmaLimit = 99.0;

struct SigmaPass {
  SeriesKind kind;
  int detectors;
  const double* backgroundRates;
  const std::string* names;
  int* sigmas;
  std::string* labels;
  int firstBox;  // index into SigmaCheckCaptions of detector 1's check box
};

void RunPass(const SigmaPass& pass, SigmaCheckCaptions& boxes) {
  int first = g_ChartFirstShown;
  if ((g_SystemType == 7 || g_SystemType == 9) && first == 1) first = 2;
  first = std::max(first, 0);
  for (int d = 1; d <= pass.detectors; ++d) {
    std::string text;
    const double rate = pass.backgroundRates[d];
    // Without a positive rate the sigma stays kNoSigma and the label is the bare name.
    if (rate > 0.0) {
      // Every loop stays inside the detector's own series, whatever the displayed window says.
      const int last = std::min(g_ChartLastShown, TimeSeries::LastSample(pass.kind, d));
      double counts = 0.0, seconds = 0.0;
      for (int s = first; s <= last; ++s) {
        if (s == g_BackgroundSampleIndex) continue;
        const double t = g_TimeSeries.Time(pass.kind, d, s);
        // The series holds rates, so each value is multiplied by its sample time. A background
        // rate of 10 over 4 s predicts 40; 60 counts then give 20 / 6.32 = 3.16, stored as 3.
        counts += t * g_TimeSeries.Value(pass.kind, d, s);
        seconds += t;
      }
      const double predicted = rate * seconds;
      if (predicted > 0.0) {
        pass.sigmas[d] = SigmaOf(counts, predicted);
        text = SigmaText(pass.sigmas[d]);
      }
    }
    pass.labels[d] = pass.names[d] + text;
    // Only detectors 1 and 2 have check boxes; firstBox 2 puts the neutron ones at 2 and 3.
    if (d <= 2) {
      boxes.text[pass.firstBox + d - 1] = pass.labels[d];
      boxes.set[pass.firstBox + d - 1] = true;
    }
  }
}

}  // namespace

int SigmaOf(double counts, double predicted) {
  double sigma = (counts - predicted) / std::sqrt(predicted);
  // Must come before the clamp, which lets NaN through: converting NaN to int is undefined.
  if (std::isnan(sigma)) sigma = 0.0;
  sigma = std::clamp(sigma, -kSigmaLimit, kSigmaLimit);
  return static_cast<int>(sigma);
}

std::string SigmaText(int sigma) { return platform::FormatPrintf(" [%+d]", sigma); }

SigmaCheckCaptions ComputeSigmas() {
  std::fill(std::begin(g_GammaSigma), std::end(g_GammaSigma), kNoSigma);
  std::fill(std::begin(g_NeutronSigma), std::end(g_NeutronSigma), kNoSigma);
  // Gamma values that are ratios of two energy windows have no background to compare with.
  if (g_ChartEnergyWindows.applied == 1 && g_ChartEnergyWindows.norm_mode == 2) {
    // This clears the shared rates themselves, so later calls also give bare gamma names until the
    // rates are set again.
    std::fill(std::begin(g_GammaBkgRate), std::end(g_GammaBkgRate), 0.0);
  }
  SigmaCheckCaptions boxes;
  if (g_LayoutTabIndex == 0 || g_SigmaBothKinds == 1 || g_SystemType == 3) {
    RunPass({SeriesKind::Gamma, kSigmaGammaDetectors, g_GammaBkgRate, g_GammaDetectorNames, g_GammaSigma,
             g_GammaChartLabels, 0},
            boxes);
  }
  const bool neutronSystem = g_SystemType == 3 || g_SystemType == 26 || g_SystemType == 102 || g_SystemType == 104;
  if (g_LayoutTabIndex == 1 || g_SigmaBothKinds == 1 || neutronSystem || g_PortalVariantL == 1 ||
      g_TimeBinChartFlag == 1) {
    RunPass({SeriesKind::Neutron, kSigmaNeutronDetectors, g_NeutronBkgRate, g_NeutronDetectorNames, g_NeutronSigma,
             g_NeutronChartLabels, 2},
            boxes);
  }
  return boxes;
}
