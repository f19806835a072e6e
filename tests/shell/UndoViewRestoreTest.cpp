// Undo putting back calibrations, ROIs and labels, found peaks, the marker line, the nuclide pages
// and the chart's windows: each restore brings the saved values back and runs its handlers in
// order, every one of them with g_Busy at 1, and records no step of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppUpcalls.h"
#include "nuclides/NuclidesUpcalls.h"
#include "support/RecordingUpcalls.h"
#include "app/Undo.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"
#include "calibration/EnergyConversion.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/WaterfallScreen.h"
#include "load/LoadUpcalls.h"
#include "load/PeakLabelControls.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/ResultsPanel.h"
#include "peaks/PeakFinder.h"
#include "plot/PlotFixture.h"
#include "shell/KeysAndToggles.h"
#include "shell/ShellUpcalls.h"
#include "shell/MainTabSwitch.h"
#include "shell/UndoCommands.h"
#include "shell/Upcalls.h"
#include "shell/UndoViewRestores.h"
#include "support/ManualMainWindowTimers.h"
#include "app/MainState.h"

namespace {

class RecordingTabs : public MainTabs {
 public:
  void SelectTab(int index) override { selected = index; }
  void ShowPage(int index) override { shown = index; }
  void FocusPage(int) override {}
  void UpdateWindow() override {}
  int selected = -1, shown = -1;
};

class UndoViewRestoreTest : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    InitPlot();
    g_AnimationOn = 0;
    InstallUndoParts();
    ShellUpcallTable().mainTabs = &tabs_;
    previousView_ = std::exchange(CalibrationUpcallTable().pageView, &page_);
    upcalls_.OnCall([this](const std::string& call) { Log(call); });
    previousRestore_ = SetViewRestoreObserver([this](const std::string& call) { Log(call); });
    previousUndo_ = SetUndoStepObserver([this](int action) { Log("RecordUndoStep " + std::to_string(action)); });
  }
  void TearDown() override {
    SetUndoStepObserver(previousUndo_);
    SetViewRestoreObserver(previousRestore_);
    CalibrationUpcallTable().pageView = previousView_;
    ShellUpcallTable().mainTabs = nullptr;
    RemoveUndoParts();
    PlotFixture::TearDown();
  }

  // Loads 1000 channels of peaks 20 channels wide at `centres` on a flat continuum of 100.
  static void ShowPeaks(const std::vector<double>& centres) {
    std::vector<double> counts(1000, 100.0);
    for (int c = 0; c < 1000; ++c) {
      for (double x : centres) counts[c] += 2000 * std::exp(-4 * std::log(2.0) * (c - x) * (c - x) / 400.0);
    }
    LoadPrimary(counts);
    std::copy(counts.begin(), counts.end(), g_PrimaryCounts + 1);  // channel c at element c + 1
    g_SpectrumLoaded = 1;
    // The displayed record as the loader keeps it, which double binning rebuilds the counts from.
    const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
    g_RecordChannelCounts[slot] = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) {
      g_LoadedCounts.Set(g_RecordFirstChannel[slot] + static_cast<int>(c), counts[c]);
    }
  }

  void Log(const std::string& call) {
    calls_.push_back(call);
    if (g_Busy != 1) idle_.push_back(call);
  }

  // Records `action` on the state the test set, lets `change` move away from it, and undoes the
  // step.  Afterwards calls_ holds what the undo ran.
  template <typename Change>
  void RecordChangeUndo(int action, Change change) {
    RecordUndoStep(action);
    change();
    calls_.clear();
    idle_.clear();
    OnUndo();
  }

  // Every call of the restore ran with g_Busy at 1; the only step recorded is the state being left.
  void ExpectQuietRestore(int action) {
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.front(), "RecordUndoStep " + std::to_string(action));
    const std::vector<std::string> quiet(idle_.begin() + std::min<size_t>(1, idle_.size()), idle_.end());
    EXPECT_TRUE(quiet.empty()) << "called outside g_Busy: " << quiet.front();
    EXPECT_EQ(std::count_if(calls_.begin(), calls_.end(), [](const std::string& c) { return c.rfind("RecordUndoStep", 0) == 0; }),
              1);
    EXPECT_EQ(g_Busy, 0);
  }

  // `expected` appears in calls_ in this order (other calls may come between).
  void ExpectInOrder(const std::vector<std::string>& expected) {
    auto at = calls_.begin();
    for (const std::string& call : expected) {
      at = std::find(at, calls_.end(), call);
      ASSERT_NE(at, calls_.end()) << call << " missing or out of order";
      ++at;
    }
  }

  RecordingTabs tabs_;
  RecordingPageView page_;
  ControlsScope controls_;
  std::vector<std::string> calls_, idle_;
  CalibrationPageView* previousView_ = nullptr;
  UpcallLog upcalls_;
  ViewRestoreObserver previousRestore_;
  UndoStepObserver previousUndo_;
};

