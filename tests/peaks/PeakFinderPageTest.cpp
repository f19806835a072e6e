// The peak-finder page: detector presets and term switches, Find Peaks with its clock, and a new
// FWHM curve from the ROIs.
#include "peaks/PeakFinderPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "peaks/PeaksUpcalls.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "support/SyntheticSpectrum.h"

namespace {

using namespace finder_page;

// Drives the finder page's handlers without a real window, with recorded controls and a scripted
// host in place of the screen. Setup clears the global stores, then hooks the controls and two
// call counters into the upcall table the page works through. A test fills the stores with a
// spectrum or ROIs, calls InitFinderPage where it needs the preset, and then calls a handler.
// Results are read back from control text, message boxes, counters and the same global stores, so
// the reset before and after each test keeps one from seeing another's state.
class PeakFinderPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    PeaksUpcallTable().finderPageControls = &controls_;
    // Energy equals channel here, so a test that has to tell the two apart must set its own
    // polynomial.
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    PeaksUpcallTable().redrawPlot = [this] { ++redraws_; };
    PeaksUpcallTable().openFwhmPlotWindow = [this] { ++plotWindows_; };
  }
  void TearDown() override {
    // The controls are a member of the fixture and die with it, so the table must not keep their
    // address.
    PeaksUpcallTable().finderPageControls = nullptr;
    ResetAllStores();
  }
  std::string Text(int id) { return controls_.ControlText(id); }
  // C0, C1 and C2 in that order, compared as text so that the four-decimal format is checked along
  // with the value.
  std::vector<std::string> Coefficients() {
    return {Text(kCoefficientEdits[0]), Text(kCoefficientEdits[1]), Text(kCoefficientEdits[2])};
  }
  // Gaussians of the given FWHM (channels) at the given channels over a flat background, in both
  // the search's and the ROI fit's counts.
  static void Spectrum(int channels, const std::vector<std::pair<double, double>>& peaks) {
    synth::SpectrumModel m;
    m.channels = channels;
    m.constant = 50.0;
    for (auto [c, fwhm] : peaks) m.peaks.push_back({c, 20000.0, fwhm, 0.0});
    const std::vector<double> counts = synth::NoiseFree(m);
    g_PrimaryChannelCount = channels;
    g_SpectrumLoaded = 1;
    // Channel c is at index c + 1 in g_PrimaryCounts but at index c in g_PlotPrimaryValues; mixing
    // the two up would shift peaks by one channel.
    for (int c = 0; c < channels; ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
  }
  // Fill slots upward from 0 without gaps: the count becomes slot + 1, so a skipped slot would be
  // counted as an ROI and a lower slot filled last would hide the higher ones.
  static void Roi(int slot, double lower, double upper) {
    g_RoiTable.lowerChannel[slot] = lower;
    g_RoiTable.upperChannel[slot] = upper;
    g_RoiTable.gaussians[slot] = 1;
    g_RoiTable.background[slot] = 2;
    g_RoiTable.iterations[slot] = -1;
    g_RoiCount = slot + 1;
  }

  RecordingControls controls_;
  ScriptedHostGuard host_;
  int redraws_ = 0;
  int plotWindows_ = 0;
};

TEST_F(PeakFinderPageTest, AFreshPageShowsTheHpgePresetWithBothTermsOn) {
  InitFinderPage();
  EXPECT_EQ(controls_.ComboSelection(kDetectorCombo), 0);
  const RecordingControls::Control& combo = controls_.ControlAt(kDetectorCombo);
  EXPECT_EQ(combo.items, (std::vector<std::string>{"HPGe", "NaI(Tl)", "LaBr3", "CZT", "SPARE", "SPARE", "SPARE"}));
  EXPECT_EQ(Coefficients(), (std::vector<std::string>{"3.5000", "0.0010", "0.0010"}));
  EXPECT_EQ(controls_.ControlAt(kTermChecks[0]).check, 1);
  EXPECT_EQ(controls_.ControlAt(kTermChecks[1]).check, 1);
  EXPECT_EQ(controls_.ControlAt(kTailingCheck).check, 0);
  EXPECT_EQ(controls_.ControlAt(kShowGraphCheck).check, 0);
}

