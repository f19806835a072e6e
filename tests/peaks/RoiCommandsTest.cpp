#include "peaks/RoiCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/Stores.h"
#include "peaks/PeakFinderPage.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

class RoiCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    DefaultControls().Clear();
    PeaksUpcallTable().redrawPlot = [this] { ++redraws_; };
    FinderPageControls().SetControlText(finder_page::kTimeEdit, " 0.100  Sec");
    g_PrimaryLabelsShown = 1;
  }
  void TearDown() override {
    ResetAllStores();
  }
  static void TwoRoisAndLabels() {
    g_RoiCount = 2;
    g_RoiTable.background[0] = 99;
    g_RoiTable.gaussians[0] = 2;
    g_RoiTable.lowerTail[1] = 1;
    g_RoiTable.background[kRoiCapacity] = 104;
    g_PeakLabelCount = 2;
    g_PeakLabels[0] = PeakLabel{10.0, "A", 11, {3, 4}};
    g_PeakLabels[1] = PeakLabel{20.0, "B", 21, {5, 6}};
  }
  std::vector<int> Steps() const {
    std::vector<int> kinds;
    for (int k = 1; k <= g_UndoDepth; ++k) kinds.push_back(g_UndoKinds[k]);
    return kinds;
  }

  ScriptedHostGuard host_;
  UpcallLog log_;
  int redraws_ = 0;
};

TEST_F(RoiCommandsTest, ClearingAsksOnceAndNoKeepsTheLabels) {
  TwoRoisAndLabels();
  g_PeakLabelsShown = 1;
  host_->QueueAnswer(platform::IDNO, "Erase all peak labels too?");
  OnClearAllRois();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Erase ROI");
  EXPECT_EQ(host_->Boxes()[0].style, unsigned(platform::MB_YESNO | platform::MB_DEFBUTTON2));
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_PeakLabelCount, 2);
  EXPECT_EQ(g_PeakLabels[1].text, "B");
  EXPECT_EQ(g_PeakLabelsShown, 1);
  EXPECT_EQ(g_ClearRoisKeepLabels, 0);
  EXPECT_EQ(Steps(), std::vector<int>{kUndoRoisAndLabels});
  EXPECT_EQ(redraws_, 1);
  EXPECT_EQ(FinderPageControls().ControlText(finder_page::kTimeEdit), "") << "the peak-finder page's time goes";
}

TEST_F(RoiCommandsTest, ClearingWithYesErasesLabelsAndTurnsTheirDisplayOff) {
  TwoRoisAndLabels();
  g_PeakLabelsShown = 1;
  host_->QueueAnswer(platform::IDYES);
  OnClearAllRois();
  EXPECT_EQ(g_PeakLabelCount, 0);
  EXPECT_TRUE(g_PeakLabels[0].text.empty());
  EXPECT_EQ(g_PeakLabels[0].position, 0);
  EXPECT_EQ(g_PeakLabels[0].layout[1], 0);
  EXPECT_EQ(g_PeakLabelsShown, 0);
  EXPECT_FALSE(DefaultControls().ControlAt(1267).shown);
  EXPECT_FALSE(DefaultControls().CommandAt(32870).enabled);
}

TEST_F(RoiCommandsTest, ClearingWithoutAQuestion) {
  struct Case {
    const char* name;
    int rois, labelsShownSetting, keepFlag, labelsLeft;
  } cases[] = {
      {"only labels: erased without asking", 0, 1, 0, 0},
      {"label setting off: kept without asking", 2, 0, 0, 2},
      {"the loader keeps them", 2, 1, 1, 2},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    TwoRoisAndLabels();
    g_RoiCount = c.rois;
    g_PrimaryLabelsShown = c.labelsShownSetting;
    g_ClearRoisKeepLabels = c.keepFlag;
    OnClearAllRois();
    EXPECT_EQ(g_PeakLabelCount, c.labelsLeft) << c.name;
    EXPECT_EQ(g_ClearRoisKeepLabels, 0) << c.name;
  }
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(RoiCommandsTest, ClearedSlotsGetDefaultsAndTheScratchSlotKeepsItsOwn) {
  TwoRoisAndLabels();
  g_ClearRoisKeepLabels = 1;
  OnClearAllRois();
  for (int slot : {0, 1, kRoiCapacity - 1}) {
    EXPECT_EQ(g_RoiTable.background[slot], 2);
    EXPECT_EQ(g_RoiTable.gaussians[slot], 1);
    EXPECT_EQ(g_RoiTable.lowerTail[slot], 0);
    EXPECT_EQ(g_RoiTable.iterations[slot], -1);
  }
  EXPECT_EQ(g_RoiTable.background[kRoiCapacity], 104);
}

TEST_F(RoiCommandsTest, ClearingWithIdentificationResultsRecordsTheirStepAndClearsThePanel) {
  g_IdentResults.count = 3;
  g_IdentResultsShown = 1;
  g_FinderPageResultShown = 1;
  OnClearAllRois();
  EXPECT_EQ(Steps(), std::vector<int>{kUndoIdentification}) << "nothing else to clear: no step 27";
  EXPECT_EQ(log_.Calls(), (std::vector<std::string>{"RecordUndoStep 55", "DrawResultsPanel -1"}));
  EXPECT_EQ(g_IdentResultsShown, 0);
  EXPECT_EQ(g_FinderPageResultShown, 0);
}

TEST_F(RoiCommandsTest, BusyRecordsNothing) {
  TwoRoisAndLabels();
  g_Busy = 1;
  g_ClearRoisKeepLabels = 1;
  OnClearAllRois();
  OnClearAllLabels();
  EXPECT_TRUE(Steps().empty());
  g_Busy = 0;
}

TEST_F(RoiCommandsTest, ClearAllLabelsKeepsTheDisplayState) {
  TwoRoisAndLabels();
  g_PeakLabelsShown = 1;
  OnClearAllLabels();
  EXPECT_EQ(g_PeakLabelCount, 0);
  EXPECT_EQ(g_PeakLabels[0].layout[0], 0);
  EXPECT_EQ(g_PeakLabelsShown, 1);
  EXPECT_EQ(g_RoiCount, 2);
  OnClearAllLabels();  // records even without labels
  EXPECT_EQ(Steps(), (std::vector<int>{kUndoRoisAndLabels, kUndoRoisAndLabels}));
}

TEST_F(RoiCommandsTest, TogglePeakFitRecordsOnlyWhenSwitchingOff) {
  g_ShowPeakFit = 1;
  OnTogglePeakFit();
  EXPECT_EQ(g_ShowPeakFit, 0);
  EXPECT_FALSE(DefaultControls().CommandAt(32832).checked);
  EXPECT_EQ(redraws_, 0) << "no ROI highlighted";
  g_HighlightedRoi = 1;
  OnTogglePeakFit();
  EXPECT_EQ(g_ShowPeakFit, 1);
  EXPECT_TRUE(DefaultControls().CommandAt(32832).checked);
  EXPECT_EQ(redraws_, 1);
  EXPECT_EQ(Steps(), std::vector<int>{kUndoRoisAndLabels});
}

}  // namespace