void FillRois(int count, double shift) {
  g_RoiCount = count;
  for (int k = 0; k < count; ++k) {
    g_RoiTable.lowerChannel[k] = 3 * k + shift, g_RoiTable.upperChannel[k] = 3 * k + 2 + shift;
    g_RoiTable.lowerEnergy[k] = g_RoiTable.lowerChannel[k], g_RoiTable.upperEnergy[k] = g_RoiTable.upperChannel[k];
    g_RoiTable.gaussians[k] = 1 + k % 5;
    g_RoiTable.background[k] = k % 3;
  }
}

TEST_F(UndoViewRestoreTest, ThreeHundredRoisAndTheLabelsComeBackWhole) {
  FillRois(kRoiCapacity, 0);
  g_HighlightedRoi = 300;
  g_PeakLabelCount = 2;
  g_PeakLabels[0] = PeakLabel{120, "Cs-137"};
  g_PeakLabels[1] = PeakLabel{400, "K-40"};
  g_SecondPeakLabelCount = 1;
  g_SecondPeakLabels[0] = SecondPeakLabel{50, "bkg"};
  g_PeakLabelsShown = 1;
  g_PrimaryLabelsShown = 1;
  g_ShowPeakFit = 0;
  g_RoiResultsOpen = 1;
  RecordChangeUndo(kUndoRoisAndLabels, [] {
    FillRois(2, 7);
    g_HighlightedRoi = 1;
    g_PeakLabelCount = 0;
    g_SecondPeakLabelCount = 0;
    g_PeakLabelsShown = 0;
    g_ShowPeakFit = 1;
  });
  ExpectQuietRestore(kUndoRoisAndLabels);
  ExpectInOrder({"LayoutPeakLabels", "LayoutSecondLabels", "RedrawPlot", "EnableRoiResultsUpdate"});
  ASSERT_EQ(g_RoiCount, kRoiCapacity);
  EXPECT_EQ(g_HighlightedRoi, 300);
  EXPECT_DOUBLE_EQ(g_RoiTable.lowerChannel[299], 897);
  EXPECT_DOUBLE_EQ(g_RoiTable.upperChannel[299], 899);
  EXPECT_EQ(g_RoiTable.gaussians[299], 5);
  EXPECT_DOUBLE_EQ(g_RoiTable.lowerChannel[1], 3);
  ASSERT_EQ(g_PeakLabelCount, 2);
  EXPECT_EQ(g_PeakLabels[1].text, "K-40");
  EXPECT_EQ(g_SecondPeakLabels[0].text, "bkg");
  EXPECT_TRUE(controls_->CommandAt(kDisplayPeakLabelsCommand).checked);
  EXPECT_TRUE(controls_->ControlAt(kPeakLabelsButton).shown);
  EXPECT_FALSE(controls_->CommandAt(32832).checked);  // Peak Fit Analysis follows g_ShowPeakFit 0
}

// The search threshold as the page shows it, and each entry's fit range from its search peak:
// a user line names none, so it keeps empty fields even while the search holds peaks.
TEST_F(UndoViewRestoreTest, FoundPeaksComeBackWithThresholdAndDerivedRanges) {
  struct Case {
    double threshold;
    std::string text;
    std::string shownText;
    int slider;
  };
  for (const Case& c : {Case{0.0, "Auto", "Auto", 110}, Case{3.5, "3.5", "3.5", 96}}) {
    SCOPED_TRACE(c.text);
    ResetPlot();
    g_SearchPeaks[0].centroid = 200, g_SearchPeaks[0].region = 4;
    g_SearchPeakCount = 1;
    g_SearchRegions[0] = SearchRegion{180, 230, 0, 4};
    g_SearchRegionCount = 1;
    g_FoundPeakCount = 2;
    g_FoundPeaks[0] = FoundPeak{200, 900, kFoundPeakKindFound, 0};
    g_FoundPeaks[1] = FoundPeak{500, 0, kFoundPeakKindUserLine, -1};
    g_CalibrationPage.threshold = c.threshold;
    g_CalibrationPage.thresholdText = c.text;
    g_CalibrationPoints.count = 1;
    g_CalibrationPoints.energies[0] = 661.7, g_CalibrationPoints.channels[0] = 200;
    g_CalibrationPoints.names[0] = "Cs-137";
    g_ActiveMainTab = 0;
    RecordChangeUndo(kUndoFoundPeaks, [] {
      g_FoundPeakCount = 0;
      g_CalibrationPoints.count = 0;
      g_CalibrationPage.threshold = 9;
      g_CalibrationPage.thresholdText = "9.0";
    });
    ExpectQuietRestore(kUndoFoundPeaks);
    ExpectInOrder({"ShowCalibrationPoints", "UpdatePlotLineMarkers"});
    EXPECT_EQ(page_.ControlText(calib_page::kThresholdEdit), c.shownText);
    EXPECT_EQ(page_.SliderPosition(), c.slider);
    ASSERT_EQ(g_FoundPeakCount, 2);
    EXPECT_EQ(g_FoundPeaks[0].region, 4);
    EXPECT_DOUBLE_EQ(g_FoundPeaks[0].roiLow, 180);
    EXPECT_DOUBLE_EQ(g_FoundPeaks[0].roiHigh, 230);
    EXPECT_EQ(g_FoundPeaks[1].source, -1);
    EXPECT_EQ(g_FoundPeaks[1].region, -1);
    EXPECT_DOUBLE_EQ(g_FoundPeaks[1].roiLow, -1);
    EXPECT_EQ(g_CalibrationPoints.names[0], "Cs-137");
    // With peaks the calibration page comes to the front, and "Double Bin Data" greys.
    EXPECT_EQ(tabs_.shown, kCalibrationTab);
    EXPECT_FALSE(controls_->CommandAt(kDoubleBinCommand).enabled);
  }
}

