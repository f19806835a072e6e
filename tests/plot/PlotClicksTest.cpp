#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "plot/PlotInputFixture.h"
#include "stores/ReadResultStores.h"

namespace {

class PlotClicksTest : public PlotInputFixture {
 protected:
  void Click(double xv) { LeftDrag(ColumnOf(xv), 200, {}); }
  void DoubleClick(double xv) {
    Click(xv);
    OnLButtonDblClk(At(ColumnOf(xv), 200, true));
    OnLButtonUp(At(ColumnOf(xv), 200));
  }
  // Gaussians of height 300 and FWHM 8 channels at the given channels over the fixture's 100 counts,
  // as a high-resolution detector sees them (a low-resolution one expects far wider peaks there).
  static void LoadPeaks(std::initializer_list<double> centres) {
    g_DetectorResolutionMask = 1;
    std::vector<double> counts(1000, 100.0);
    for (double centre : centres) {
      for (int c = 0; c < 1000; ++c) counts[c] += 300 * std::exp(-4 * std::log(2.0) * (c - centre) * (c - centre) / 64);
    }
    PlotFixture::LoadPrimary(counts);
  }
};

TEST_F(PlotClicksTest, ClicksOnTheEnergySearchPageFillEnergyOneThenEnergyTwo) {
  g_ActiveMainTab = 2;
  struct Step {
    double x;
    const char* first;
    const char* second;
    int toggle;
  } steps[] = {{500, "500.00", "NA", 1}, {600, "500.00", "600.00", 0}, {700, "700.00", "NA", 1}};
  for (const Step& s : steps) {
    Click(s.x);
    EXPECT_EQ(g_EnergySearch.energyText[0], s.first) << s.x;
    EXPECT_EQ(g_EnergySearch.energyText[1], s.second) << s.x;
    EXPECT_EQ(g_SearchEnergyToggle, s.toggle) << s.x;
  }
  EXPECT_EQ(CountCalls("RecordUndoStep 15"), 3);
  EXPECT_EQ(CountCalls("RefreshEnergySearchPage"), 3);

  // Energy #1 at 0 and a value in Energy #2: the value moves to Energy #1.
  g_EnergySearch.energyText[0] = "0";
  g_SearchEnergyToggle = 1;
  Click(300);
  EXPECT_EQ(g_EnergySearch.energyText[0], "300.00");
  EXPECT_EQ(g_EnergySearch.energyText[1], "NA");
  EXPECT_EQ(g_SearchEnergyToggle, 1);
}

TEST_F(PlotClicksTest, ALeftClickSelectsTheRoiStrictlyAroundIt) {
  AddRoi(400, 500);
  struct Case {
    double x;
    int highlighted;
  } cases[] = {{450, 1}, {400, 0}, {550, 0}};
  for (const Case& c : cases) {
    Click(c.x);
    EXPECT_EQ(g_HighlightedRoi, c.highlighted) << c.x;
  }
}

TEST_F(PlotClicksTest, AClickOnTheCalibrationPageAddsAUserLineThatADoubleClickTakesBack) {
  g_ActiveMainTab = 3;
  g_UndoDepth = g_UndoTop = 2;
  Click(500);
  ASSERT_EQ(g_FoundPeakCount, 1);
  EXPECT_EQ(g_FoundPeaks[0].kind, kFoundPeakKindUserLine);
  EXPECT_DOUBLE_EQ(g_FoundPeaks[0].position, 500.0);
  EXPECT_EQ(g_FoundPeaks[0].source, -1);
  EXPECT_EQ(timers_.Remaining(kUserLineTimerId), 250);
  EXPECT_EQ(g_UserLinePending, 1);
  EXPECT_TRUE(Called("RecordUndoStep 30"));

  now_ += 100;
  OnLButtonDblClk(At(ColumnOf(500), 200, true));
  EXPECT_EQ(g_FoundPeakCount, 0);
  EXPECT_FALSE(timers_.IsRunning(kUserLineTimerId));
  EXPECT_EQ(g_UserLinePending, 0);
  EXPECT_EQ(g_UndoDepth, 2);  // the step of the line is gone with it
  EXPECT_EQ(g_UndoTop, 2);
  // No peak finder yet: the double-click finds no peak and says so.
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"INFO> Could not find peak!"});
  EXPECT_EQ(g_StatusText, "  Could Not Find Peak:   Try Cntl + Left_Mouse Drag   ");
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

