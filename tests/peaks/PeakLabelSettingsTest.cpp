/*
 * Drives the peak-label window's logic without a real window: tests write the global stores, call
 * the logic and read back stores, message boxes, output lines and beeps. The first fixture covers
 * stepping, the displayed settings and label edits within one ROI. The second adds plot geometry
 * and a synthetic peak, and replaces the up-calls with recorders, so that opening, placing,
 * refitting and closing can be checked by the order of calls. Because the stores are shared by the
 * whole process, both fixtures reset them before and after each test.
 */
#include "peaks/PeakLabelSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ModelessWindow.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/AppStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "support/SyntheticSpectrum.h"

namespace {

class PeakLabelSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    DefaultControls().Clear();
    // One ROI spans channels 480 to 520. Centroids in the tests below are chosen against these
    // bounds.
    g_RoiTable.lowerChannel[0] = 480, g_RoiTable.upperChannel[0] = 520;
    g_RoiTable.gaussians[0] = 1, g_RoiTable.background[0] = 2;
    g_RoiCount = 1;
    g_LinkedLabel = -1;
    g_PrimaryLabelsShown = 1;
  }
  void TearDown() override { ResetAllStores(); }
  static void Label(int k, double position, const std::string& text) {
    // Overwrites slot k, but the count only grows, to k + 1. A test that needs fewer labels must
    // lower g_PeakLabelCount itself.
    g_PeakLabels[k] = PeakLabel{position, text, 0, {}};
    g_PeakLabelCount = std::max(g_PeakLabelCount, k + 1);
  }

  ScriptedHostGuard host_;
};

TEST_F(PeakLabelSettingsTest, SteppingTables) {
  // The count stops at both ends: stepping down from 0 stays at 0 and stepping up from 2 stays at
  // 2.
  const int gaussians[][3] = {{0, 0, 1}, {1, 0, 2}, {2, 1, 2}};  // value, fewer, more
  for (const auto& g : gaussians) {
    EXPECT_EQ(FewerGaussians(g[0]), g[1]) << g[0];
    EXPECT_EQ(MoreGaussians(g[0]), g[2]) << g[0];
  }
  // Each family is a line, not a ring. It runs 0, 1, 2, 3, 4 and then -1, where next stops;
  // previous from -1 returns to 4 and previous from 0 stays. The step family does the same with
  // 100 to 104 and then 99.
  const int backgrounds[][3] = {{-1, 4, -1},   {0, 0, 1},    {1, 0, 2},     {2, 1, 3},    {3, 2, 4},
                                {4, 3, -1},    {99, 104, 99}, {100, 100, 101}, {101, 100, 102}, {102, 101, 103},
                                {103, 102, 104}, {104, 103, 99}};  // code, previous, next
  for (const auto& b : backgrounds) {
    EXPECT_EQ(PreviousBackground(b[0]), b[1]) << b[0];
    EXPECT_EQ(NextBackground(b[0]), b[2]) << b[0];
  }
  // Toggling the step moves a code by 100 and keeps its place in the family, so 102 and 2 swap and
  // -1 becomes 99.
  EXPECT_EQ(ToggledStep(102), 2);
  EXPECT_EQ(ToggledStep(2), 102);
  EXPECT_EQ(ToggledStep(-1), 99);
}

TEST_F(PeakLabelSettingsTest, WhatTheControlsShow) {
  struct Case {
    int gaussians, code, tail;
    const char* g;
    const char* background;
    bool tailEnabled, tailChecked, stepEnabled, stepChecked;
  } cases[] = {
      {1, 102, 1, "1", "Linear", true, true, true, true},
      {2, 100, 0, "Auto", "None", true, false, false, false},  // None + Step is never shown as a step
      {0, 104, 1, "0", "Linear", false, false, false, false},  // the tail box is off, the tail kept
      {1, -1, 0, "1", "Auto", true, false, true, false},
  };
  for (const Case& c : cases) {
    // The stored tail is set apart from the expected check mark, because with 0 gaussians a stored
    // tail of 1 must still be shown unchecked.
    g_RoiTable.gaussians[0] = c.gaussians, g_RoiTable.background[0] = c.code, g_RoiTable.lowerTail[0] = c.tail;
    const RoiSettingsView v = ViewOfRoiSettings(0);
    EXPECT_EQ(v.gaussians, c.g) << c.code;
    EXPECT_EQ(v.background, c.background) << c.code;
    EXPECT_EQ(v.tailEnabled, c.tailEnabled) << c.code;
    EXPECT_EQ(v.tailChecked, c.tailChecked) << c.code;
    // The background control has no column of its own in the table: it is enabled exactly when the
    // ROI has at least one gaussian.
    EXPECT_EQ(v.backgroundEnabled, c.gaussians != 0) << c.code;
    EXPECT_EQ(v.stepEnabled, c.stepEnabled) << c.code;
    EXPECT_EQ(v.stepChecked, c.stepChecked) << c.code;
  }
}

