// The finder run as identification runs it on real NaI spectra (the counts and the energy
// calibration of the instrument's files): the area of a background's potassium peak, and the
// detector class the spectrum's own peaks choose when the file names no detector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "peaks/DetectorClass.h"
#include "peaks/FwhmCurveAt.h"
#include "peaks/PeakFinder.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/FixturesDir.h"
#include "support/RealNaiSpectrum.h"

namespace {

class RealPotassiumArea : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    PeaksUpcallTable().showPlotStatusText = [](const std::string&) {};
    PeaksUpcallTable().updatePlotLineMarkers = [] {};
  }
  void TearDown() override { ResetAllStores(); }

  // Loads a 1,024-channel NaI-typed fixture (no detector named) and runs the finder on it.
  static void FindPeaksIn(const std::string& fixture) {
    ASSERT_TRUE(realnai::Show(fixture)) << fixture;
    g_Busy = 1;
    g_FinderCalledByIdentification = 1;
    g_FinderForAnalysis = 1;
    FindPeaksAuto();
    ASSERT_NE(g_FinderCalledByIdentification, -1) << fixture;
  }
};

// VABCD_M001_Bgnd.n42, 15 hours of a 1,024-channel NaI background: the K-40 peak at channel 500
// sits on a continuum of about 456 counts below it and 193 above it; summed by hand over +-1.5
// FWHM above a straight line between side bands it holds 181,500 +- 1,000 counts.  The finder's
// fit region for it is narrower than the peak, so its edge channels lie on the peak's flanks.
TEST_F(RealPotassiumArea, TheBackgroundPotassiumPeakKeepsItsArea) {
  FindPeaksIn("VABCD_M001_Bgnd.n42");
  int potassium = -1;
  for (int i = 0; i < g_SearchPeakCount; ++i)
    if (std::fabs(g_SearchPeaks[i].centroid - 500) < 5) potassium = i;
  ASSERT_GE(potassium, 0);
  EXPECT_NEAR(g_SearchPeaks[potassium].area, 181500, 0.05 * 181500);
}

// Vtest_M123_Ba133_Bare_50cm.n42: a bare Ba-133 source at 50 cm, 2.84 keV a channel.  Its strong
// peaks (81, 303 and 356 keV) are 10-11 channels wide at 356 keV, as NaI is, but the LaBr trial
// search also finds narrow bumps of 50-500 counts in the nearly empty high channels and on the
// continuum, and counted, those outvoted the strong peaks (13 votes to 5) and the spectrum was
// taken for LaBr.
// VABCD_M001_Eu154.n42 is the other way round: its strong peaks are 4-5 channels wide at 344 keV
// in both searches, and it stays LaBr.
TEST_F(RealPotassiumArea, TheStrongPeaksChooseTheDetectorClass) {
  struct Case {
    const char* fixture;
    int detectorClass;
  } cases[] = {{"Vtest_M123_Ba133_Bare_50cm.n42", kClassUndecided}, {"VABCD_M001_Eu154.n42", kClassLabr}};
  for (const Case& c : cases) {
    ResetAllStores();
    FindPeaksIn(c.fixture);
    EXPECT_EQ(g_FinderDetectorClass, c.detectorClass) << c.fixture;
  }
  // With the NaI curve (about 11 channels at 356 keV, channel 128, as the strong peaks are) the
  // 303 keV peak is handed over whole; with the LaBr one (5.8) it came as two of 44,881 and 73,903
  // counts at 303 and 313 keV.
  ResetAllStores();
  FindPeaksIn("Vtest_M123_Ba133_Bare_50cm.n42");
  EXPECT_GT(FwhmCurveAt(g_FwhmCurve, 128.0), 9.0);
  int near303 = 0;
  for (int i = 0; i < g_SearchPeakCount; ++i) near303 += std::fabs(g_SearchPeaks[i].centroid - 108.5) < 6.0;
  EXPECT_EQ(near303, 1);
  int near356 = 0;
  for (int i = 0; i < g_SearchPeakCount; ++i) near356 += std::fabs(g_SearchPeaks[i].centroid - 128.2) < 6.0;
  EXPECT_EQ(near356, 1);
}

// The same instrument with a bare Cs-137 source at 250 cm and at 30 cm: the 662 keV peak at
// channel 233 holds about 125,000 and 795,000 counts and is 15.7 and 15.9 channels wide at half its
// height over a straight line between the means of channels 203-211 and 255-261.  The NaI class
// stays, and the width curve and the peak handed over follow that width.  At 250 cm weak broad
// bumps widened the curve to 21.8 channels there; at 30 cm the backscatter and Compton humps,
// strong enough to be judged, handed the peak over 21.7 channels wide.  A line table with windows
// that wide credits every entry with lines near 662 keV.
TEST_F(RealPotassiumArea, AStrongCaesiumPeakSetsTheWidthCurve) {
  const struct {
    const char* fixture;
    double measured;
  } cases[] = {{"Vtest_M123_Cs137_Bare_250cm.n42", 15.7}, {"Vtest_M123_Cs137_Bare_30cm.n42", 15.9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    ResetAllStores();
    FindPeaksIn(c.fixture);
    EXPECT_EQ(g_FinderDetectorClass, kClassUndecided);
    EXPECT_NEAR(FwhmCurveAt(g_FwhmCurve, 233.0), c.measured, 0.15 * c.measured);
    int caesium = -1;
    for (int i = 0; i < g_SearchPeakCount; ++i)
      if (std::fabs(g_SearchPeaks[i].centroid - 233.0) < 4.0) caesium = i;
    ASSERT_GE(caesium, 0);
    EXPECT_NEAR(g_SearchPeaks[caesium].fwhm, c.measured, 0.15 * c.measured);
  }
}

}  // namespace
