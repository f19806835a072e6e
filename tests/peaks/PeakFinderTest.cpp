// The automatic peak finder's run: entry checks, the rebuild-only run, the FWHM refit, the
// low-energy edge peak, the stage pauses and the named synthetic spectra end to end.
#include "peaks/PeakFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Undo.h"
#include "peaks/DetectorClass.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/FwhmCurveAt.h"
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
    PeaksUpcallTable().showPlotStatusText = [this](const std::string& text) { statuses_.push_back(text); };
    PeaksUpcallTable().updatePlotLineMarkers = [this] { ++redraws_; };
  }
  void TearDown() override {
    ResetAllStores();
  }
  static void Show(const std::vector<double>& counts, const synth::Calibration& calibration, const char* name) {
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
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

// Widths that the refit's own steps would turn into a curve below zero somewhere in the
// spectrum: rising from below the origin (negative at the low channels) or falling fast
// (negative at the high ones).  The curve handed on stays above zero over every channel.
TEST_F(PeakFinderTest, TheRefitNeverLeavesAWidthAtOrBelowZero) {
  struct Case {
    const char* what;
    double c0, c1;       // the widths of the points: c0 + c1 sqrt(x), x from 100 to 600
    double expectC0, expectC1;  // NaN: any value
  } cases[] = {
      {"negative below channel 25: C0 = 1 with C1 fitted", -2.0, 0.4, 1.0, NAN},
      {"negative above channel 711: the mean width", 40.0, -1.5, NAN, 0.0},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    FinderRun run;
    run.detectorClass = kClassNai;
    run.channels = 1024;
    run.peakCount = 11;
    double sum = 0.0;
    for (int i = 0; i < run.peakCount; ++i) {
      const double x = 100.0 + 50.0 * i;
      g_SearchPeaks[i].centroid = x;
      g_SearchPeaks[i].fwhm = c.c0 + c.c1 * std::sqrt(x);
      sum += g_SearchPeaks[i].fwhm;
      run.status[i] = kStatusAccepted;
    }
    g_FwhmCurve = FwhmCurve{0.0, 0.8, 0.0};
    RefitFwhmCurve(run);
    for (int ch = 0; ch < run.channels; ++ch) {
      ASSERT_GT(FwhmCurveAt(g_FwhmCurve, ch), 0.0) << c.what << ", channel " << ch;
    }
    EXPECT_EQ(g_FwhmCurve.C2, 0.0) << c.what;
    if (!std::isnan(c.expectC0)) {
      EXPECT_DOUBLE_EQ(g_FwhmCurve.C0, c.expectC0) << c.what;
    }
    if (!std::isnan(c.expectC1)) {
      EXPECT_DOUBLE_EQ(g_FwhmCurve.C1, c.expectC1) << c.what;
      EXPECT_NEAR(g_FwhmCurve.C0, sum / run.peakCount, 1e-9) << c.what;
    }
  }
}

// A broad photopeak that the first pass fitted as two overlapping components: their widths are
// far below the peak's, and a curve through them was narrower than the data, so the second pass
// lost the peak.  The pair counts as the one peak it is, with the width of the two together.
TEST_F(PeakFinderTest, TheRefitTakesASplitPeakAsOnePeakOfItsFullWidth) {
  const auto width = [](double x) { return 5.0 + 0.8 * std::sqrt(x); };  // the data's widths
  FinderRun run;
  run.detectorClass = kClassNai;
  run.channels = 1024;
  const double single[] = {40.0, 100.0};
  for (double x : single) {
    g_SearchPeaks[run.peakCount] = SearchPeak{};
    g_SearchPeaks[run.peakCount].centroid = x, g_SearchPeaks[run.peakCount].fwhm = width(x);
    g_SearchPeaks[run.peakCount].area = 5000.0;
    run.status[run.peakCount++] = kStatusAccepted;
  }
  // Two equal components of 13 channels 4.56 channels either side of 220: together a gaussian of
  // the data's width there (second moments 5.52^2 + 4.56^2 = 7.16^2), with one maximum.
  const double sigma = width(220.0) / 2.35482, component = 13.0, shift = std::sqrt(sigma * sigma - std::pow(component / 2.35482, 2));
  for (double x : {220.0 - shift, 220.0 + shift}) {
    g_SearchPeaks[run.peakCount] = SearchPeak{};
    g_SearchPeaks[run.peakCount].centroid = x, g_SearchPeaks[run.peakCount].fwhm = component;
    g_SearchPeaks[run.peakCount].area = 20000.0;
    run.status[run.peakCount++] = kStatusAccepted;
  }
  g_FwhmCurve = FwhmCurve{0.0, 0.8, 0.0};
  RefitFwhmCurve(run);
  for (double x : {100.0, 220.0, 600.0}) {
    EXPECT_NEAR(FwhmCurveAt(g_FwhmCurve, x), width(x), 0.02 * width(x)) << "channel " << x;
  }
}

// The first pass of a real shielded Cs-137 NaI spectrum split the 662 keV peak (16.5 channels
// wide in the data) into two components of 12 channels, each only doubtful on its own (11,716 and
// 28,450 counts).  The pair is joined and enters the refit as the one peak it is; a lone doubtful
// peak does not.
TEST_F(PeakFinderTest, TheRefitTakesADoubtfulSplitPairAsOnePeak) {
  const auto width = [](double x) { return 5.0 + 0.5 * std::sqrt(x); };  // the small peaks' widths
  const auto run = [&](bool withPair) {
    FinderRun r;
    r.detectorClass = kClassNai;
    r.channels = 1024;
    const auto add = [&](double x, double fwhm, double area, int status) {
      g_SearchPeaks[r.peakCount] = SearchPeak{};
      g_SearchPeaks[r.peakCount].centroid = x, g_SearchPeaks[r.peakCount].fwhm = fwhm;
      g_SearchPeaks[r.peakCount].area = area;
      r.status[r.peakCount++] = status;
    };
    add(40.0, width(40.0), 2500.0, kStatusAccepted);
    add(100.0, width(100.0), 1800.0, kStatusAccepted);
    add(160.0, 30.0, 300.0, kStatusDoubtful);  // a lone doubtful peak, far too wide
    if (withPair) {
      add(229.0, 12.0, 11716.0, kStatusDoubtful);
      add(237.5, 12.0, 28450.0, kStatusDoubtful);
    }
    g_FwhmCurve = FwhmCurve{0.0, 0.5, 0.0};
    RefitFwhmCurve(r);
    return FwhmCurveAt(g_FwhmCurve, 235.0);
  };
  const double without = run(false), with = run(true);
  EXPECT_NEAR(without, width(235.0), 0.01);  // the lone doubtful peak is left out
  // The pair, joined, is 15.0 channels wide: one point of three pulls the curve a third of the way.
  EXPECT_GT(with, without + 0.25 * (15.0 - without));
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

// One gaussian of area P, 16 channels wide, at channel 220 on a flat k counts per channel, worked
// by hand: the search's area is height x FWHM x 1.0735 and the gaussian's height is
// P / (1.06447 x FWHM), so A = 1.00849 P; the background under two FWHM is B = 32 k; the
// significance is A / sqrt(B).  1e4 on 50: 10084.9 / sqrt(1600) = 252.12.  With no continuum B
// counts as 1 and the significance is A itself.
TEST_F(PeakFinderTest, TheSignificanceIsTheAreaOverTheRootOfTheBackgroundUnderIt) {
  struct Case {
    double area, continuum, significance;
  } cases[] = {{1e4, 50, 252.12}, {300, 50, 7.564}, {2000, 200, 25.212}, {1e4, 0, 10084.9}};
  for (const Case& c : cases) {
    ResetAllStores();
    synth::SpectrumModel m;
    m.calibration = synth::Calibration{0.0, 3.0, 0.0};
    m.constant = c.continuum;
    m.peaks = {synth::Peak{660.0, c.area, 48.0}};
    Show(synth::NoiseFree(m), m.calibration, "nai.spe");
    g_PeakSearchNeeded = 1;
    g_ActiveMainTab = 3;
    FindPeaksAuto();
    ASSERT_EQ(g_SearchPeakCount, 1) << c.area << " on " << c.continuum;
    EXPECT_NEAR(g_SearchPeaks[0].centroid, 220.0, 0.1);
    EXPECT_NEAR(g_SearchSignificance[0], c.significance, 0.01 * c.significance) << c.area << " on " << c.continuum;
  }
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

// No at the detector-class pause skips the second pass and the filters, not the peaks the first
// pass found: they go on to the final edge check and become the found peaks.
TEST_F(PeakFinderTest, NoAtTheNaiTestKeepsTheFirstPassPeaks) {
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024);
  Show(set.NoiseFree(), set.model.calibration, set.fileName.c_str());
  g_ShowFwhmPlots = 1;
  ScriptedHostGuard host;
  host->QueueAnswer(platform::IDYES, "Paused...\n\nContinue to next Plot?");  // "LaBr Test"
  host->QueueAnswer(platform::IDNO, "Paused...\n\nContinue to next Plot?");   // "NaI Test"
  FindPeaksAuto();
  EXPECT_EQ(g_FwhmPlotData.title, "NaI Test") << "no later stage is shown";
  EXPECT_GT(g_SearchPeakCount, 0);
  EXPECT_GT(g_FoundPeakCount, 0);
  ASSERT_FALSE(statuses_.empty());
  EXPECT_EQ(statuses_.back(), "  Click on line to add calibration point ");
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

// The search peaks a run left, in channels.
std::vector<SearchPeak> SearchPeaksLeft() { return std::vector<SearchPeak>(g_SearchPeaks, g_SearchPeaks + g_SearchPeakCount); }

class NamedSpectrumRun : public PeakFinderTest {
 protected:
  // One interactive run on the calibration page over `counts` of the set, as a new file.
  std::vector<SearchPeak> Run(const synth::NamedSpectrumSet& set, const std::vector<double>& counts,
                              const std::string& name) {
    ResetAllStores();
    Show(counts, set.model.calibration, name.c_str());
    g_ActiveMainTab = 3;
    g_PeakSearchNeeded = 1;
    FindPeaksAuto();
    return SearchPeaksLeft();
  }
  static std::string Describe(const std::vector<SearchPeak>& peaks) {
    std::string text;
    for (const SearchPeak& p : peaks) text += " " + std::to_string(p.centroid) + "/" + std::to_string(p.fwhm);
    return text;
  }
};

const synth::NamedSpectrum kAllNamed[] = {synth::NamedSpectrum::NaI1024, synth::NamedSpectrum::LaBr1024,
                                          synth::NamedSpectrum::CZT1024, synth::NamedSpectrum::HPGe8192};

TEST_F(NamedSpectrumRun, TheDetectorClassFollowsTheSpectrumAndItsName) {
  struct Case {
    synth::NamedSpectrum which;
    const char* name;  // empty: the set's own file name
    int detectorClass;
  } cases[] = {
      {synth::NamedSpectrum::NaI1024, "", kClassUndecided},
      {synth::NamedSpectrum::NaI1024, "NaI_1024.spe", kClassNai},
      {synth::NamedSpectrum::LaBr1024, "", kClassLabr},  // the LaBr trial search wins the vote
      {synth::NamedSpectrum::HPGe8192, "", kClassHpge},
      {synth::NamedSpectrum::CZT1024, "", kClassCzt},
  };
  for (const Case& c : cases) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(c.which);
    Run(set, set.NoiseFree(), *c.name ? c.name : set.fileName);
    EXPECT_EQ(g_FinderDetectorClass, c.detectorClass) << set.name << " " << c.name;
  }
}

TEST_F(NamedSpectrumRun, NoiseFreeSpectraGiveEveryPlantedPeakButTheWeakOne) {
  for (synth::NamedSpectrum which : kAllNamed) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    const synth::SpectrumModel& m = set.model;
    const std::vector<SearchPeak> found = Run(set, set.NoiseFree(), set.fileName);
    const std::string all = set.name + ":" + Describe(found);
    for (size_t k = 0; k < m.peaks.size(); ++k) {
      const synth::Peak& planted = m.peaks[k];
      const double x = m.PeakCentroid(planted), w = m.PeakFwhmChannels(planted);
      const SearchPeak* nearest = nullptr;
      for (const SearchPeak& p : found) {
        if (!nearest || std::fabs(p.centroid - x) < std::fabs(nearest->centroid - x)) nearest = &p;
      }
      const std::string what = all + " planted " + std::to_string(planted.energy) + " keV";
      if (planted.energy == 800.0) {
        EXPECT_TRUE(!nearest || std::fabs(nearest->centroid - x) > w) << what << ": the weak line is not kept";
        continue;
      }
      ASSERT_NE(nearest, nullptr) << what;
      if (which == synth::NamedSpectrum::LaBr1024 && planted.energy == 1436.0) {
        // Not tuned away: 0.84 FWHM below the 1460.8 keV line and a sixth of its height, this line
        // falls to the small-neighbour rule of the final filter (d < 1.4 and h / h' < 0.15 / d).
        const synth::Peak& next = m.peaks[1];
        ASSERT_EQ(next.energy, 1460.8);
        const double d = (m.PeakCentroid(next) - x) / m.PeakFwhmChannels(next);
        const double ratio = (planted.area / w) / (next.area / m.PeakFwhmChannels(next));
        EXPECT_TRUE(d < 1.4 && ratio < 0.15 / d) << what;
        EXPECT_GT(std::fabs(nearest->centroid - x), 0.5 * w) << what << ": left out";
        continue;
      }
      // The 1000.0/1001.3 keV pair may come back as one peak: then it is measured against the pair.
      const bool pair = planted.energy == 1000.0 || planted.energy == 1001.3;
      if (pair && std::fabs(nearest->centroid - x) > 0.1 * w) {
        const synth::Peak &a = m.peaks[k - (planted.energy == 1001.3)], &b = m.peaks[k + (planted.energy == 1000.0)];
        const double weighted = (m.PeakCentroid(a) * a.area + m.PeakCentroid(b) * b.area) / (a.area + b.area);
        EXPECT_NEAR(nearest->centroid, weighted, 0.1 * w) << what << " (as one peak)";
        EXPECT_NEAR(nearest->area, a.area + b.area, 0.03 * (a.area + b.area)) << what << " (as one peak)";
        continue;
      }
      EXPECT_NEAR(nearest->centroid, x, 0.1 * w) << what;
      EXPECT_NEAR(nearest->fwhm, w, 0.1 * w) << what;
      EXPECT_NEAR(nearest->area, planted.area, 0.03 * planted.area) << what;
    }
  }
}

TEST_F(NamedSpectrumRun, NoisySpectraGiveNoPeakFarFromAPlantedOne) {
  for (synth::NamedSpectrum which : kAllNamed) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    const synth::SpectrumModel& m = set.model;
    const std::vector<SearchPeak> found = Run(set, set.Noisy(), set.fileName);
    double first = 1e9;
    for (const synth::Peak& planted : m.peaks) first = std::min(first, m.PeakCentroid(planted));
    int strayBelowFirst = 0;
    for (const SearchPeak& p : found) {
      bool near = false;
      for (const synth::Peak& planted : m.peaks) {
        near = near || std::fabs(p.centroid - m.PeakCentroid(planted)) <= m.PeakFwhmChannels(planted);
      }
      if (near) continue;
      if (p.centroid < first) {
        ++strayBelowFirst;
      } else {
        ADD_FAILURE() << set.name << ": a peak at channel " << p.centroid << " far from every planted one";
      }
    }
    EXPECT_LE(strayBelowFirst, 2) << set.name << ":" << Describe(found);
  }
}