TEST_F(PeakLabelSettingsTest, LabelChoicesAreDistinctAndSorted) {
  Label(0, 10, "K-40");
  Label(1, 20, "Cs-137");
  Label(2, 30, "K-40");
  // Three labels give two names, since the repeated K-40 is merged. The leading "(none)" is also
  // one of the texts that delete a label when applied.
  EXPECT_EQ(LabelChoices(), (std::vector<std::string>{"(none)", "Cs-137", "K-40"}));
}

TEST_F(PeakLabelSettingsTest, OkDeletesRenamesOrAddsTheLabel) {
  Label(0, 500, "Old");
  Label(1, 600, "Next");
  g_LinkedLabel = 0;
  // With a linked label, ApplyLabelText renames that label whatever the picked centroid is.
  // Surrounding blanks are trimmed before the text is stored and remembered.
  ApplyLabelText("  New ", 1);
  EXPECT_EQ(g_PeakLabels[0].text, "New");
  EXPECT_EQ(g_LastLabelText, "New");

  // Each of these texts deletes the linked label instead of renaming it.
  for (const char* none : {"Label", "(none)", ""}) {
    g_PeakLabelCount = 0;
    Label(0, 500, "Old");
    Label(1, 600, "Next");
    g_LinkedLabel = 0;
    ApplyLabelText(none, 1);
    ASSERT_EQ(g_PeakLabelCount, 1) << none;
    // Deleting closes the gap: "Next" moves from slot 1 to slot 0, the freed slot is blanked, and
    // the remembered text goes back to "Label".
    EXPECT_EQ(g_PeakLabels[0].text, "Next") << none;
    EXPECT_TRUE(g_PeakLabels[1].text.empty()) << none;
    EXPECT_EQ(g_LastLabelText, "Label");
  }

  // Unlinked: a label within 2 channels takes the text; otherwise a new label inside the ROI.
  g_LinkedLabel = -1;
  // This gives 501.9, which is 1.9 channels from the label at 500 and so just within reach. That
  // label takes the new text and also moves to the centroid, while the count stays at 1.
  g_PickedCentroid = 601.9 - 100;
  Label(0, 500, "Old");
  g_PeakLabelCount = 1;
  ApplyLabelText("Near", 1);
  EXPECT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "Near");
  EXPECT_DOUBLE_EQ(g_PeakLabels[0].position, 501.9);
  // 510 is 8.1 channels from the label now at 501.9, too far to reuse it, and lies inside 480 to
  // 520, so a second label is appended.
  g_PickedCentroid = 510;
  ApplyLabelText("Added", 1);
  ASSERT_EQ(g_PeakLabelCount, 2);
  EXPECT_EQ(g_PeakLabels[1].text, "Added");
  g_PickedCentroid = 530;  // outside the ROI: silently nothing
  ApplyLabelText("Outside", 1);
  EXPECT_EQ(g_PeakLabelCount, 2);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(PeakLabelSettingsTest, FiveHundredLabelsAreTheLimit) {
  // Fills every slot, starting at channel 1000, so no label is near the centroid at 500 and the
  // call has to try adding one. The full table must then stay unchanged and one warning box
  // appear.
  for (int k = 0; k < kPeakLabelCapacity; ++k) Label(k, 1000 + 10 * k, "L");
  g_PickedCentroid = 500;
  ApplyLabelText("One more", 1);
  EXPECT_EQ(g_PeakLabelCount, kPeakLabelCapacity);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of PeakLabels may not exceed 500!");
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Warning");
}

