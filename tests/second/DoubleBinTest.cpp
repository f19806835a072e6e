// Double-binning the displayed spectrum: always from the record as read, the smallest spectra
// refused, energies kept in place, and the detector class lowered with the channel count.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/Undo.h"
#include "second/ArithmeticTestSupport.h"
#include "second/ChannelPairs.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "support/SyntheticSpectrum.h"

namespace {

using DoubleBin = ArithmeticFixture;
using Term = EnergyCalibration::Term;

// Halves the displayed spectrum through OnDoubleBin, or through RebinPrimaryByPairsNow directly,
// and checks the global stores that change with it. Primary puts a fresh spectrum in place, so a
// test that calls it again starts over. Several tests load a ramp, in which channel k holds k
// counts, so that a sum tells which channels went into it.
std::vector<double> Ramp(int n) {
  std::vector<double> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0.0);
  return v;
}

TEST_F(DoubleBin, EachHalvingStartsFromTheRecordAsRead) {
  Primary(Ramp(1024));
  OnDoubleBin();
  ASSERT_EQ(g_PrimaryChannelCount, 512);
  EXPECT_DOUBLE_EQ(Shown()[0], 0 + 1);
  EXPECT_EQ(g_DoubleBinCount, 1);
  g_PrimaryCounts[1] = -99.0;  // whatever the display holds now is not halved again
  OnDoubleBin();
  ASSERT_EQ(g_PrimaryChannelCount, 256);
  EXPECT_EQ(g_DoubleBinCount, 2);
  // Each of the 256 channels now sums four channels of the record, 0 + 1 + 2 + 3 = 6 on the left
  // and 4086 on the right. Halving the altered display would have brought the -99 into the first
  // sum.
  EXPECT_DOUBLE_EQ(Shown()[0], 0 + 1 + 2 + 3);
  EXPECT_DOUBLE_EQ(Shown()[255], 1020 + 1021 + 1022 + 1023);
  EXPECT_EQ(AsRead(), Ramp(1024)) << "the record keeps its counts as read";
  EXPECT_EQ(g_KeepCalibration, 1) << "the next records load with the adjusted calibration";
  EXPECT_EQ(g_StatusText, "  Data is Double Binned  ");
}

TEST_F(DoubleBin, FifteenChannelsAreRefusedSixteenBecomeEight) {
  // Fifteen channels give only seven whole pairs, one below the floor of eight, so the count stays
  // as it is. Sixteen give exactly eight, which is still allowed.
  Primary(Ramp(15));
  OnDoubleBin();
  EXPECT_EQ(g_PrimaryChannelCount, 15);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text, "Sorry.  Re-binning to less than 8 channels not allowed.");
  EXPECT_EQ(host_->Boxes().back().caption, "Vantorel Warning");
  Primary(Ramp(16));
  OnDoubleBin();
  EXPECT_EQ(g_PrimaryChannelCount, 8);
}

TEST_F(DoubleBin, TheCalibrationKeepsEnergiesInPlace) {
  Primary(Ramp(1024), 0.0, 1.0);
  g_PrimaryCalibration.coeffs[Term::kQuadraticTerm] = 1e-6;
  OnDoubleBin();
  // New channel c holds old channels 2c and 2c + 1, whose middle is 2c + 0.5: hence offset 0.5 and
  // gain 2. The quadratic term grows by the square of this ratio, 1023.5 / 511.5 or about 2.001,
  // not by exactly 4.
  const double q = (1024 - 0.5) / (512 - 0.5);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.coeffs[Term::kOffsetTerm], 0.5);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.coeffs[Term::kGainTerm], 2.0);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.coeffs[Term::kQuadraticTerm], 1e-6 * q * q);
}

TEST_F(DoubleBin, InChannelViewTheWindowMarkerAndRoisFollowTheHalvedChannels) {
  Primary(Ramp(1024), 0.0, 1.0);
  g_StoredCalibrationChoice = 0;
  g_MarkerEnergy = 300.0;
  g_PlotXMin = 100.0;
  g_PlotXMax = 800.0;
  g_RoiCount = 1;
  g_RoiTable.lowerEnergy[0] = 200.0;
  g_RoiTable.upperEnergy[0] = 300.0;
  OnDoubleBin();
  EXPECT_DOUBLE_EQ(g_MarkerEnergy, 150.0);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.coeffs[Term::kGainTerm], 1.0) << "the calibration is left alone";
  EXPECT_DOUBLE_EQ(g_PlotXMax, 400.0);
  // The left edge stays at 100, which is still left of the new right edge at 400.
  EXPECT_DOUBLE_EQ(g_PlotXMin, 100.0);
  EXPECT_DOUBLE_EQ(g_RoiTable.lowerEnergy[0], 100.0);
  EXPECT_DOUBLE_EQ(g_RoiTable.upperEnergy[0], 150.0);
  EXPECT_NEAR(g_RoiTable.lowerChannel[0], 100.0, 0.01);
  EXPECT_NEAR(g_RoiTable.upperChannel[0], 150.0, 0.01);

  g_PlotXMin = 300.0;  // beyond the halved right end: the window starts at 0
  OnDoubleBin();
  EXPECT_DOUBLE_EQ(g_PlotXMax, 200.0);
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0.0);
}

