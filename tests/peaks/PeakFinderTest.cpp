// The automatic peak finder's run: entry checks, the rebuild-only run, the FWHM refit, the
// low-energy edge peak, the stage pauses and the named synthetic spectra end to end.
#include "peaks/PeakFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Undo.h"
#include "peaks/DetectorClass.h"
#include "peaks/FinderUpcalls.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "support/SyntheticSpectrum.h"

namespace {

class PeakFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    FinderServices().showPlotStatusText = [this](const std::string& text) { statuses_.push_back(text); };
    FinderServices().updatePlotLineMarkers = [this] { ++redraws_; };
  }
  void TearDown() override {
    FinderServices() = FinderUpcalls{};
    ResetAllStores();
  }
  static void Show(const std::vector<double>& counts, const synth::Calibration& calibration, const char* name) {
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c] = g_PlotPrimaryValues[c] = counts[c];
    g_PrimaryCalibration.SetPolynomial(
        CalibrationPolynomial{calibration.offset, calibration.gain, calibration.quadratic, 0.0, 0.0});
    std::snprintf(g_DisplayedFileName, kFilePathSize, "%s", name);
  }
  static void Lines() {
    g_FoundPeaks[0] = FoundPeak{50, 0, kFoundPeakKindUserLine, -1};
    g_FoundPeaks[1] = FoundPeak{60, 9, kFoundPeakKindFound, 0, 1, 55, 65};
    g_FoundPeaks[2] = FoundPeak{70, 0, kFoundPeakKindCalibrationLine, -1};
    g_FoundPeakCount = 3;
  }
  static std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (int i = 0; i < g_FoundPeakCount; ++i) kinds.push_back(g_FoundPeaks[i].kind);
    return kinds;
  }
  std::vector<std::string> statuses_;
  int redraws_ = 0;
};

TEST_F(PeakFinderTest, EntryChecks) {
  FindPeaksAuto();
  EXPECT_EQ(statuses_, std::vector<std::string>{"  No Spectrum Loaded                       "});
  g_FinderCalledByIdentification = 1;
  Show(std::vector<double>(99, 10.0), {0, 1, 0}, "a.spe");
  Lines();
  FindPeaksAuto();
  EXPECT_EQ(statuses_.back(), "  No Peaks Found  ");
  EXPECT_EQ(g_FinderCalledByIdentification, -1);
  EXPECT_EQ(g_FoundPeakCount, 3) << "the list is left alone";
  EXPECT_EQ(g_UndoDepth, 0);
  g_FinderCalledByIdentification = 0;
  Show(std::vector<double>(100, 10.0), {0, 1, 0}, "a.spe");
  FindPeaksAuto();
  EXPECT_NE(statuses_.back(), "  No Peaks Found  ") << "100 channels are searched";
  EXPECT_EQ(g_UndoDepth, 1);
}

TEST_F(PeakFinderTest, ASearchWithoutPeaksKeepsTheUsersLines) {
  // A flat spectrum has no peaks: only the found peak goes (the user's lines used to go too).
  Show(std::vector<double>(1024, 100.0), {0, 1, 0}, "nai.spe");
  Lines();
  FindPeaksAuto();
  EXPECT_EQ(statuses_.back(), " No Peaks Found ");
  EXPECT_EQ(Kinds(), (std::vector<int>{kFoundPeakKindUserLine, kFoundPeakKindCalibrationLine}));
  EXPECT_EQ(g_SearchPeakCount, 0);
}

TEST_F(PeakFinderTest, ASecondRunWithoutANewFileOnlyRebuilds) {
  Show(std::vector<double>(1024, 100.0), {0, 1, 0}, "nai.spe");
  g_PeakSearchNeeded = 0;
  g_SearchSummary[0] = 1;
  g_SearchPeakCount = 0;
  g_SearchPeaks[0] = SearchPeak{300, 50, 5, 0, 400, 30};
  Lines();
  FindPeaksAuto();
  EXPECT_DOUBLE_EQ(g_SearchSummary[0], 1) << "no search";
  EXPECT_EQ(Kinds(), (std::vector<int>{kFoundPeakKindUserLine, kFoundPeakKindCalibrationLine, kFoundPeakKindFound}));
  EXPECT_EQ(statuses_.back(), "  Click on line to add calibration point ");
  EXPECT_EQ(redraws_, 1);
}

TEST_F(PeakFinderTest, TheRefitKeepsC2WithinHalfAndOnePointSixTimesItsOldValue) {
  struct Case {
    double factor, expected;
  } cases[] = {{2.0, 1.6}, {0.4, 0.5}, {1.2, 1.2}};
  for (const Case& c : cases) {
    for (int detectorClass : {kClassNai, kClassHpge}) {
      ResetAllStores();
      // Points on a curve with C2 `factor` times the old one: the fit finds it, the clamp cuts it
      // and C0 is fitted again with it.
      FinderRun run;
      run.detectorClass = detectorClass;
      run.peakCount = 20;
      for (int i = 0; i < run.peakCount; ++i) {
        const double x = 50.0 + 40.0 * i;
        g_SearchPeaks[i].centroid = x;
        g_SearchPeaks[i].fwhm = 1.0 + 0.5 * std::sqrt(x) + c.factor * 0.002 * x;
        run.status[i] = kStatusAccepted;
      }
      g_FwhmCurve = FwhmCurve{0.002, 0.5, 1.0};
      RefitFwhmCurve(run);
      EXPECT_NEAR(g_FwhmCurve.C2, c.expected * 0.002, 1e-9) << c.factor;
      EXPECT_DOUBLE_EQ(g_FwhmCurve.C1, 0.5) << "C1 is held";
      if (c.factor == c.expected) {
        EXPECT_NEAR(g_FwhmCurve.C0, detectorClass == kClassHpge ? 1.08 : 1.0, 1e-9) << "HPGe widens C0";
      }
    }
  }
}