TEST_F(PeakLabelSettingsTest, ANewLabelTurnsHiddenLabelsOn) {
  g_PrimaryLabelsShown = 0;
  g_PeakLabelsShown = 1;
  // No label exists and 500 is inside the ROI, so this takes the adding path. Besides storing the
  // label it must switch the primary labels on, tell the user once and check the menu command.
  g_PickedCentroid = 500;
  ApplyLabelText("Cs-137", 1);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Peak Label Change");
  EXPECT_EQ(g_PrimaryLabelsShown, 1);
  EXPECT_TRUE(DefaultControls().CommandAt(32870).checked);
}

}  // namespace

namespace {

// The window the logic closes, and the up-calls it makes, as one test sees them.  Like the
// window, it lets go of its handle as it is destroyed.
class FakeWindow : public ModelessWindow {
 public:
  void Destroy() override {
    ++destroyed;
    // The handle is cleared only if it still points at this window, so destroying one window
    // cannot drop another's handle.
    if (PeaksUpcallTable().peakLabelWindow == this) PeaksUpcallTable().peakLabelWindow = nullptr;
  }
  int destroyed = 0;
};

class LabelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    DefaultControls().Clear();
    // Offset 0 and slope 1 make energy equal to channel, so the same numbers serve as both in the
    // tests.
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    g_DisplaySlot = 1;
    g_RecordLiveTimes[1] = 100.0;
    // The plot box is 600 by 400 pixels. With the linear ranges of 0 to 1000 below, one channel is
    // 0.6 pixels wide and one count 0.4 pixels high, measured up from 420.
    g_PlotBoxLeft = 50, g_PlotBoxRight = 650, g_PlotBoxTop = 20, g_PlotBoxBottom = 420;
    g_PlotXMin = 0, g_PlotXMax = 1000, g_PlotYMin = 0, g_PlotYMax = 1000, g_PlotLogY = 0;
    g_ShowPeakFit = 1;
    g_PrimaryLabelsShown = 1;
    PeaksUpcalls& up = PeaksUpcallTable();
    up.showLabelWindow = [this] { calls.push_back("show"); };
    // The flag is read while the up-call runs, so the log shows its value at that moment; a check
    // after the call would see it already cleared. The relink recorder reads g_Busy for the same
    // reason.
    up.redrawPlot = [this] { calls.push_back(g_RedrawFromLabelDialog == 1 ? "redraw from window" : "redraw"); };
    up.layoutPeakLabels = [this] { calls.push_back("layout"); };
    up.relinkLabelsToFit = [this] { calls.push_back(g_Busy == 1 ? "relink quietly" : "relink"); };
    up.alignLinesToFit = [this] { calls.push_back("align"); };
    up.drawPlotWithRoiInfo = [this] { calls.push_back("draw"); };
  }
  void TearDown() override {
    ResetAllStores();
  }
  // A gaussian of height 300 and FWHM 8 at channel 500 on a background of 100, in ROI 1.
  void PeakInRoi() {
    synth::SpectrumModel m;
    m.channels = 1024;
    m.constant = 100;
    // The model takes an area, and a gaussian's area is about 1.0645 times height times FWHM. 300
    // * 8 * 1.0645 = 2554.8 therefore gives a peak 300 counts high.
    m.peaks.push_back({500, 300 * 8 * 1.0645, 8, 0});
    const std::vector<double> counts = synth::NoiseFree(m);
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PlotPrimaryValues[c] = counts[c];
    g_RoiTable.lowerChannel[0] = 480, g_RoiTable.upperChannel[0] = 520;
    g_RoiTable.lowerEnergy[0] = 480, g_RoiTable.upperEnergy[0] = 520;
    g_RoiTable.gaussians[0] = 1, g_RoiTable.background[0] = 2, g_RoiTable.iterations[0] = -1;
    g_RoiCount = 1;
    // The highlighted ROI counts from 1, so 1 means row 0 of the ROI table.
    g_HighlightedRoi = 1;
  }

  ScriptedHostGuard host_;
  std::vector<std::string> calls;
};