TEST_F(PeakFinderPageTest, EachTypeLoadsItsPreset) {
  InitFinderPage();
  const std::vector<std::vector<std::string>> expected = {
      {"3.5000", "0.0010", "0.0010"}, {"1.6500", "0.8000", "0.0100"}, {"0.8600", "0.4000", "0.0060"},
      {"5.0000", "0.0500", "0.0010"}, {"0.0000", "0.0000", "0.0000"}, {"0.0000", "0.0000", "0.0000"},
      {"0.0000", "0.0000", "0.0000"}};
  // The loop ends on type 6, the last of the seven combo entries, which makes 7 the first index
  // out of range below.
  for (int type = 0; type < kFinderDetectorTypes; ++type) {
    SelectDetectorType(type);
    EXPECT_EQ(Coefficients(), expected[type]) << type;
    EXPECT_EQ(g_FinderDetectorType, type);
    EXPECT_EQ(controls_.ComboSelection(kDetectorCombo), type);
  }
  SelectDetectorType(7);  // not a type: nothing moves
  EXPECT_EQ(g_FinderDetectorType, 6);
}

TEST_F(PeakFinderPageTest, ATermSwitchedOffKeepsItsValueUntilTheTypeChanges) {
  InitFinderPage();
  SelectDetectorType(1);
  // Switching a term off puts its value aside, shows zero and disables the edit; the second toggle
  // brings 0.8000 back.
  OnToggleFinderTerm(1);
  EXPECT_EQ(Text(1012), "0.0000");
  EXPECT_FALSE(controls_.ControlAt(1012).enabled);
  EXPECT_EQ(controls_.ControlAt(kTermChecks[0]).check, 0);
  OnToggleFinderTerm(1);
  EXPECT_EQ(Text(1012), "0.8000");
  EXPECT_TRUE(controls_.ControlAt(1012).enabled);

  OnToggleFinderTerm(2);
  SelectDetectorType(2);  // C2 off: the new preset's C2 is not taken, and the held one is gone
  EXPECT_EQ(Coefficients(), (std::vector<std::string>{"0.8600", "0.4000", "0.0000"}));
  // Back on, C2 shows neither the 0.0100 held from type 1 nor the 0.0060 of type 2, because
  // changing the type while the term was off dropped the first without loading the second.
  OnToggleFinderTerm(2);
  EXPECT_EQ(Text(1013), "0.0000");
}

TEST_F(PeakFinderPageTest, TheClockIsReadUntilItMoves) {
  int64_t now = 5000;
  int reads = 0;
  // Reads one to three return the start value 5000 and the fourth returns 5001. One tick is a
  // millisecond, so the result is 1 / 1000 = 0.001 s and polling stops at that read.
  const auto clock = [&] {
    ++reads;
    return reads < 4 ? now : now + 1;
  };
  EXPECT_DOUBLE_EQ(ElapsedSecondsSince(now, clock), 0.001);
  EXPECT_EQ(reads, 4);
}

TEST_F(PeakFinderPageTest, FindPeaksFillsThePageResultAndShowsANonZeroTime) {
  Spectrum(2048, {{400, 6.0}, {900, 7.0}, {1500, 8.0}});
  InitFinderPage();
  // The edits are typed after InitFinderPage, which would otherwise overwrite them with the
  // preset.
  controls_.SetControlText(1011, "4.5");
  controls_.SetControlText(1012, "0.05");
  controls_.SetControlText(1013, "junk");  // not a number: 0
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{5, 0.5, 0, 0, 0});  // energy is not the channel
  int reads = 0;
  // The start and the first end reading are both 100, which would give zero; the third reading,
  // 101, gives the 0.001 s shown.
  OnFindPeaks([&]() -> int64_t { return ++reads <= 2 ? 100 : 101; });  // faster than one tick
  EXPECT_EQ(Coefficients(), (std::vector<std::string>{"4.5000", "0.0500", "0.0000"}));
  EXPECT_EQ(Text(kTimeEdit), " 0.001  Sec");
  ASSERT_EQ(static_cast<int>(g_FinderPageSummary[0]), 3);
  EXPECT_EQ(g_FinderPageResultShown, 1);
  EXPECT_EQ(redraws_, 1);
  // The spectrum's peaks hold 20000 counts each with FWHMs of 6, 7 and 8 channels; a Gaussian stands
  // area / (sigma sqrt(2 pi)) high with sigma = FWHM / 2.3548: 20000 / (2.5480 * 2.5066) = 3131.5,
  // 20000 / (2.9726 * 2.5066) = 2684.1 and 20000 / (3.3973 * 2.5066) = 2348.6.  The search's own
  // areas and widths come within half a percent of the spectrum's.
  const double heights[] = {3131.5, 2684.1, 2348.6};
  for (int o = 0; o < 3; ++o) {
    const SearchPeak& peak = g_FinderPagePeaks[o];
    // Every column of the identification table's row, not only the width and height.
    EXPECT_DOUBLE_EQ(g_IdentPeaks.centroid[o], peak.centroid);
    EXPECT_DOUBLE_EQ(g_IdentPeaks.energy[o], 5.0 + 0.5 * peak.centroid);
    EXPECT_DOUBLE_EQ(g_IdentPeaks.area[o], peak.area);
    EXPECT_DOUBLE_EQ(g_IdentPeaks.fwhm[o], peak.fwhm);
    // Height goes as area over width, so half a percent of error in each adds up to the one
    // percent allowed.
    EXPECT_NEAR(g_IdentPeaks.amplitude[o], heights[o], 0.01 * heights[o]) << o;
    // g_FinderPagePeakRegion holds a position in g_FinderPageRegions, and the entry there must
    // carry the region number the search gave the peak.
    EXPECT_EQ(g_FinderPageRegions[g_FinderPagePeakRegion[o]].index, peak.region);
  }
  EXPECT_NEAR(g_FinderPagePeaks[1].centroid, 900.0, 0.5);
}