// Undo re-saves the entry the step described, whatever g_UndoEditedPeak says by then, so redo
// moves the same entry forward again.
TEST_F(UndoViewRestoreTest, AFoundPeakEditMovesTheSameEntryBackAndForth) {
  g_FoundPeakCount = 3;
  g_FoundPeaks[1] = FoundPeak{300, 50, kFoundPeakKindFound, 2};
  g_UndoEditedPeak = 1;
  RecordChangeUndo(kUndoFoundPeakEdit, [] {
    g_FoundPeaks[1].position = 310;
    g_FoundPeaks[1].kind = kFoundPeakKindUserLine;
    g_UndoEditedPeak = 2;
  });
  ExpectQuietRestore(kUndoFoundPeakEdit);
  ExpectInOrder({"UpdatePlotLineMarkers"});
  EXPECT_DOUBLE_EQ(g_FoundPeaks[1].position, 300);
  EXPECT_EQ(g_FoundPeaks[1].kind, kFoundPeakKindFound);
  EXPECT_EQ(g_UndoEditedPeak, 1);
  OnRedo();
  EXPECT_DOUBLE_EQ(g_FoundPeaks[1].position, 310);
  EXPECT_EQ(g_FoundPeaks[1].kind, kFoundPeakKindUserLine);
}

// A full channel-energy table: 33,000 entries and the edge after the last, in the owner's layout.
TEST_F(UndoViewRestoreTest, CalibrationAndViewBringBackAFullTable) {
  ChannelEnergyTable& table = g_PrimaryCalibration.table;
  table.count = kChannelEnergyCapacity;
  for (int c = 0; c <= kChannelEnergyCapacity; ++c) table[c] = static_cast<float>(c) * 0.5f;
  g_CalibrationTarget = 1;
  g_KeepCalibration = 1;
  g_StoredComboText = "Lab NaI";
  RecordChangeUndo(kUndoCalibrationAndView, [&] {
    std::fill(std::begin(table.elements), std::end(table.elements), 0.0f);
    table.count = 10;
    g_KeepCalibration = 0;
    g_StoredComboText = "other";
  });
  ExpectQuietRestore(kUndoCalibrationAndView);
  ExpectInOrder({"OnFitTermCheck 0", "OnFitTermCheck 4", "RestoreStoredComboText", "SetPlotRange",
                 "RefreshCalibrationEdits", "ApplyTarget 1"});
  EXPECT_EQ(table.count, kChannelEnergyCapacity);
  EXPECT_FLOAT_EQ(table[kChannelEnergyCapacity], 16500.0f);
  EXPECT_FLOAT_EQ(table[kChannelEnergyCapacity - 1], 16499.5f);
  EXPECT_EQ(g_KeepCalibration, 1);
  EXPECT_EQ(controls_->ControlAt(1015).check, 1);
  EXPECT_EQ(g_StoredComboText, "Lab NaI");
}

// Undoing a double binning keeps the user's peak labels on their energies: they sit on half the
// channel numbers under twice the gain, and come back to the channels of the same energies.
TEST_F(UndoViewRestoreTest, UndoingADoubleBinningKeepsLabelsOnTheirEnergies) {
  SetCalibration(0, 1);
  g_DoubleBinCount = 0;
  g_PeakLabelCount = 1;
  g_PeakLabels[0] = PeakLabel{662, "Cs-137"};
  RecordChangeUndo(kUndoCalibrationAndView, [] {
    SetCalibration(0, 2);
    g_DoubleBinCount = 1;
    g_PeakLabels[0].position = 331;
  });
  ExpectQuietRestore(kUndoCalibrationAndView);
  ExpectInOrder({"RebinPrimaryByPairs 0", "SetPrimaryPlotData", "RefreshCalibrationEdits", "RedrawPlot"});
  EXPECT_EQ(g_DoubleBinCount, 0);
  EXPECT_NEAR(g_PeakLabels[0].position, 662, 1e-9);
}