TEST_F(NamedSpectrumRun, APureContinuumGivesNoPeaks) {
  for (synth::NamedSpectrum which : kAllNamed) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    for (bool noisy : {false, true}) {
      const std::vector<SearchPeak> found =
          Run(set, noisy ? set.NoisyWithoutPeaks() : set.NoiseFreeWithoutPeaks(), set.fileName);
      EXPECT_TRUE(found.empty()) << set.name << (noisy ? " noisy:" : ":") << Describe(found);
    }
  }
}

TEST_F(NamedSpectrumRun, TwoRunsGiveIdenticalResults) {
  for (synth::NamedSpectrum which : kAllNamed) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    const std::vector<SearchPeak> first = Run(set, set.Noisy(), set.fileName);
    const FwhmCurve curve = g_FwhmCurve;
    const std::vector<SearchPeak> second = Run(set, set.Noisy(), set.fileName);
    ASSERT_EQ(first.size(), second.size()) << set.name;
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(first[i].centroid, second[i].centroid) << set.name << " " << i;
      EXPECT_EQ(first[i].fwhm, second[i].fwhm) << set.name << " " << i;
      EXPECT_EQ(first[i].area, second[i].area) << set.name << " " << i;
    }
    EXPECT_EQ(curve.C0, g_FwhmCurve.C0) << set.name;
    EXPECT_EQ(curve.C2, g_FwhmCurve.C2) << set.name;
  }
}