TEST_F(LabelWindowTest, NothingToLabelOrNotVisibleOnlyBeeps) {
  OnLabelHighlightedPeak();
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"INFO> No Peak/Label Selected!"});
  PeakInRoi();
  g_PlotXMin = 600;  // the ROI lies left of the window
  OnLabelHighlightedPeak();
  EXPECT_EQ(host_->Lines().back(), "INFO> Selected peak is not visable!");
  // Each refused call beeps once and writes one line, and neither opens the window.
  EXPECT_EQ(host_->Beeps().size(), 2u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LabelWindowTest, ARightClickedLabelIsEditedAlone) {
  g_PeakLabels[0] = PeakLabel{300, "", 0, {}};
  g_PeakLabelCount = 1;
  g_PeakLabelBoxes[0] = platform::Rect{100, 40, 140, 60};
  // The clicked label counts from 1 while g_LinkedLabel counts from 0, so 1 here becomes link 0
  // below.
  g_RightClickLabel = 1;
  g_LastLabelText = "Ba-133";
  g_HighlightedMarker = 3;
  OnLabelHighlightedPeak();
  // Label boxes are measured from the plot box's corner, so its left and top are added, giving 155
  // and 60.
  EXPECT_EQ(g_LabelDialogX, 50 + 100 + 5);
  EXPECT_EQ(g_LabelDialogY, 20 + 40);
  EXPECT_EQ(g_LabelEditIndex, 1);
  EXPECT_EQ(g_LinkedLabel, 0);
  EXPECT_EQ(g_LabelDialogText, "Ba-133") << "an empty label offers the last text";
  EXPECT_EQ(g_LabelFitControlsLocked, 1);
  EXPECT_EQ(g_HighlightedMarker, -1) << "the plot's selected calibration line is dropped";
  EXPECT_EQ(calls, (std::vector<std::string>{"show"}));
}

TEST_F(LabelWindowTest, ARoiOpensBesideItsPeakWithASuggestedName) {
  PeakInRoi();
  g_ShownCalibLines.count = 1;
  g_ShownCalibLines.lines[0] = {520, "Edge", ""};  // on the bound: not inside
  g_NuclideMarkerPlotList.count = 2;
  g_NuclideMarkerPlotList.markers[0] = {490, "Far", ""};
  // The nearest name inside the ROI wins across all the lists: 502 is 2 channels from the peak,
  // 497 is 3 and 490 is 10.
  g_NuclideMarkerPlotList.markers[1] = {502, "Near", ""};
  g_OverlayLines.count = 1;
  g_OverlayLines.lines[0] = {497, 1, 0, "Farther", ""};
  OnLabelHighlightedPeak();
  EXPECT_NEAR(g_PickedCentroid, 500, 0.5);
  EXPECT_EQ(g_LabelDialogText, "Near");
  // The window goes just right of the ROI's upper bound, not of the centroid: 50 + 312 + 6 = 368.
  EXPECT_EQ(g_LabelDialogX, 50 + 520 * 600 / 1000 + 6);
  const double top = 100 + 300;  // the peak's largest count
  EXPECT_NEAR(g_LabelDialogY, 420 - top * 400 / 1000, 1);
  EXPECT_EQ(g_LabelEditIndex, 0);
  EXPECT_EQ(g_LabelFitControlsLocked, 0);

  // Only the calibration line on the bound at 520 remains, and it does not count as inside, so the
  // last text is offered instead of "Edge". With the fit hidden, the fit controls are locked.
  g_NuclideMarkerPlotList.count = g_OverlayLines.count = 0;
  g_ShowPeakFit = 0;
  g_LastLabelText = "Label";
  OnLabelHighlightedPeak();
  EXPECT_EQ(g_LabelDialogText, "Label");
  EXPECT_EQ(g_LabelFitControlsLocked, 1);
}