// Undoing a double binning on the calibration page searches the counts again (the last search
// was of the other binning) and keeps the page's search threshold.
TEST_F(UndoViewRestoreTest, UndoingADoubleBinningSearchesAgainAndKeepsThePageThreshold) {
  ShowPeaks({500});
  g_ActiveMainTab = kCalibrationTab;
  g_DoubleBinCount = 0;
  g_CalibrationPage.threshold = 30;
  // The search of the other binning, which a rebuild alone would list again.
  g_PeakSearchNeeded = 0;
  g_SearchSummary[0] = 1;
  g_SearchPeakCount = 1;
  g_SearchPeaks[0] = SearchPeak{250, 1000, 10, 0, 20000, 150};
  g_SearchSignificance[0] = 100;
  RecordChangeUndo(kUndoCalibrationAndView, [] { g_DoubleBinCount = 1; });
  EXPECT_EQ(g_CalibrationPage.threshold, 30);
  std::vector<double> found;
  for (int i = 0; i < g_FoundPeakCount; ++i) found.push_back(g_FoundPeaks[i].position);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0], 500, 1);
  EXPECT_EQ(g_KeepPageThreshold, 0);
}

// Found peaks of a real search come back from undo with the region and fit range of the search
// peak each names.
TEST_F(UndoViewRestoreTest, FoundPeaksOfARealSearchComeBackWithTheirRegions) {
  ShowPeaks({300, 600});
  g_ActiveMainTab = kCalibrationTab;
  g_PeakSearchNeeded = 1;
  FindPeaksAuto();
  ASSERT_GT(g_FoundPeakCount, 0);
  const std::vector<FoundPeak> before(g_FoundPeaks, g_FoundPeaks + g_FoundPeakCount);
  RecordChangeUndo(kUndoFoundPeaks, [] {
    for (int i = 0; i < g_FoundPeakCount; ++i) g_FoundPeaks[i] = FoundPeak{};
    g_FoundPeakCount = 0;
  });
  ASSERT_EQ(g_FoundPeakCount, static_cast<int>(before.size()));
  for (int i = 0; i < g_FoundPeakCount; ++i) {
    const FoundPeak &p = g_FoundPeaks[i], &q = before[i];
    EXPECT_EQ(p.kind, kFoundPeakKindFound) << i;
    EXPECT_EQ(p.position, q.position) << i;
    EXPECT_EQ(p.source, q.source) << i;
    EXPECT_EQ(p.region, q.region) << i;
    EXPECT_EQ(p.roiLow, q.roiLow) << i;
    EXPECT_EQ(p.roiHigh, q.roiHigh) << i;
    EXPECT_LT(p.roiLow, p.position) << i;
    EXPECT_GT(p.roiHigh, p.position) << i;
  }
}

// Undo and redo re-save a calibration step with the animation settings of the step's other copy,
// not the live ones the restore left, so redo animates as the step did.
TEST_F(UndoViewRestoreTest, ReplayedCalibrationStepsKeepTheirAnimationSettings) {
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  RecordChangeUndo(kUndoCalibrationAndView, [] { g_AnimateChanges = g_AnimateRoiBounds = 0; });
  ExpectInOrder({"OnFitTermCheck 4", "SaveCalibrationForAnimation", "RefreshCalibrationEdits"});
  EXPECT_EQ(g_AnimateChanges, 1);
  g_AnimateChanges = g_AnimateRoiBounds = 0;
  OnRedo();
  EXPECT_EQ(g_AnimateChanges, 1);
  EXPECT_EQ(g_AnimateRoiBounds, 1);
}

// Back in the channel view the energy read-out shows "NA", and an open chart's waterfall caption
// follows the axis.
TEST_F(UndoViewRestoreTest, TheChannelViewComesBackWithItsReadout) {
  g_StoredCalibrationChoice = 0;
  g_ChartOpen = 1;
  RecordChangeUndo(kUndoCalibrationAndView, [] { g_StoredCalibrationChoice = 1; });
  ExpectQuietRestore(kUndoCalibrationAndView);
  ExpectInOrder({"RefreshCalibrationEdits", "RefreshWaterfallAxisCaption 0"});
  EXPECT_EQ(g_StoredCalibrationChoice, 0);
  EXPECT_EQ(controls_->ControlAt(1297).text, "NA");
}

TEST_F(UndoViewRestoreTest, TheChannelViewComesBackToABuiltWaterfall) {
  g_StoredCalibrationChoice = 0;
  g_ChartOpen = 1;
  g_WaterfallBuilt = 1;
  g_WaterfallEnergyAxis = 1;
  RecordChangeUndo(kUndoCalibrationAndView, [] { g_StoredCalibrationChoice = 1; });
  ExpectQuietRestore(kUndoCalibrationAndView);
  EXPECT_EQ(g_WaterfallEnergyAxis, 0);
}

TEST_F(UndoViewRestoreTest, CalibrationTargetAndFitTermsRunTheirPageHandlers) {
  g_SecondLoaded = 1;
  g_CalibrationTarget = 2;
  RecordChangeUndo(kUndoCalibrationTarget, [] { g_CalibrationTarget = 1; });
  ExpectQuietRestore(kUndoCalibrationTarget);
  ExpectInOrder({"ApplyTarget 2"});
  EXPECT_EQ(g_CalibrationTarget, 2);

  const int saved[kCoefficientBoxCount] = {1, 1, 1, 0, 1};
  std::copy(std::begin(saved), std::end(saved), g_CalibrationPage.fitFlags);
  RecordChangeUndo(kUndoFitTerms, [] { std::fill(std::begin(g_CalibrationPage.fitFlags), std::end(g_CalibrationPage.fitFlags), 0); });
  ExpectQuietRestore(kUndoFitTerms);
  ExpectInOrder({"OnFitTermCheck 0", "OnFitTermCheck 1", "OnFitTermCheck 2", "OnFitTermCheck 3", "OnFitTermCheck 4"});
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    EXPECT_EQ(g_CalibrationPage.fitFlags[box], saved[box]) << box;
    EXPECT_EQ(page_.At(calib_page::kFitChecks[box]).check, saved[box]) << box;
  }
}