TEST_F(PeakFinderTest, MoreThan590PeaksUseTheFirst590) {
  // 595 well-separated germanium-like lines on a flat continuum: the search keeps the first 590.
  synth::SpectrumModel m;
  m.channels = 16384;
  m.calibration = synth::Calibration{0.0, 0.25, 0.0};
  m.constant = 50.0;
  constexpr int kPlanted = 595;
  for (int k = 0; k < kPlanted; ++k) m.peaks.push_back(synth::Peak{100.0 + 6.5 * k, 2e4, 1.0});
  Show(synth::NoiseFree(m), m.calibration, "hpge.spe");
  g_PeakSearchNeeded = 1;
  g_ActiveMainTab = 3;
  FindPeaksAuto();
  ASSERT_EQ(g_SearchPeakCount, 590);
  for (int k : {0, 589}) {
    EXPECT_NEAR(g_SearchPeaks[k].centroid, m.PeakCentroid(m.peaks[k]), 0.1) << "peak " << k << " is planted peak " << k;
  }
  double highest = 0.0;
  for (int i = 0; i < g_FoundPeakCount; ++i) highest = std::max(highest, g_FoundPeaks[i].position);
  EXPECT_LT(highest, m.PeakCentroid(m.peaks[590]) - 5.0) << "nothing of the last five reaches the list";
  EXPECT_EQ(statuses_.back(), "  Click on line to add calibration point ");
}

}  // namespace