TEST_F(LabelWindowTest, TheWindowRowReadsOnlyChannelsOfTheSpectrum) {
  PeakInRoi();
  g_PrimaryChannelCount = 1000;
  g_PlotPrimaryValues[1050] = 900;  // left over past the spectrum's end
  // The ROI now runs past both ends of the 1000-channel spectrum, so the search for its top must
  // be clipped. Reading channel 1050 would put the row at 420 - 360 = 60 instead of 260.
  g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = -40;
  g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = 1100;
  g_PlotXMax = 2000;
  OnLabelHighlightedPeak();
  EXPECT_NEAR(g_LabelDialogY, 420 - 400 * 400 / 1000, 1) << "the peak's top, not the stale count";
}

TEST_F(LabelWindowTest, PlacementKeepsTheWindowOverThePlot) {
  struct Case {
    int x, y;
    bool labelEdit;
    int wantX, wantY;
  } cases[] = {
      {300, 200, false, 300, 200},
      {0, 0, false, 58, 20 + 50},               // left + 8, top + h/2
      {900, 900, false, 650 + 5 - 200, 420 - 66},  // right + 5 - w, bottom - (int)(h/1.5)
      {900, 900, true, 455, 900},               // a label keeps its row
  };
  for (const Case& c : cases) {
    // For a 200 by 100 window, x and y are limited separately. Asking for 900, 900 gives 455 and
    // 354, but when a label is edited only x is limited.
    const WindowPoint p = PlaceLabelWindow(c.x, c.y, 200, 100, c.labelEdit);
    EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
  }
}

TEST_F(LabelWindowTest, SettingButtonsChangeTheRoiAndRefit) {
  PeakInRoi();
  g_RoiTable.background[0] = 102;
  ChangeRoiSetting(RoiSettingButton::PreviousBackground);
  EXPECT_EQ(g_RoiTable.background[0], 101);
  ChangeRoiSetting(RoiSettingButton::PreviousBackground);
  EXPECT_EQ(g_RoiTable.background[0], 100);
  const RoiSettingsView v = ViewOfRoiSettings(0);
  EXPECT_FALSE(v.stepEnabled);
  EXPECT_FALSE(v.stepChecked);
  // The second press finds the count already at its limit of 2.
  ChangeRoiSetting(RoiSettingButton::MoreGaussians);
  ChangeRoiSetting(RoiSettingButton::MoreGaussians);
  EXPECT_EQ(g_RoiTable.gaussians[0], 2);
  ChangeRoiSetting(RoiSettingButton::Tail);
  EXPECT_EQ(g_RoiTable.lowerTail[0], 1);
  EXPECT_EQ(g_PickedPeakIndex, -1);
  EXPECT_EQ(g_LabelDialogText, "Label");
  // Five presses give five redraws, so even the press that changed nothing redraws. The flag is
  // set during each one and back to 0 afterwards.
  EXPECT_EQ(calls, std::vector<std::string>(5, "redraw from window"));
  EXPECT_EQ(g_RedrawFromLabelDialog, 0);
}

TEST_F(LabelWindowTest, OkAppliesTheTextAndClosesTheWindow) {
  PeakInRoi();
  FakeWindow window;
  PeaksUpcallTable().peakLabelWindow = &window;
  g_LabelDialogOpen = 1;
  // Opening first matters: it picks the centroid near 500 at which OK later places the new label.
  // The log is then cleared to drop the "show" entry.
  OnLabelHighlightedPeak();
  calls.clear();
  OnLabelWindowOk("Cs-137");
  ASSERT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "Cs-137");
  EXPECT_NEAR(g_PeakLabels[0].position, 500, 0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"layout", "draw"})) << "one peak: no relink; not the calibration page";
  EXPECT_EQ(window.destroyed, 1);
  EXPECT_EQ(PeaksUpcallTable().peakLabelWindow, nullptr);
  EXPECT_EQ(g_LabelDialogOpen, 0);

  // Two fitted peaks relink their labels without a second undo step; the calibration page aligns.
  g_RoiFitResult.peakCount = 2;
  g_ActiveMainTab = 3;
  g_LinkedLabel = 0;
  calls.clear();
  OnLabelWindowOk("K-40");
  EXPECT_EQ(calls, (std::vector<std::string>{"relink quietly", "layout", "align", "draw"}));
  EXPECT_EQ(g_Busy, 0);
}

}  // namespace