TEST_F(PlotClicksTest, TakingBackALineThatWasNeverAddedLeavesTheListAndTheUndoStackAlone) {
  // A full list takes no user line, and a suppressed undo step records nothing: the double-click
  // must then take back neither a real found peak nor someone else's undo step.
  g_ActiveMainTab = 3;
  g_Busy = 1;
  g_FoundPeakCount = kFoundPeakCapacity;
  for (int i = 0; i < kFoundPeakCapacity; ++i) g_FoundPeaks[i] = FoundPeak{1.0 * i, 10.0, 4, i};
  g_UndoDepth = g_UndoTop = 4;
  Click(500);
  EXPECT_EQ(g_FoundPeakCount, kFoundPeakCapacity);
  OnLButtonDblClk(At(ColumnOf(500), 200, true));
  EXPECT_EQ(g_FoundPeakCount, kFoundPeakCapacity);
  EXPECT_EQ(g_FoundPeaks[kFoundPeakCapacity - 1].kind, 4);
  EXPECT_EQ(g_UndoDepth, 4);
  EXPECT_EQ(g_UndoTop, 4);
  EXPECT_FALSE(Called("DropLastUndoStep"));
  g_Busy = 0;
}

TEST_F(PlotClicksTest, ALateDoubleClickKeepsTheLine) {
  g_ActiveMainTab = 3;
  Click(500);
  now_ += 600;
  OnLButtonDblClk(At(ColumnOf(500), 200, true));
  EXPECT_EQ(g_FoundPeakCount, 1);
}

TEST_F(PlotClicksTest, ADoubleClickOnAPeakMarksAnRoiAroundItUnlessTheTableIsFull) {
  LoadPeaks({500, 800});
  g_FileDevicePath = "KROMEK/CZT/GR1/";
  OnLButtonDblClk(At(ColumnOf(500), 200, true));
  ASSERT_EQ(g_RoiCount, 1);
  EXPECT_LT(g_RoiTable.lowerEnergy[0], 492);
  EXPECT_GT(g_RoiTable.upperEnergy[0], 504);  // a tailed search keeps the right side short
  EXPECT_EQ(g_RoiTable.lowerTail[0], 1);  // a CZT device gets a low-energy tail
  EXPECT_EQ(g_HighlightedRoi, 1);
  EXPECT_EQ(g_CommitFromPeakClick, 0);
  EXPECT_EQ(g_CommitRemovesContained, 0);

  // Inside an ROI a double-click does nothing at all.
  OnLButtonDblClk(At(ColumnOf(500), 200, true));
  EXPECT_EQ(g_RoiCount, 1);
  EXPECT_TRUE(host_->Beeps().empty());

  g_RoiCount = kRoiCapacity;
  for (int k = 1; k < kRoiCapacity; ++k) g_RoiTable.lowerEnergy[k] = g_RoiTable.upperEnergy[k] = 0;
  OnLButtonDblClk(At(ColumnOf(800), 200, true));
  EXPECT_EQ(g_RoiCount, kRoiCapacity);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  for (const std::string& line : host_->Lines()) EXPECT_NE(line, "INFO> Could not find peak!");
}

TEST_F(PlotClicksTest, ADoubleClickOnTheEnergySearchPageLeavesThePeakInEnergyOne) {
  LoadPeaks({320});
  g_ActiveMainTab = 2;
  DoubleClick(317);  // the first click wrote 317 into Energy #1
  EXPECT_NEAR(std::stod(g_EnergySearch.energyText[0]), 320, 0.05);  // the fitted peak of the new ROI
  EXPECT_EQ(g_EnergySearch.energyText[1], "NA");
}

TEST_F(PlotClicksTest, ARightClickOnAPeakLabelInsideAnRoiLinksTheLabel) {
  AddRoi(400, 500);
  g_PrimaryLabelsShown = 1;
  g_PeakLabelCount = 1;
  const int x = ColumnOf(450);
  g_PeakLabelBoxes[0] = platform::Rect{x - kLeft - 10, 20, x - kLeft + 10, 40};
  OnRButtonDown(At(x, kTop + 30, false, true));
  EXPECT_EQ(g_RightClickLabelInRoi, 1);
  EXPECT_EQ(g_RightClickRoi, 1);
  EXPECT_EQ(g_RightClickLabel, 0);
  g_RoiCount = 0;
  OnRButtonDown(At(x, kTop + 30, false, true));
  EXPECT_EQ(g_RightClickLabel, 1);
  EXPECT_EQ(g_RightClickRoi, 0);
  g_PeakLabelCount = 0;
}

}  // namespace