TEST_F(UndoViewRestoreTest, CalibrationLinesComeBackWithTheirSources) {
  g_CalibrationSources.count = 3;
  g_CalibrationSources.selected[2] = 1;
  g_CalibLinesShown = 0;
  RecordChangeUndo(kUndoCalibrationLines, [] {
    g_CalibrationSources.selected[2] = 0;
    g_CalibrationSources.selected[3] = 1;
  });
  ExpectQuietRestore(kUndoCalibrationLines);
  ExpectInOrder({"OnCalibrationLinesCloseUp"});
  EXPECT_EQ(g_CalibrationSources.selected[2], 1);
  EXPECT_EQ(g_CalibrationSources.selected[3], 0);
  EXPECT_EQ(g_CalibLinesShown, 0);
}

TEST_F(UndoViewRestoreTest, TheMarkerLineMovesBackUnderTheCalibrationInForce) {
  SetCalibration(10, 2);
  g_MarkerLineOn = 1;
  g_MarkerChannel = 100;
  g_ShowSumPeakLine = 1;
  g_ScatterAngle = 90;
  RecordChangeUndo(kUndoMarkerLine, [] {
    g_MarkerChannel = 250;
    g_ShowSumPeakLine = 0;
    g_ScatterAngle = 45;
  });
  ExpectQuietRestore(kUndoMarkerLine);
  ExpectInOrder({"RedrawPlot"});
  EXPECT_DOUBLE_EQ(g_MarkerChannel, 100);
  EXPECT_DOUBLE_EQ(g_MarkerEnergy, 210);
  EXPECT_EQ(g_ShowSumPeakLine, 1);
  EXPECT_DOUBLE_EQ(g_ScatterAngle, 90);

  // A marker line switched off comes back on through the toggle.
  RecordChangeUndo(kUndoMarkerLine, [] { g_MarkerLineOn = 0; });
  ExpectQuietRestore(kUndoMarkerLine);
  ExpectInOrder({"OnToggleMarkerLine"});
}

TEST_F(UndoViewRestoreTest, ReachbackTextsComeBackToTheMenu) {
  g_ReachbackSettings.webLabel[0] = "Lab";
  g_ReachbackSettings.contactLine[2] = "ext 12";
  RecordChangeUndo(kUndoReachbackSetup, [] {
    g_ReachbackSettings.webLabel[0] = "Other";
    g_ReachbackSettings.contactLine[2] = "";
  });
  ExpectQuietRestore(kUndoReachbackSetup);
  EXPECT_EQ(g_ReachbackSettings.contactLine[2], "ext 12");
  EXPECT_EQ(g_ReachbackBackup.webLabel[0], "Lab");
  EXPECT_EQ(controls_->CommandAt(32804).text, "Lab");
}

// The overlay: an empty saved overlay clears it through the page, one with lines rebuilds it; the
// "Clear All" step brings the data page's markers back as well.
TEST_F(UndoViewRestoreTest, TheOverlayComesBackThroughItsPage) {
  RecordChangeUndo(kUndoLineOverlay, [] { g_OverlayLines.count = 2; });
  ExpectQuietRestore(kUndoLineOverlay);
  ExpectInOrder({"OnOverlayClearLast", "OnSnmCategoryRadio"});
  EXPECT_EQ(g_OverlayLines.count, 0);
  EXPECT_EQ(g_LineCategory, 3) << "the combo lists the SNM names";

  g_LineOverlay.count = 1;
  g_LineOverlay.slot[0].name = "Cs-137";
  g_LineOverlay.slot[0].lines = {{661.66, 4, 7, "Cs-137", "662 keV"}};
  g_OverlayLines.count = 1;
  g_OverlayLines.lines[0].energy = 661.66;
  g_NuclideLineMarkers.count = 1;
  g_NuclideLineMarkers.markers[0] = {5, 1173.2, "Co-60"};
  g_NuclideMarkerPlotList.count = 1;
  g_NuclideMarkerPlotList.markers[0].upperLabel = "Co-60";
  g_AllowMultipleNuclides = 1;
  RecordChangeUndo(kUndoLineOverlayClear, [] {
    g_LineOverlay.count = 0;
    g_OverlayLines.count = 0;
    g_NuclideLineMarkers.count = 0;
    g_NuclideMarkerPlotList.count = 0;
    g_AllowMultipleNuclides = 0;
  });
  ExpectQuietRestore(kUndoLineOverlayClear);
  ExpectInOrder({"OnAllowMultipleNuclides", "RebuildLineOverlay", "ReapplyNuclideLineMarkers"});
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
  ASSERT_EQ(g_OverlayLines.count, 1);
  EXPECT_DOUBLE_EQ(g_OverlayLines.lines[0].energy, 661.66);
  EXPECT_EQ(g_OverlayNuclidesText, "Cs-137");
  ASSERT_EQ(g_NuclideMarkerPlotList.count, 1);
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].upperLabel, "Co-60");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].lowerLabel, "1173 keV");
}