TEST_F(DoubleBin, TheOpenRoiResultsWindowIsOfferedAnUpdate) {
  int offered = 0;
  AppUpcallTable().enableRoiResultsUpdate = [&] { ++offered; };
  Primary(Ramp(64));
  g_RoiResultsOpen = 1;
  OnDoubleBin();
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(g_RoiResultsUpdateEnabled, 1);
}

TEST_F(DoubleBin, TheCalibrationPageSearchesTheHalvedCountsForPeaks) {
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024);
  std::vector<int> steps;
  // The observer writes into the local list, so the previous one has to be back in place before
  // the test returns.
  const UndoStepObserver previous = SetUndoStepObserver([&](int action) { steps.push_back(action); });
  for (int tab : {3, 0}) {
    SCOPED_TRACE(tab);
    Primary(set.NoiseFree(), set.model.calibration.offset, set.model.calibration.gain);
    g_ActiveMainTab = tab;
    g_FoundPeakCount = 1;  // a peak found on the channels before the halving
    // Position 600 lies beyond the 512 channels left, so a stale peak would fail the check on
    // positions below.
    g_FoundPeaks[0].position = 600.0;
    g_PeakSearchNeeded = 0;
    g_CalibrationPage.threshold = 4.0;
    g_HighlightedMarker = 2;  // a line under the pointer, named by its place among the markers
    g_MarkerHighlightShown = 1;
    // Cleared last, so the list holds only what the halving records.
    steps.clear();
    OnDoubleBin();
    ASSERT_EQ(g_PrimaryChannelCount, 512);
    EXPECT_EQ(g_HighlightedMarker, -1);
    EXPECT_EQ(g_MarkerHighlightShown, 0);
    EXPECT_EQ(steps, std::vector<int>{kUndoCalibrationAndView}) << "the search records no step of its own";
    EXPECT_EQ(g_Busy, 0);
    if (tab == 3) {
      EXPECT_EQ(g_PeakSearchNeeded, 0) << "searched";
      ASSERT_GT(g_FoundPeakCount, 0);
      for (int i = 0; i < g_FoundPeakCount; ++i) EXPECT_LT(g_FoundPeaks[i].position, 512.0) << i;
      EXPECT_EQ(g_CalibrationPage.threshold, 4.0) << "the page keeps the user's threshold";
      EXPECT_EQ(g_KeepPageThreshold, 0);
    } else {
      // Elsewhere the page searches when it is next shown.
      EXPECT_EQ(g_PeakSearchNeeded, 1);
      EXPECT_EQ(g_FoundPeakCount, 1);
    }
  }
  SetUndoStepObserver(previous);
}

TEST_F(DoubleBin, AnOddLastChannelIsDroppedAndTheClassFollowsTheCount) {
  Primary(std::vector<double>(1025, 1.0));
  // The result is the channel count the last halving started from, here 1025 although only 1024
  // channels could be paired.
  EXPECT_DOUBLE_EQ(RebinPrimaryByPairsNow(1), 1025.0);
  EXPECT_EQ(g_PrimaryChannelCount, 512);
  EXPECT_DOUBLE_EQ(Shown()[511], 2.0);
  EXPECT_EQ(g_PrimaryCounts[513], 0.0);

  Primary(std::vector<double>(8192, 1.0));
  g_DetectorResolutionMask = 1;
  EXPECT_DOUBLE_EQ(RebinPrimaryByPairsNow(1), 8192.0);
  EXPECT_EQ(g_DetectorResolutionMask, 2) << "medium at 4096";
  // Four halvings run from the record again, 8192 to 4096, 2048, 1024 and 512, and the last began
  // at 1024. Starting from the 4096 on display would have ended at 256.
  EXPECT_DOUBLE_EQ(RebinPrimaryByPairsNow(4), 1024.0);
  EXPECT_EQ(g_PrimaryChannelCount, 512);
  EXPECT_EQ(g_DetectorResolutionMask, 4) << "low at 512";
  // Zero halvings bring the record back at its full 8192 channels.
  EXPECT_DOUBLE_EQ(RebinPrimaryByPairsNow(0), 0.0);
  EXPECT_EQ(g_PrimaryChannelCount, 8192);
  g_SpectrumLoaded = 0;
  EXPECT_DOUBLE_EQ(RebinPrimaryByPairsNow(1), 2.0);
}

}  // namespace