TEST_F(PeakFinderPageTest, ASearchWithoutPeaksShowsNoResult) {
  Spectrum(2048, {});
  InitFinderPage();
  // Set beforehand, so that the zero checked below proves the search cleared an earlier result.
  g_FinderPageResultShown = 1;
  int64_t now = 0;
  // The clock advances 7 ms per read: 7 at the start, 14 at the end, hence 0.007 s even though
  // nothing was found.
  OnFindPeaks([&] { return now += 7; });
  EXPECT_EQ(g_FinderPageResultShown, 0);
  EXPECT_EQ(Text(kTimeEdit), " 0.007  Sec");
}

TEST_F(PeakFinderPageTest, AnEngineErrorIsReportedAndTheTimeNotShown) {
  g_PrimaryChannelCount = 0;  // nothing for the engine to search
  InitFinderPage();
  int64_t now = 0;
  OnFindPeaks([&] { return now += 3; });
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->LastText(), "Error (-1) returned from Peak Finder");
  // The field is left with four blanks, not with a time and not empty.
  EXPECT_EQ(Text(kTimeEdit), "    ");
  EXPECT_EQ(g_FinderPageResultShown, 0);
}

TEST_F(PeakFinderPageTest, EachRoiGivesItsLargestAreaPeak) {
  // Each row is centroid, FWHM, area and ROI number, the last counted from 1. ROI 3 shows that
  // even an area of 10 gives a point when it is the largest in its ROI.
  const RoiFitPeak peaks[] = {
      {100, 4.0, 500, 1}, {120, 5.0, 900, 1},  // ROI 1: the larger one only
      {300, 6.0, 700, 2}, {320, 6.5, 700, 2},  // ROI 2: a tie keeps both
      {500, 7.0, 10, 3},
  };
  double x[8], y[8];
  ASSERT_EQ(CollectRoiFwhmPoints(peaks, 5, x, y, 8), 4);
  EXPECT_EQ((std::vector<double>(x, x + 4)), (std::vector<double>{120, 300, 320, 500}));
  EXPECT_EQ((std::vector<double>(y, y + 4)), (std::vector<double>{5.0, 6.0, 6.5, 7.0}));
  EXPECT_EQ(CollectRoiFwhmPoints(peaks, 5, x, y, 2), 2) << "collection stops at the capacity";
}

