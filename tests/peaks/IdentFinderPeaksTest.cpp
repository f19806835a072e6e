// The peaks the finder hands to identification on NaI-like spectra, run as identification runs
// it: planted peaks of 60-400 keV on continua of several slopes, whose areas and widths must come
// back as planted.  A straight background over a one-peak group's +-2 FWHM lay some 450 counts a
// channel above a curved continuum (136 keV, 15,000 counts read 11,400); a parabola through the
// bands beside the group overstated a steep exponential's curvature (400 keV, 2,000 read 2,143);
// a 60 keV peak whose lower band the search start cuts off read 13-25 % low; and on the steepest
// continuum the continuum's own curvature hid a 2,000-count peak at 250 keV from the search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "peaks/DetectorClass.h"
#include "peaks/PeakFinder.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/SyntheticSpectrum.h"

namespace {

class IdentFinderPeaks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    PeaksUpcallTable().showPlotStatusText = [](const std::string&) {};
    PeaksUpcallTable().updatePlotLineMarkers = [] {};
  }
  void TearDown() override { ResetAllStores(); }

  // The search peaks handed over for the model's noise-free counts, the file typed NaI.
  static std::vector<SearchPeak> Run(const synth::SpectrumModel& model) {
    ResetAllStores();
    const std::vector<double> counts = synth::NoiseFree(model);
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
    const synth::Calibration& k = model.calibration;
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{k.offset, k.gain, k.quadratic, 0.0, 0.0});
    g_DetectorTypeIndex = 3;
    g_Busy = 1;
    g_FinderCalledByIdentification = 1;
    g_FinderForAnalysis = 1;
    FindPeaksAuto();
    if (g_FinderCalledByIdentification == -1) return {};
    return std::vector<SearchPeak>(g_SearchPeaks, g_SearchPeaks + g_SearchPeakCount);
  }

  static const SearchPeak* Nearest(const std::vector<SearchPeak>& peaks, double channel) {
    const SearchPeak* nearest = nullptr;
    for (const SearchPeak& p : peaks)
      if (!nearest || std::fabs(p.centroid - channel) < std::fabs(nearest->centroid - channel)) nearest = &p;
    return nearest;
  }

  static std::string Describe(const std::vector<SearchPeak>& peaks) {
    std::string text;
    for (const SearchPeak& p : peaks)
      text += " " + std::to_string(p.centroid) + "/" + std::to_string(p.fwhm) + "/" + std::to_string(p.area);
    return text;
  }

  // The model's first peak comes back within a quarter FWHM of its place, its area within 5 % and
  // its width within 10 % of the planted ones.
  static void ExpectPlantedPeakKept(const synth::SpectrumModel& m) {
    const synth::Peak& planted = m.peaks[0];
    const double x = m.PeakCentroid(planted), w = m.PeakFwhmChannels(planted);
    const std::vector<SearchPeak> found = Run(m);
    const SearchPeak* p = Nearest(found, x);
    const std::string what = std::to_string(planted.energy) + " keV, " + std::to_string(planted.area) +
                             " counts, continuum " + std::to_string(m.ContinuumDensity(x)) + " per channel:" +
                             Describe(found);
    if (p == nullptr || !(std::fabs(p->centroid - x) < 0.25 * w)) {
      ADD_FAILURE() << "not handed over: " << what;
      return;
    }
    EXPECT_NEAR(p->area, planted.area, 0.05 * planted.area) << what;
    EXPECT_NEAR(p->fwhm, w, 0.1 * w) << what;
  }
};

// A 1,024-channel NaI layout at 3 keV per channel: an exponential continuum falling from the
// threshold, a flat floor and the lines that set the width curve.
synth::SpectrumModel NaiLike(double amplitude, double scale) {
  synth::SpectrumModel m;
  m.channels = 1024;
  m.calibration = synth::Calibration{0.0, 3.0, 0.0};
  m.exponentials = {{amplitude, scale, true}, {300.0, 750.0, true}};
  m.constant = 20.0;
  m.ramp = synth::ThresholdRamp{5.0, 6.0};
  return m;
}

double NaiFwhm(double energy) { return 0.075 * 661.66 * std::sqrt(energy / 661.66); }

// Single gaussians planted at 60-400 keV on continua falling gently or steeply, with the lines
// of a routine NaI spectrum above them: each comes back with its area within 5 % and its width
// within 10 %.
TEST_F(IdentFinderPeaks, PlantedLowEnergyPeaksKeepTheirAreaAndWidth) {
  struct Continuum {
    double amplitude, scale;  // counts per channel at 0 keV, falling by e over `scale` keV
  };
  const Continuum continua[] = {{3000.0, 300.0}, {20000.0, 120.0}, {60000.0, 60.0}};
  int checked = 0;
  for (const Continuum& c : continua) {
    for (double energy : {60.0, 136.0, 250.0, 400.0}) {
      for (double area : {2000.0, 15000.0, 50000.0}) {
        synth::SpectrumModel m = NaiLike(c.amplitude, c.scale);
        m.peaks = {{energy, area, NaiFwhm(energy)}, {661.66, 1e5, NaiFwhm(661.66)}, {1460.8, 2e4, NaiFwhm(1460.8)}};
        const double x = m.PeakCentroid(m.peaks[0]), w = m.PeakFwhmChannels(m.peaks[0]);
        // A peak under ten standard deviations of the continuum beneath it is not a case here.
        if (area < 10.0 * std::sqrt(2.0 * w * m.ContinuumDensity(x))) continue;
        ++checked;
        ExpectPlantedPeakKept(m);
      }
    }
  }
  EXPECT_GE(checked, 24);
}

// A Co-57 spectrum from a detector whose peaks are half as wide as NaI's: the 122 keV peak 2.9
// channels wide at 2 keV a channel (the NaI curve gives 6.25 there), the 136.5 keV peak a tenth of
// it seven channels above, and a weaker NaI-wide bump at 250 keV.  One peak leaning each way was a
// tie that kept NaI, and the 136.5 keV peak was lost into the 122 keV one; the strong narrow peak
// says LaBr, and both peaks are handed over.
TEST_F(IdentFinderPeaks, ANarrowCobaltDoubletKeepsBothPeaks) {
  synth::SpectrumModel m;
  m.channels = 1024;
  m.calibration = synth::Calibration{0.0, 2.0, 0.0};
  m.exponentials = {{20000.0, 150.0, true}};
  m.constant = 5.0;
  m.ramp = synth::ThresholdRamp{10.0, 6.0};
  const double fwhm122 = 5.8;  // keV: 2.9 channels
  m.peaks = {{122.06, 4e4, fwhm122}, {136.47, 4e3, fwhm122 * std::sqrt(136.47 / 122.06)}, {250.0, 1.5e4, 30.0}};
  const std::vector<SearchPeak> found = Run(m);
  EXPECT_EQ(g_FinderDetectorClass, kClassLabr);
  for (const synth::Peak& planted : {m.peaks[0], m.peaks[1]}) {
    const double x = m.PeakCentroid(planted);
    const SearchPeak* p = Nearest(found, x);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->centroid, x, 1.0) << planted.energy << " keV:" << Describe(found);
    EXPECT_NEAR(p->area, planted.area, 0.1 * planted.area) << planted.energy << " keV:" << Describe(found);
  }
}

}  // namespace
