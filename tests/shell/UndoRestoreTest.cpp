// Undo and redo putting the plot's state back through the plot's own commands: the window, the
// legend and histogram switches and the colours, each with g_Busy at 1 and no new step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Undo.h"
#include "load/HistogramToggle.h"
#include "plot/PlotEngine.h"
#include "plot/PlotFixture.h"
#include "plot/PlotUndoPart.h"
#include "plot/PlotView.h"
#include "shell/KeysAndToggles.h"
#include "shell/UndoCommands.h"

namespace {

class UndoRestoreTest : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    InitPlot();
    SetPlotXRange(0, 1000);
    SetPlotYRange(0, 1000, 0);
    g_AnimationOn = 0;
    RegisterUndoPart(kUndoPartPlot, PlotUndoPart());
    previous_ = SetUndoStepObserver([this](int action) { recorded_.push_back(action); });
  }
  void TearDown() override {
    SetUndoStepObserver(previous_);
    RegisterUndoPart(kUndoPartPlot, UndoPart{});
    PlotFixture::TearDown();
  }

  std::vector<int> recorded_;
  UndoStepObserver previous_;
};

TEST_F(UndoRestoreTest, TheWindowMovesBackAndForth) {
  RecordUndoStep(kUndoPlotWindow);
  ZoomPlotTo(1, 200, 300, 5, 50);
  int busyFrames = 0, frames = 0;
  plotHost_.OnPresent([&](bool) {
    ++frames;
    busyFrames += g_Busy == 1;
  });
  OnUndo();
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 1000);
  EXPECT_DOUBLE_EQ(g_PlotYMax, 1000);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(busyFrames, frames);
  OnRedo();
  EXPECT_DOUBLE_EQ(g_PlotXMin, 200);
  EXPECT_DOUBLE_EQ(g_PlotYMax, 50);
  EXPECT_EQ(g_Busy, 0);
  // Undo and redo save the state they leave, but no restore records a step of its own.
  EXPECT_EQ(recorded_, (std::vector<int>{kUndoPlotWindow, kUndoPlotWindow, kUndoPlotWindow}));
}

TEST_F(UndoRestoreTest, LegendAndHistogramSwitchBack) {
  ControlsScope controls;
  g_ShowLegend = 0;
  g_HistogramMode = 0;
  OnDisplayLegend();
  OnHistogramDisplay();
  ASSERT_EQ(g_ShowLegend, 1);
  ASSERT_EQ(g_HistogramMode, 1);
  OnUndo();
  EXPECT_EQ(g_HistogramMode, 0);
  EXPECT_EQ(g_ShowLegend, 1);
  OnUndo();
  EXPECT_EQ(g_ShowLegend, 0);
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_EQ(g_UndoTop, 2);
  OnRedo();
  OnRedo();
  EXPECT_EQ(g_ShowLegend, 1);
  EXPECT_EQ(g_HistogramMode, 1);
}

// Each colour comes back to the preference it was taken from: eleven distinct colours sent, then
// others, then undone.
TEST_F(UndoRestoreTest, EachColourComesBackToItsOwnPreference) {
  const ColorPref named[] = {kColorPrefBackground,   kColorPrefPlot1,     kColorPrefPlot2,
                             kColorPrefCalibLine,    kColorPrefStrongLine, kColorPrefWeakLine,
                             kColorPrefVeryWeakLine, kColorPrefNoneLine,  kColorPrefLibraryLine,
                             kColorPrefLabel,        kColorPrefSearchLine};
  auto send = [](int base) {
    std::vector<double> cmd{APLOT_SET_COLORS};
    for (int i = 1; i <= 11; ++i) cmd.push_back(double(platform::RGB(base + i, 0, 0)));
    AplotCommand(cmd);
  };
  send(100);
  std::vector<platform::Colour> first;
  for (ColorPref p : named) first.push_back(g_ColorPrefs[p]);
  send(200);
  ASSERT_EQ(g_UndoDepth, 2);
  OnUndo();
  for (size_t i = 0; i < std::size(named); ++i) EXPECT_EQ(g_ColorPrefs[named[i]], first[i]) << "preference " << named[i];
  EXPECT_EQ(g_UndoDepth, 1);
  OnRedo();
  EXPECT_EQ(g_ColorPrefs[kColorPrefSearchLine], platform::RGB(211, 0, 0));
  EXPECT_EQ(g_ColorPrefs[kColorPrefLabel], platform::RGB(210, 0, 0));
}

TEST_F(UndoRestoreTest, PresentationModeShowsItsNotice) {
  g_PresentationMode = 1;
  RecordUndoStep(kUndoColours);
  g_PresentationMode = 0;
  OnUndo();
  EXPECT_EQ(g_PresentationMode, 1);
  EXPECT_EQ(g_StatusText, "  Presentation Mode Turned On");
}

}  // namespace