TEST_F(PeakFinderPageTest, TheTermsFittedFollowTheSwitchesAndThePointCount) {
  // Widths from the curve 2 + 0.1 sqrt(ch) + 0.002 ch.
  std::vector<double> x = {100, 400, 900, 1600, 2500}, y;
  for (double c : x) y.push_back(2.0 + 0.1 * std::sqrt(c) + 0.002 * c);
  struct Case {
    int points;
    int terms[3];
    bool c1Fitted, c2Fitted;
  };
  // A fit cannot have more coefficients than points: with all switches on, two points drop C2, and
  // one point leaves C0 alone, equal to that point's width, 2 + 0.1 * 10 + 0.002 * 100 = 3.2.
  const Case cases[] = {
      {5, {1, 1, 1}, true, true}, {5, {1, 1, 0}, true, false}, {5, {1, 0, 1}, false, true},
      {2, {1, 1, 1}, true, false}, {1, {1, 1, 1}, false, false},
  };
  for (const Case& c : cases) {
    // Starting from nonzero values shows that a term left out is set to zero, not merely left
    // untouched.
    FwhmCurve model{0.5, 0.5, 0.5};
    ASSERT_TRUE(FitFinderFwhm(x.data(), y.data(), c.points, c.terms, model)) << c.points;
    EXPECT_EQ(model.C1 != 0.0, c.c1Fitted) << c.points << c.terms[1] << c.terms[2];
    EXPECT_EQ(model.C2 != 0.0, c.c2Fitted) << c.points << c.terms[1] << c.terms[2];
    if (c.points == 1) {
      EXPECT_DOUBLE_EQ(model.C0, y[0]);
    }
    // The data holds all three terms, so only the full fit can return the exact coefficients.
    if (c.points == 5 && c.terms[2] == 1 && c.terms[1] == 1) {
      EXPECT_NEAR(model.C0, 2.0, 1e-6);
      EXPECT_NEAR(model.C1, 0.1, 1e-6);
      EXPECT_NEAR(model.C2, 0.002, 1e-8);
    }
  }
}

TEST_F(PeakFinderPageTest, NewFwhmCurveWithoutRoisWarnsAndChangesNothing) {
  InitFinderPage();
  OnNewFwhmCurve();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Sorry, No ROIs are marked.");
  EXPECT_EQ(host_->Boxes()[0].caption, kCurveCaption);
  EXPECT_EQ(Text(kStatusEdit), "");
}

TEST_F(PeakFinderPageTest, NewFwhmCurveFitsTheRoisAndOnlyWithTheGraphMovesTheSharedCurve) {
  Spectrum(2048, {{400, 6.0}, {900, 7.0}, {1500, 8.0}});
  // Each ROI reaches five FWHM to either side of its peak: 30 channels for 6, 35 for 7 and 40 for
  // 8.
  Roi(0, 370, 430);
  Roi(1, 865, 935);
  Roi(2, 1460, 1540);
  InitFinderPage();
  OnToggleFinderTerm(2);  // C2 off: C0 and C1 only
  // FwhmCurve lists its members from C2 down to C0, so 0.1 is C0, the value checked after the
  // first fit.
  g_FwhmCurve = FwhmCurve{0.3, 0.2, 0.1};
  OnNewFwhmCurve();
  EXPECT_EQ(Text(1013), "0.0000");
  // The widths grow from 6 to 8 with the channel, so the fitted slope must be positive.
  EXPECT_GT(g_FinderPageFwhm.C1, 0.0);
  EXPECT_EQ(g_FwhmCurve.C0, 0.1) << "the graph box is off";
  EXPECT_EQ(plotWindows_, 0);
  EXPECT_EQ(Text(kStatusEdit), "");

  OnToggleShowFwhmGraph();
  // A stale plot maximum, which the new curve has to reset to zero.
  g_FwhmPlotData.keptYMax = 9.0;
  OnNewFwhmCurve();
  EXPECT_EQ(g_FwhmCurve.C0, g_FinderPageFwhm.C0);
  EXPECT_EQ(g_FwhmCurve.C1, g_FinderPageFwhm.C1);
  EXPECT_EQ(plotWindows_, 1);
  EXPECT_EQ(g_FwhmPlotData.count, 3);
  EXPECT_EQ(g_FwhmPlotData.title, kPlotTitle);
  EXPECT_EQ(g_FwhmPlotData.keptYMax, 0.0);
  // Drawing the page's graph must not leave this switch on, since FindPeaksAuto pauses at its
  // stages when it is 1.
  EXPECT_EQ(g_ShowFwhmPlots, 0);
  EXPECT_NEAR(g_FwhmPlotData.fwhm[1], 7.0, 0.2);
}

TEST_F(PeakFinderPageTest, TheRoiClearCommandEmptiesTheTime) {
  controls_.SetControlText(kTimeEdit, " 0.100  Sec");
  ClearFinderPageTime();
  // The clear command leaves an empty string, unlike a failed search, which leaves blanks.
  EXPECT_EQ(Text(kTimeEdit), "");
}

}  // namespace
