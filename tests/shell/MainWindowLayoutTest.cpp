#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HotKeys.h"
#include "app/MainTemplateSample.h"
#include "app/MainWindowControls.h"
#include "shell/MainWindowLayout.h"
#include "shell/ShellUpcalls.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "support/EndProcessRecorder.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

class RecordingFrame : public MainWindowFrame {
 public:
  void ApplyLayout(const MainLayout& layout) override { applied.push_back(layout); }
  std::vector<MainLayout> applied;
};

class MainWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_SigmaStripShown = 0;
    g_SpectrumLoaded = 0;
    g_StatusTextShown = 0;
    ShellUpcallTable().mainWindowFrame = &frame_;
    SetupMainWindowLayout(SampleMainTemplate());
    log_.Clear();
  }
  void TearDown() override { ShellUpcallTable().mainWindowFrame = nullptr; }

  ScriptedHostGuard host_;
  RecordingPlotHost plot_;
  PlotHostScope plotScope_{plot_};
  ControlsScope controls_;
  RecordingFrame frame_;
  UpcallLog log_;
};

}  // namespace

TEST_F(MainWindowLayoutTest, SetupHandsThePlotItsBoxAndTheInitialWindow) {
  EXPECT_EQ(g_PlotBoxLeft, 241);
  EXPECT_EQ(g_PlotBoxTop, 46);
  EXPECT_EQ(g_PlotBoxRight, 866);
  EXPECT_EQ(g_PlotBoxBottom, 373);
  EXPECT_EQ(g_AplotState.boxLeft, 241);
  EXPECT_EQ(g_AplotState.boxBottom, 373);
  EXPECT_EQ(g_PlotXMin, 0);
  EXPECT_EQ(g_PlotXMax, 3000);
  EXPECT_EQ(g_PlotYMin, 0);
  EXPECT_EQ(g_PlotYMax, 1000);
  EXPECT_EQ(g_PlotLogY, 1);
  EXPECT_EQ(g_WindowLayout.leftColumnRight, 197);
  EXPECT_EQ(g_WindowLayout.xScrollBarTop, 32);
  ASSERT_EQ(frame_.applied.size(), 1u);
  EXPECT_FALSE(frame_.applied[0].strip);
}

TEST_F(MainWindowLayoutTest, ResizingFollowsTheClientAndMinimisingKeepsTheLayout) {
  OnMainWindowSize(false, 1000, 700);
  EXPECT_EQ(g_PlotBoxRight, 866 + 100);
  EXPECT_EQ(g_PlotBoxBottom, 373 + 60);
  EXPECT_EQ(g_WindowLayout.clientWidth, 1000);
  EXPECT_EQ(frame_.applied.back().tabs.top, 475 + 60);
  EXPECT_EQ(g_HotKeysRegistered, 1);

  log_.Clear();
  const size_t layouts = frame_.applied.size();
  OnMainWindowSize(true, 0, 0);
  EXPECT_EQ(g_HotKeysRegistered, 0);
  EXPECT_EQ(frame_.applied.size(), layouts);  // nothing moves while minimised
  EXPECT_EQ(g_PlotBoxRight, 966);

  log_.Clear();
  OnMainWindowSize(false, 1000, 700);  // restored
  EXPECT_EQ(g_HotKeysRegistered, 1);
  EXPECT_EQ(g_PlotBoxRight, 966);
  EXPECT_EQ(g_PlotBoxBottom, 433);

  OnMainWindowSize(false, 900, 640);  // back to the set-up size
  EXPECT_EQ(g_PlotBoxRight, 866);
  EXPECT_EQ(g_PlotBoxBottom, 373);
}

TEST_F(MainWindowLayoutTest, AStatusLineOnThePlotSurvivesTheResize) {
  ShowPlotStatusText("  Reading Files ...   ");
  OnMainWindowSize(false, 950, 650);
  EXPECT_EQ(g_StatusTextShown, 1);
  EXPECT_EQ(g_StatusText, "  Reading Files ...   ");
}

TEST_F(MainWindowLayoutTest, RecalcPlotLayoutSwitchesTheStripAndItsSpin) {
  g_SigmaStripShown = 1;
  RecalcPlotLayout();
  ASSERT_TRUE(frame_.applied.back().strip);
  EXPECT_EQ(g_PlotBoxBottom - g_PlotBoxTop, (373 - 46) * 80 / 100);
  g_SigmaStripShown = 0;
  RecalcPlotLayout();
  EXPECT_FALSE(frame_.applied.back().strip);
  EXPECT_EQ(g_PlotBoxBottom, 373);
}

TEST_F(MainWindowLayoutTest, ATooSmallScreenAsksAndCancelEndsTheProgram) {
  EndProcessRecorder end;
  EXPECT_TRUE(ConfirmScreenSize({1280, 1024}, 900, 640));  // large enough: no question
  host_->QueueAnswer(platform::IDOK, "Vantorel Works Best at a Higher Screen Resolution!");
  EXPECT_TRUE(ConfirmScreenSize({800, 600}, 900, 640));
  host_->QueueAnswer(platform::IDCANCEL, "Vantorel Works Best at a Higher Screen Resolution!");
  EXPECT_FALSE(ConfirmScreenSize({800, 600}, 900, 640));
  ASSERT_EQ(host_->Boxes().size(), 2u);
  EXPECT_EQ(host_->Boxes()[1].caption, "Warning");
  EXPECT_EQ(host_->Boxes()[1].style, platform::MB_OKCANCEL);
  EXPECT_EQ(end.ExitCodes(), std::vector<int>{0});
}

TEST_F(MainWindowLayoutTest, TheStartStateShowsAnEmptySpectrumAndDisablesTheSpectrumControls) {
  g_PrimaryCounts[10] = 5;
  ShowInitialSpectrum();
  SetStartControlStates();
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(g_PrimaryChannelCount, 1005);
  EXPECT_EQ(g_PrimaryCounts[10], 0);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], 3.0);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm], 0.0);
  EXPECT_EQ(g_PlotPrimaryLoaded, 1);
  EXPECT_EQ(controls_->ControlAt(kRecordBoxId).text, "0  of  0");
  for (int id : {1007, 1006, 1003, 1009, 1090, 1091, 1015, 1038, 1004, 1039, 1040, 1010, 1011, 1001, 1092,
                 1014, 1013}) {
    EXPECT_FALSE(controls_->ControlAt(id).enabled) << id;
  }
  for (int id : {1051, 1037, 1345, 1049, 1209, 1210, 1211, 1212, 1025, 1255, 1267}) {
    EXPECT_FALSE(controls_->ControlAt(id).shown) << id;
  }
  EXPECT_TRUE(controls_->ControlAt(1048).shown);
}