// "Clear Table" on the search page records the results and then, bound to them, the overlay's
// "Clear Last": one undo brings both back, one redo clears both again.
TEST_F(UndoViewRestoreTest, ClearTableAndItsOverlayStepMoveTogether) {
  g_EnergySearch.energy[0] = 1460.8;
  g_LineOverlay.count = 1;
  g_LineOverlay.slot[0].name = "K-40";
  g_LineOverlay.slot[0].lines = {{1460.82, 4, 7, "K-40", "1461 keV"}};
  g_OverlayLines.count = 1;
  g_OverlayLines.lines[0].energy = 1460.82;
  RecordUndoStep(kUndoSearchResults);
  g_EnergySearch.energy[0] = 0;
  g_UndoPairBack = 1;
  RecordUndoStep(kUndoLineOverlay);
  g_UndoPairBack = 0;
  g_LineOverlay.count = 0;
  g_OverlayLines.count = 0;
  OnUndo();
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_DOUBLE_EQ(g_EnergySearch.energy[0], 1460.8);
  EXPECT_EQ(g_OverlayLines.count, 1);
  OnRedo();
  EXPECT_EQ(g_UndoDepth, 2);
  EXPECT_DOUBLE_EQ(g_EnergySearch.energy[0], 0);
  EXPECT_EQ(g_OverlayLines.count, 0);
}

// The same single marker picked again right after its own step records nothing.
TEST_F(UndoViewRestoreTest, TheSameSingleMarkerTwiceRecordsOneStep) {
  RecordUndoStep(kUndoPlotWindow);
  g_NuclideMarkerPlotList.count = 1;
  g_NuclideMarkerPlotList.markers[0] = NuclideMarkerPlotList::Marker{1332.5, "Co-60", "1332.49"};
  g_NuclideLineMarkers.count = 1;
  g_NuclideLineMarkers.markers[0] = {7, 1332.499, "Co-60"};
  RecordUndoStep(kUndoNuclideLineMarkers);
  RecordUndoStep(kUndoNuclideLineMarkers);
  EXPECT_EQ(g_UndoDepth, 2);
  g_NuclideMarkerPlotList.markers[0].position = 1173.2;
  g_NuclideLineMarkers.markers[0] = {6, 1173.199, "Co-60"};
  RecordUndoStep(kUndoNuclideLineMarkers);
  EXPECT_EQ(g_UndoDepth, 3);
  g_NuclideMarkerPlotList.count = 0;
  g_NuclideLineMarkers.count = 0;
  calls_.clear();
  OnUndo();
  ASSERT_EQ(g_NuclideMarkerPlotList.count, 1);
  EXPECT_NEAR(g_NuclideMarkerPlotList.markers[0].position, 1173.2, 1e-9);
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].lowerLabel, "1173 keV");
  EXPECT_EQ(g_NuclideLineMarkers.markers[0].lineId, 6);
  ExpectInOrder({"ReapplyNuclideLineMarkers", "FocusNuclideLineList"});
}

// Undoing a change of "Always show matching energy line" runs its handler again; undoing another
// setting of the page leaves the handler alone.
TEST_F(UndoViewRestoreTest, SearchSettingsRunTheAlwaysShowHandlerOnlyWhenItChanges) {
  for (const bool toggled : {true, false}) {
    SCOPED_TRACE(toggled);
    g_SearchPage.alwaysShowLine = 1;
    g_EnergySearch.energyText[0] = "661.7";
    RecordChangeUndo(kUndoSearchSettings, [toggled] {
      if (toggled) g_SearchPage.alwaysShowLine = 0;
      g_EnergySearch.energyText[0] = "1460.8";
    });
    ExpectQuietRestore(kUndoSearchSettings);
    EXPECT_EQ(g_SearchPage.alwaysShowLine, 1);
    // The handler reads the fields back and writes them in its own form.
    EXPECT_DOUBLE_EQ(std::atof(g_EnergySearch.energyText[0].c_str()), 661.7);
    const bool handled = std::count(calls_.begin(), calls_.end(), "OnAlwaysShowMatchingLine") == 1;
    EXPECT_EQ(handled, toggled);
    if (toggled) ExpectInOrder({"UpdateEnergySearchPage", "OnAlwaysShowMatchingLine", "UpdateEnergySearchPage"});
  }
}