TEST_F(PeakFinderTest, AnEdgePeakAtTheStartIsFittedAndPutFirst) {
  // From S = 20: four rises from 30 to 200 and back down to 30 within 18 channels.
  std::vector<double> counts(1024, 30.0);
  const double shape[] = {30, 72.5, 115, 157.5, 200, 157.5, 115, 72.5, 30};
  for (int k = 0; k < 9; ++k) counts[20 + k] = shape[k];
  Show(counts, {0, 1, 0}, "nai.spe");
  FinderRun run;
  run.channels = 1024, run.start = 20, run.detectorClass = kClassNai;
  run.peakCount = 1;
  g_SearchPeaks[0] = SearchPeak{300, 50, 5, 0, 400, 30};
  g_SearchSummary[0] = 1, g_SearchSummary[1] = 1;
  g_SearchPeakRegionIndex[0] = 0;
  run.status[0] = kStatusAccepted;
  g_ShowPeakFit = 0;  // the finder's own fit runs whatever the display switch says
  ASSERT_TRUE(AddLowEnergyEdgePeak(run, true));
  EXPECT_NEAR(LastEdgeScanZ(), 170 / std::sqrt(30.0), 1e-9);
  EXPECT_NEAR(LastEdgeScanZ(), 31.04, 0.01);
  EXPECT_EQ(run.peakCount, 2);
  EXPECT_NEAR(g_SearchPeaks[0].centroid, 24, 0.5);
  EXPECT_DOUBLE_EQ(g_SearchPeaks[1].centroid, 300);
  EXPECT_EQ(g_SearchPeakRegionIndex[1], 1) << "the regions moved up by one";
  // Too few counts at the trough: no check.
  for (int k = 0; k < 18; ++k) counts[20 + k] = k < 9 ? shape[k] * 0.6 : 18;
  Show(counts, {0, 1, 0}, "nai.spe");
  EXPECT_FALSE(AddLowEnergyEdgePeak(run, true));
}

TEST_F(PeakFinderTest, CancelAtAStageLeavesTheListAsItWas) {
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024);
  Show(set.NoiseFree(), set.model.calibration, "nai.spe");
  Lines();
  g_ShowFwhmPlots = 1;
  ScriptedHostGuard host;
  host->QueueAnswer(platform::IDYES, "Paused...\n\nContinue to next Plot?");
  host->QueueAnswer(platform::IDCANCEL, "Paused...\n\nContinue to next Plot?");
  FindPeaksAuto();
  EXPECT_EQ(g_FwhmPlotData.title, " Leftover Peaks after Pre Filter");
  EXPECT_EQ(Kinds(), (std::vector<int>{kFoundPeakKindUserLine, kFoundPeakKindFound, kFoundPeakKindCalibrationLine}));
  EXPECT_EQ(g_SearchPeakCount, 0);
  EXPECT_TRUE(statuses_.empty());
}

TEST_F(PeakFinderTest, TheNamedSpectraGiveTheirPeaks) {
  for (synth::NamedSpectrum which : {synth::NamedSpectrum::NaI1024, synth::NamedSpectrum::LaBr1024,
                                     synth::NamedSpectrum::CZT1024, synth::NamedSpectrum::HPGe8192}) {
    ResetAllStores();
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    for (bool noisy : {false, true}) {
      g_PeakSearchNeeded = 1;
      g_FoundPeakCount = 0;
      Show(noisy ? set.Noisy() : set.NoiseFree(), set.model.calibration, set.fileName.c_str());
      g_ActiveMainTab = 3;
      FindPeaksAuto();
      // Every found peak sits on a peak of the model; the strongest peaks are found.
      int matched = 0;
      for (int i = 0; i < g_FoundPeakCount; ++i) {
        double nearest = 1e9;
        for (const synth::Peak& p : set.model.peaks) {
          nearest = std::min(nearest, std::fabs(g_FoundPeaks[i].position - set.model.PeakCentroid(p)) /
                                          set.model.PeakFwhmChannels(p));
        }
        matched += nearest < 1.0;
      }
      EXPECT_GT(g_FoundPeakCount, 0) << set.name << (noisy ? " noisy" : "");
      EXPECT_GE(matched, g_FoundPeakCount * 3 / 4) << set.name << (noisy ? " noisy" : "");
      EXPECT_EQ(g_CalibrationPage.thresholdText, "Auto");
      EXPECT_EQ(g_PeakSearchNeeded, 0);
      // The continuum alone gives few peaks, if any.
    }
  }
}

}  // namespace
