// The peak-label window's logic reaches the plot through the shell's up-calls: its command (the
// plot's right click calls it directly) opens it at the fitted peak, and OK on the calibration page turns the found peak inside the ROI into a user line
// at the fitted centroid, recorded as undo step 35 for that entry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Undo.h"
#include "peaks/PeakLabelSettings.h"
#include "peaks/PeaksUpcalls.h"
#include "plot/PlotFixture.h"
#include "plot/PlotMouse.h"
#include "shell/Upcalls.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"

namespace {

class PeakLabelWindowWiring : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    InitPlot();
    InstallUpcalls();
    PeaksUpcallTable().showLabelWindow = [this] { ++shown_; };
    std::vector<double> counts(1000);
    for (int c = 0; c < 1000; ++c) counts[c] = 100 + 300 * std::exp(-0.5 * std::pow((c - 500.0) / (8 / 2.3548), 2));
    LoadPrimary(counts);
    for (int c = 0; c < 1000; ++c) g_PlotPrimaryValues[c] = counts[c];
    g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = 480;
    g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = 520;
    g_RoiTable.gaussians[0] = 1, g_RoiTable.background[0] = 2, g_RoiTable.iterations[0] = -1;
    g_RoiCount = 1;
    g_HighlightedRoi = 1;
    g_ShowPeakFit = 1;
    g_PrimaryLabelsShown = 1;
  }
  void TearDown() override {
    SetUndoStepObserver(nullptr);
    RemoveUpcalls();
    PlotFixture::TearDown();
  }
  int shown_ = 0;
};

TEST_F(PeakLabelWindowWiring, TheLabelCommandOpensTheWindowAtTheFittedPeak) {
  OnLabelHighlightedPeak();
  EXPECT_EQ(shown_, 1);
  EXPECT_NEAR(g_PickedCentroid, 500, 0.5);
}

TEST_F(PeakLabelWindowWiring, OkOnTheCalibrationPageMakesTheFoundPeakAUserLine) {
  g_FoundPeaks[0] = FoundPeak{497, 50, 4, 3, -1, -1, 0};
  g_FoundPeakCount = 1;
  g_LineMarkerCount = 1;
  g_LineMarkerPositions[0] = 497;
  g_LineMarkerKinds[0] = 4;
  g_LineMarkerSources[0] = 0;
  g_ActiveMainTab = 3;
  std::vector<std::pair<int, int>> steps;  // action, edited entry
  SetUndoStepObserver([&steps](int action) { steps.push_back({action, g_UndoEditedPeak}); });
  OnLabelHighlightedPeak();
  OnLabelWindowOk("Cs-137");
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{kUndoRoisAndLabels, 0}, {kUndoFoundPeakEdit, 0}}));
  EXPECT_NEAR(g_FoundPeaks[0].position, 500, 0.5);
  EXPECT_EQ(g_FoundPeaks[0].kind, 5);
  ASSERT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "Cs-137");
}

}  // namespace