TEST_F(UndoViewRestoreTest, SearchResultsShowTheEnergiesTheyRanWith) {
  g_EnergySearch.energy[0] = 661.657, g_EnergySearch.energy[1] = 0;
  g_EnergySearch.tolerance[0] = 2.25, g_EnergySearch.tolerance[1] = 10;
  g_EnergySearch.energyText[0] = "661.657";
  RecordChangeUndo(kUndoSearchResults, [] {
    g_EnergySearch.energy[0] = 100;
    g_EnergySearch.energyText[0] = "100";
  });
  ExpectQuietRestore(kUndoSearchResults);
  ExpectInOrder({"UpdateEnergySearchPage", "UpdateEnergySearchPage", "RunEnergySearch", "UpdateEnergySearchPage"});
  EXPECT_EQ(g_EnergySearch.energyText[0], "661.66");
  EXPECT_EQ(g_EnergySearch.energyText[1], "NA") << "the search shows an unused Energy #2 so";
  EXPECT_EQ(g_EnergySearch.toleranceText[0], "2.2");
  EXPECT_EQ(g_EnergySearch.toleranceText[1], "10.0");
}

// A tab-page step undone onto the calibration page greys "Double Bin Data" and brings its found
// peaks back; onto any other page it enables the command and empties the found peaks.
TEST_F(UndoViewRestoreTest, TheTabPageComesBackWithItsDoubleBinState) {
  struct Case {
    int savedTab;
    bool doubleBinEnabled;
    std::vector<std::string> order;
  };
  for (const Case& c : {Case{kCalibrationTab, false, {"UpdatePlotLineMarkers"}},
                        Case{1, true, {"ClearFoundPeaks", "OnOverlayClearLast"}}}) {
    SCOPED_TRACE(c.savedTab);
    g_ActiveMainTab = c.savedTab;
    g_FoundPeakCount = 1;
    g_FoundPeaks[0] = FoundPeak{321, 0, kFoundPeakKindUserLine, -1};
    RecordChangeUndo(kUndoTabPage, [] {
      g_ActiveMainTab = 5;
      g_FoundPeakCount = 0;
    });
    ExpectQuietRestore(kUndoTabPage);
    ExpectInOrder(c.order);
    EXPECT_EQ(g_ActiveMainTab, c.savedTab);
    EXPECT_EQ(tabs_.selected, c.savedTab);
    EXPECT_EQ(controls_->CommandAt(kDoubleBinCommand).enabled, c.doubleBinEnabled);
    EXPECT_EQ(g_FoundPeakCount, c.savedTab == kCalibrationTab ? 1 : 0);
  }
}

TEST_F(UndoViewRestoreTest, IdentificationKeepsThreeHundredRowsAndItsDetectorType) {
  g_IdentResults.count = kIdentResultRows;
  g_IdentResults.rows[299].entry = 77;
  g_IdentResultsShown = 1;
  g_DetectorTypeIndex = 3;
  g_ActiveMainTab = 0;
  RecordChangeUndo(kUndoIdentification, [] {
    g_IdentResults.count = 0;
    g_IdentResults.rows[299].entry = 0;
    g_IdentResultsShown = 0;
    g_DetectorTypeIndex = 0;
  });
  ExpectQuietRestore(kUndoIdentification);
  ExpectInOrder({"DrawResultsPanel 1", "DrawResultsPanel 2", "RedrawPlot"});
  // The continuum is rebuilt, the NaI model loaded and the Add Nuclide list made for it.
  EXPECT_EQ(g_IdentContinuum.valid, 1);
  EXPECT_DOUBLE_EQ(g_EfficiencyCoeffs[0], -9.41768513);
  EXPECT_EQ(g_AddNuclideListType, 3);
  EXPECT_EQ(g_ActiveMainTab, kIdentificationTab);
  EXPECT_EQ(g_IdentResults.count, kIdentResultRows);
  EXPECT_EQ(g_IdentResults.rows[299].entry, 77);
  EXPECT_EQ(g_DetectorTypeIndex, 3);
  EXPECT_EQ(g_Lib3DetectorColumn, 1);
  EXPECT_EQ(g_IdentResultsShown, 1);
}

// Each piece of the identification page's state, changed alone after the step, comes back with
// the undo through the page's real results panel.
TEST_F(UndoViewRestoreTest, IdentificationPutsBackEachPieceOfThePage) {
  using namespace nuclides;
  AppUpcallTable().drawResultsPanel = &DrawResultsPanelCall;
  ManualMainWindowTimers timers;
  RecordingControls& page = *controls_;
  const std::vector<std::string> names = {" Fe", " Pb", " Al", " Cu", " W", " Sn"};
  struct Case {
    const char* state;
    int resultsShown;
    std::function<void()> change;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"shielding edits, slider and material", 1,
       [&] {
         g_ShieldMaterialIndex = 0, g_ShieldThickness = 0.0, g_ShieldMaxThickness = 5.0;
         page.SelectComboItem(kShieldMaterialComboId, 0);
         page.SetControlText(kThicknessEditId, "0.0");
         page.SetControlText(kMaxThicknessEditId, "5.0");
         page.SetControlText(kThicknessSliderId, "0");
       },
       [&] {
         EXPECT_EQ(page.ComboSelection(kShieldMaterialComboId), 3);
         EXPECT_EQ(page.ControlText(kThicknessEditId), "2.5");
         EXPECT_EQ(page.ControlText(kMaxThicknessEditId), "10.0");
         EXPECT_EQ(page.ControlText(kThicknessSliderId), "100");
       }},
      {"Add Nuclide selection", 1, [&] { page.SelectComboItem(kAddNuclideComboId, 1); },
       [&] { EXPECT_EQ(page.ComboSelection(kAddNuclideComboId), 4); }},
      {"detector type combo", 1, [&] { page.SelectComboItem(kDetectorTypeComboId, 5); },
       [&] { EXPECT_EQ(page.ComboSelection(kDetectorTypeComboId), 2); }},
      {"results panel scroll position", 1, [] { g_IdentResultsTopRow = 0; },
       [] { EXPECT_EQ(g_IdentResultsTopRow, 3); }},
      {"blink phase and timer", 1,
       [] {
         g_IdentBlinkState = 0;
         g_IdentResults.rows[4].blink = 0;
       },
       [&] {
         EXPECT_EQ(g_IdentBlinkState, 1);
         EXPECT_EQ(g_IdentResults.rows[4].blink, 1);
         EXPECT_TRUE(timers.IsRunning(kResultBlinkTimerId));
       }},
      {"picked rows and their height factors", 1,
       [] {
         g_IdentResults.rows[4].selected = 0;
         g_IdentResults.rows[4].displayFactor = 1.0;
       },
       [] {
         EXPECT_EQ(g_IdentResults.rows[4].selected, 1);
         EXPECT_DOUBLE_EQ(g_IdentResults.rows[4].displayFactor, 2.5);
       }},
      {"controls beside a shown list", 1,
       [&] {
         g_IdentResultsShown = 0;
         for (int id : {kClearButtonId, kDeleteButtonId, kHeightSliderId}) page.ShowControl(id, false);
         page.SetControlText(kSettingsGroupId, "Settings");
       },
       [&] {
         for (int id : {kClearButtonId, kDeleteButtonId, kHeightSliderId}) EXPECT_TRUE(page.ControlAt(id).shown) << id;
         EXPECT_TRUE(page.ControlAt(kDeleteButtonId).enabled);
         EXPECT_EQ(page.ControlText(kSettingsGroupId), "");
       }},
      {"controls without a list", 0,
       [&] {
         g_IdentResultsShown = 1;
         for (int id : {kClearButtonId, kDeleteButtonId, kHeightSliderId}) page.ShowControl(id, true);
         page.SetControlText(kSettingsGroupId, "");
       },
       [&] {
         for (int id : {kClearButtonId, kDeleteButtonId, kHeightSliderId}) EXPECT_FALSE(page.ControlAt(id).shown) << id;
         EXPECT_FALSE(page.ControlAt(kClearButtonId).enabled);
         EXPECT_EQ(page.ControlText(kSettingsGroupId), "Settings");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    page.Clear();
    page.SetComboItems(kShieldMaterialComboId, names);
    page.SetComboItems(kAddNuclideComboId, names);
    page.SelectComboItem(kAddNuclideComboId, 4);
    g_DetectorTypeIndex = 2;
    ShowDetectorType();
    g_ShieldMaterialIndex = 3, g_ShieldThickness = 2.5, g_ShieldMaxThickness = 10.0;
    g_IdentResults.count = 12;
    for (int k = 0; k < 12; ++k) g_IdentResults.rows[k] = IdentResults::Row{};
    g_IdentResults.rows[4].selected = 1, g_IdentResults.rows[4].displayFactor = 2.5, g_IdentResults.rows[4].blink = 1;
    g_IdentResultsShown = c.resultsShown;
    g_IdentResultsTopRow = 3;
    g_IdentBlinkState = 1;
    g_ActiveMainTab = kIdentificationTab;
    timers.KillTimer(kResultBlinkTimerId);
    RecordChangeUndo(kUndoIdentification, c.change);
    ExpectQuietRestore(kUndoIdentification);
    c.check();
  }
}

TEST_F(UndoViewRestoreTest, ChartEnergyWindowsComeBack) {
  // The chart's own answers: with no Energy Discrimination dialog open the record alone is kept.
  LoadUpcallTable().energyDialogTexts = &OpenEnergyDialogTexts;
  LoadUpcallTable().restoreThroughEnergyDialog = &RestoreEnergyStepThroughDialog;
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.shown = 1, w.sum_low = 600, w.sum_high = 720, w.norm_low = 100, w.norm_high = 200, w.norm_mode = 2, w.applied = 1;
  RecordChangeUndo(kUndoChartEnergyWindows, [] { g_ChartEnergyWindows = ChartEnergyWindows{}; });
  ExpectQuietRestore(kUndoChartEnergyWindows);
  ExpectInOrder({"RedrawPlot"});
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_high, 720);
  EXPECT_EQ(g_ChartEnergyWindows.norm_mode, 2);
  EXPECT_EQ(g_ChartEnergyWindows.applied, 1);
}

}  // namespace
