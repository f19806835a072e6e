#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "charts/ChartsUpcalls.h"
#include "shell/CalibrationPageTestSupport.h"
#include "support/ScriptedHostGuard.h"
#include "calibration/EnergyConversion.h"
#include "charts/WaterfallBuild.h"
#include "stores/ChartStores.h"
#include "load/ReadResult.h"
#include "shell/MainCalibrationHandlers.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"

namespace {

using namespace calib_page;
using platform::IDCANCEL;
using platform::IDOK;

// These ids are looked up through controls_, the main window's controls. The page's own boxes and
// buttons are reached through view_ or Box, so one change may have to show up in both places.
constexpr int kMainOffsetEdit = 1010;
constexpr int kMainGainEdit = 1011;
constexpr int kCombo = 1004;
constexpr int kKeepCheck = 1015;

// ---- Coefficient entry -------------------------------------------------------------------------

TEST_F(CalibrationPageTest, EnterAppliesAClampedGainAndWarnsAfterwards) {
  // With a second-order term of -0.01 the slope at channel c is gain - 0.02c. A typed gain of 1
  // would make it -19.48 at channel 1024, so energies would run backwards. The clamped 20.5 leaves
  // 20.5 - 20.48 = +0.02 there, so the scale still rises over the whole spectrum.
  LoadPrimary(1024, 0.0, 3.0, -0.01);
  Type(kGainBox, "1");
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 20.5);
  EXPECT_EQ(Box(kGainBox), "20.50");
  EXPECT_EQ(controls_->ControlText(kCombo), "Manual Adjustment Made");
  EXPECT_EQ(controls_->ControlText(kMainGainEdit), "20.50");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Sorry, Calibration Warning");
  // One typed value gives one undo entry although the change is drawn in ten frames.
  EXPECT_EQ(undo_, (std::vector<int>{1}));
  EXPECT_EQ(replots_.size(), 10u);  // the animated change
  EXPECT_EQ(g_Busy, 0);
}

TEST_F(CalibrationPageTest, ARefusedEntryRestoresTheBoxesAndChangesNothing) {
  LoadPrimary(1024, 0.0, 1.0);
  struct Case {
    const char* typed;
    const char* message;
  };
  // The cases share one loaded calibration, so each depends on the refusal before it having put
  // the gain back to 1. NaN needs its own case because every ordered comparison with it is false,
  // and a plain range check could let it through.
  for (const Case& c : {Case{"0.0005", "Sorry. This would result in a calculational error."},
                        Case{"nan", "Sorry. This would result in a calculational error."},
                        Case{"150", "Gain must be less than 99  kev/Chan"}}) {
    Type(kGainBox, c.typed);
    EXPECT_EQ(host_->Boxes().back().text, c.message);
    EXPECT_EQ(host_->Boxes().back().caption, "CALIBRATION WARNING");
    EXPECT_EQ(Box(kGainBox), "1.000");
  }
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 1.0);
  EXPECT_TRUE(undo_.empty());
  EXPECT_TRUE(replots_.empty());
}

TEST_F(CalibrationPageTest, EnterWritesTheTargetsCalibration) {
  LoadPrimary(1024, 1.0, 2.0);
  g_SecondLoaded = 1;
  g_SecondChannelCount = 1024;
  SetPolynomial(g_SecondCalibration, 5.0, 3.0);
  // Target 2 is accepted only while a second spectrum is loaded. From here the page's boxes and
  // the main window's readouts show the second calibration, and the main ones carry a trailing
  // star to say so.
  OnApplyTarget(2);
  EXPECT_EQ(Box(kOffsetBox), "5.000");
  EXPECT_EQ(controls_->ControlText(kMainOffsetEdit), "5.000  *");
  EXPECT_TRUE(controls_->CommandAt(32801).checked);
  Type(kOffsetBox, "7");
  EXPECT_DOUBLE_EQ(g_SecondCalibration.Polynomial().offset, 7.0);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().offset, 1.0);

  // "Clear" of the offset looks at the primary's offset only.
  SetPolynomial(g_PrimaryCalibration, 0.0, 2.0);
  OnClearCoefficient(kOffsetBox);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.Polynomial().offset, 7.0);

  OnApplyTarget(3);
  EXPECT_FALSE(controls_->CommandAt(32801).checked);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.Polynomial().offset, 0.0);  // the primary copied over
  // Under target 3 one entry goes to both calibrations, whereas the 7 typed under target 2 reached
  // the second one only.
  Type(kOffsetBox, "2");
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().offset, 2.0);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.Polynomial().offset, 2.0);
}

TEST_F(CalibrationPageTest, LeavingABoxWithoutEnterWarnsOnlyForARealChange) {
  LoadPrimary(1024, 0.0, 1.0);
  // The typed 0 equals the offset in force, so losing the focus is no change and no warning
  // appears.
  view_.SetControlText(kEdits[kOffsetBox], "0");
  OnCoefficientEditKillFocus();
  EXPECT_TRUE(host_->Boxes().empty());

  // Only Enter commits a value. Leaving the box with 2 in it warns, puts the text back to 1.000
  // and never touches the calibration.
  view_.SetControlText(kEdits[kGainBox], "2");
  OnCoefficientEditKillFocus();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Warning");
  EXPECT_EQ(Box(kGainBox), "1.000");
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 1.0);
}

TEST_F(CalibrationPageTest, ThresholdTypedAndSlid) {
  LoadPrimary(1024, 0.0, 1.0);
  // A typed 1 is raised to the lowest manual threshold, 3, with a beep. The 0.5 typed further down
  // selects automatic instead, which is stored as a threshold of 0.0 and shown with the slider at
  // 110.
  view_.SetControlText(kThresholdEdit, "1");
  OnCalibrationPageEnter();
  EXPECT_EQ(view_.ControlText(kThresholdEdit), "3");
  EXPECT_EQ(view_.SliderPosition(), 97);
  EXPECT_EQ(host_->Beeps().size(), 1u);

  view_.SetControlText(kThresholdEdit, "0.5");
  OnCalibrationPageEnter();
  EXPECT_EQ(view_.ControlText(kThresholdEdit), "Auto");
  EXPECT_EQ(view_.SliderPosition(), 110);
  EXPECT_EQ(g_CalibrationPage.threshold, 0.0);

  // Dragged to the bottom: automatic; a click there without a drag: 3 sigma.
  for (int p : {50, 100, 109}) {
    // The moves and the release work together: a move marks the slider as dragged, and the release
    // acts on that mark and clears it. The first release therefore ends a drag near the bottom and
    // gives Auto, while the second, with no move before it, counts as a click and gives 3.
    view_.SetSliderPosition(p);
    OnThresholdSliderMoved(p);
  }
  OnThresholdSliderReleased();
  EXPECT_EQ(view_.ControlText(kThresholdEdit), "Auto");
  OnThresholdSliderReleased();
  EXPECT_EQ(view_.ControlText(kThresholdEdit), "3");
  EXPECT_EQ(view_.SliderPosition(), 97);
  // The four entries are the two Enter presses and the two releases. The three slider moves add
  // none, so a whole drag can be undone in one step.
  EXPECT_EQ(undo_, (std::vector<int>{30, 30, 30, 30}));
}

TEST_F(CalibrationPageTest, FitChecksLabelsAndTheFileLoadTick) {
  LoadPrimary(1024, 0.0, 1.0);
  EXPECT_TRUE(view_.ReadOnly(kEdits[kSecondBox]));
  // Clicking the label works like clicking the check box. The term's edit stays read-only until
  // its check is set, so a term left out of the fit cannot be typed into.
  OnTermLabelClick(kSecondBox);
  EXPECT_EQ(view_.At(kFitChecks[kSecondBox]).check, 1);
  EXPECT_FALSE(view_.ReadOnly(kEdits[kSecondBox]));
  EXPECT_EQ(undo_, (std::vector<int>{32}));

  // After a load a non-zero higher term ticks its check, unless points are listed.
  g_CalibrationPage.fitFlags[kSecondBox] = 0;
  // The flag is cleared by hand first, because the label click above had already set it. With one
  // point listed the user's choice of terms stands; with none, the 1e-6 ticks the check.
  SetPolynomial(g_PrimaryCalibration, 0.0, 1.0, 1e-6);
  g_CalibrationPoints.count = 1;
  g_CalibrationJustLoaded = 1;
  UpdateCalibrationReadout();
  EXPECT_EQ(g_CalibrationPage.fitFlags[kSecondBox], 0);
  g_CalibrationPoints.count = 0;
  UpdateCalibrationReadout();
  EXPECT_EQ(g_CalibrationPage.fitFlags[kSecondBox], 1);
  // The tick that follows a load is not a user action, so the only undo entry is still the one
  // from the label click.
  EXPECT_EQ(undo_.size(), 1u);
}

// ---- The animated change ---------------------------------------------------------------------------

TEST_F(CalibrationPageTest, AnimationDrawsTenFramesAndMovesRoisOnlyWhenAsked) {
  g_PrimaryChannelCount = 1024;
  g_RoiCount = 1;
  g_RoiTable.lowerChannel[0] = 100.0;
  g_RoiTable.upperChannel[0] = 200.0;
  SetPolynomial(g_PrimaryCalibration, 0.0, 1.0, 0.0, 0.0, 1e-12);
  // The starting point has to be saved before the new calibration is written, since the animation
  // runs from the saved values to those in force when it is called.
  SaveCalibrationForAnimation();
  SetPolynomial(g_PrimaryCalibration, 10.0, 2.0, 1e-6);
  g_RoiTable.lowerChannel[0] = 200.0;
  g_AnimateRoiBounds = 0;
  std::vector<double> roiLows;
  // The observer samples the globals at each redraw. The intermediate values exist only while a
  // frame is being drawn, so they cannot be checked after the call returns.
  SetCalibrationReplotObserver([&] {
    replots_.push_back(ReplotFrame{g_PrimaryCalibration.Polynomial(), g_PrimaryCalibration.form});
    roiLows.push_back(g_RoiTable.lowerChannel[0]);
  });
  const int64_t start = now_;
  AnimateCalibrationChange();
  ASSERT_EQ(replots_.size(), 10u);
  // The first nine frames move a tenth of the way each: offset 0 to 10 gives 1, 2 and so on up to
  // 9, and gain 1 to 2 gives 1.1 up to 1.9. They stay in the quartic form because the starting
  // fourth-order term has not yet faded out. The tenth frame shows the target itself, in its own
  // quadratic form and free of rounding.
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(replots_[i].polynomial.offset, (i + 1), 1e-12);
    EXPECT_NEAR(replots_[i].polynomial.gain, 1.0 + 0.1 * (i + 1), 1e-12);
    EXPECT_EQ(replots_[i].form, kQuarticForm) << "frame " << i;
    EXPECT_EQ(roiLows[i], 200.0);
  }
  EXPECT_EQ(replots_[9].form, kQuadraticForm);
  EXPECT_DOUBLE_EQ(replots_[9].polynomial.offset, 10.0);
  EXPECT_GE(now_ - start, 8 * 30);  // eight waits of 30 ms between the nine frames

  // With g_AnimateRoiBounds the bounds slide from where they were.
  replots_.clear();
  roiLows.clear();
  g_RoiTable.lowerChannel[0] = 100.0;
  SaveCalibrationForAnimation();
  g_RoiTable.lowerChannel[0] = 200.0;
  g_AnimateRoiBounds = 1;
  AnimateCalibrationChange();
  // Index 4 is the fifth frame, half of the way: 100 + 0.5 * (200 - 100) = 150. After the last
  // frame the bound is back at its target of 200.
  EXPECT_DOUBLE_EQ(roiLows[4], 150.0);
  EXPECT_EQ(g_RoiTable.lowerChannel[0], 200.0);
}

TEST_F(CalibrationPageTest, RefreshEditsAnimatesOrRedrawsAtOnce) {
  LoadPrimary(1024, 1.0, 2.0);
  g_SecondLoaded = 1;
  g_CalibrationPageLoading = 1;
  OnApplyTarget(2);
  g_CalibrationPageLoading = 0;
  SetPolynomial(g_SecondCalibration, 0.5, 0.25);
  std::snprintf(g_RecordDates[g_DisplaySlot], kRecordDateSize, "%s", "05/17/2017");
  SaveCalibrationForAnimation();
  RefreshCalibrationEdits();
  EXPECT_EQ(controls_->ControlText(kMainGainEdit), "0.2500  *");
  EXPECT_EQ(controls_->ControlText(1092), "05/17/2017");
  EXPECT_EQ(replots_.size(), 10u);
  replots_.clear();
  // A non-zero value here means the plot window changed together with the calibration. The refresh
  // then redraws once instead of sliding through ten frames.
  g_UndoXWindowChanged = 1.0;
  RefreshCalibrationEdits();
  EXPECT_EQ(replots_.size(), 1u);
  // The record dates are global and would outlive this test, so the slot is emptied again.
  g_RecordDates[g_DisplaySlot][0] = '\0';
}

// ---- Channel view ------------------------------------------------------------------------------------

TEST_F(CalibrationPageTest, ChannelViewAndBack) {
  LoadPrimary(1024, 0.0, 2.0);
  g_PlotXMin = 100.0;
  g_PlotXMax = 1000.0;
  g_MarkerLineOn = 1;
  g_MarkerChannel = 300.0;
  g_MarkerEnergy = 600.0;
  g_KeepCalibration = 1;
  // The channel view is made by installing a calibration with gain 1 and keeping the real one
  // aside. Window and marker are converted with the old gain of 2, so 100 .. 1000 keV becomes 50
  // .. 500 and the 600 keV marker lands on 300. The keep tick is taken off meanwhile and comes
  // back with the real calibration on the second toggle.
  ToggleChannelEnergyAxis();
  EXPECT_EQ(g_StoredCalibrationChoice, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMin, 50.0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 500.0);
  EXPECT_DOUBLE_EQ(g_MarkerEnergy, 300.0);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 1.0);
  EXPECT_EQ(g_KeepCalibration, 0);
  EXPECT_EQ(controls_->ControlAt(kKeepCheck).check, 0);
  EXPECT_EQ(controls_->ControlText(1297), "NA");
  ToggleChannelEnergyAxis();
  EXPECT_EQ(g_StoredCalibrationChoice, 1);
  EXPECT_DOUBLE_EQ(g_PlotXMin, 100.0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 1000.0);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 2.0);
  EXPECT_EQ(g_KeepCalibration, 1);
  EXPECT_EQ(undo_, (std::vector<int>{1, 1}));
}

TEST_F(CalibrationPageTest, TheShownWaterfallFollowsTheChannelViewAndTheCalibration) {
  LoadPrimary(1024, 0.0, 2.0);
  g_WaterfallBuilt = g_WaterfallShown = 1;
  g_WaterfallEnergyAxis = 1;
  // The two upcall lambdas capture nothing and can reach these only because they are static.
  // Static values survive a repeated run of the test in the same process, hence the reset below.
  static std::vector<int> captions;
  static int redraws = 0;
  captions.clear();
  redraws = 0;
  ChartsUpcallTable().captionWaterfallAxis = [] { captions.push_back(g_WaterfallEnergyAxis); };
  ChartsUpcallTable().redrawWaterfallColumns = [] { ++redraws; };
  ToggleChannelEnergyAxis();
  EXPECT_EQ(g_WaterfallEnergyAxis, 0);
  ToggleChannelEnergyAxis();
  EXPECT_EQ(g_WaterfallEnergyAxis, 1);
  EXPECT_EQ(captions, (std::vector<int>{0, 1}));
  // The toggles may have redrawn the columns as well, so counting starts afresh for the readout
  // update alone.
  redraws = 0;
  UpdateCalibrationReadout();
  EXPECT_EQ(redraws, 1) << "the energy range follows the calibration";
  // With the curves shown, the third toggle still turns g_WaterfallEnergyAxis to 0 because a built
  // image exists. The caption and redraw calls are held back, as they are for a visible waterfall.
  g_WaterfallShown = 0;
  UpdateCalibrationReadout();
  ToggleChannelEnergyAxis();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(captions.size(), 2u) << "no caption while the curves are shown";
  EXPECT_EQ(g_WaterfallEnergyAxis, 0) << "the built image still follows";
}

TEST_F(CalibrationPageTest, EnergyReadoutShowsThePointersValueOnTheNewAxis) {
  LoadPrimary(1024, 0.0, 2.0);
  g_PlotXMin = 100.0;
  g_PlotXMax = 1000.0;
  // The pointer's share of the plot box is (400 - 100) / 600 = 0.5, which on the restored axis
  // gives 100 + 0.5 * 900 = 550. The readout is worked out again from the pointer's position; the
  // text from before the toggle is not put back.
  g_LastMouseX = 400;  // half-way across the 100 .. 700 plot box
  g_LastMouseY = 200;
  controls_->SetControlText(1297, "old");
  ToggleChannelEnergyAxis();
  EXPECT_EQ(controls_->ControlText(1297), "NA");
  ToggleChannelEnergyAxis();
  EXPECT_EQ(controls_->ControlText(1297), "550.0 keV");
  g_McsData = 1;  // a time axis reads seconds
  ToggleChannelEnergyAxis();
  ToggleChannelEnergyAxis();
  EXPECT_EQ(controls_->ControlText(1297), "550.0 Sec");

  // A pointer outside the plot box has no value to show: the stale text goes.
  g_LastMouseX = 50;
  ToggleChannelEnergyAxis();
  controls_->SetControlText(1297, "old");
  ToggleChannelEnergyAxis();
  EXPECT_EQ(controls_->ControlText(1297), "");
}

TEST_F(CalibrationPageTest, ChannelViewShiftsAWindowBelowZeroAndEndsAtATurningPoint) {
  // Offset 100 keV: the window 0 .. 500 keV starts 50 channels below channel 0.
  LoadPrimary(1024, 100.0, 2.0);
  g_PlotXMin = 0.0;
  g_PlotXMax = 500.0;
  // Energy is 100 + 2c, so 0 and 500 keV are channels -50 and 200. The start is moved up to 0 and
  // the end goes with it to 250, which keeps the window 250 channels wide.
  ToggleChannelEnergyAxis();
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0.0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 250.0);
  ToggleChannelEnergyAxis();

  // The plot found the calibration turning back at channel 800 (1500 keV).
  g_PlotXMin = 100.0;
  g_PlotXMax = 2000.0;
  g_PrimaryWraps = 1;
  g_PrimaryWrapChannel = 800.0;
  g_PrimaryWrapEnergy = 1500.0;
  // By the polynomial alone, 2000 keV would be channel (2000 - 100) / 2 = 950, past the turning
  // point, so the end stops at 800. On the way back channel 1000 is past it too, and the end
  // becomes 1500 keV and not 2100.
  ToggleChannelEnergyAxis();
  EXPECT_DOUBLE_EQ(g_PlotXMax, 800.0);
  g_PlotXMax = 1000.0;
  ToggleChannelEnergyAxis();
  EXPECT_DOUBLE_EQ(g_PlotXMax, 1500.0);
}

TEST_F(CalibrationPageTest, LeavingThePagePutsBackTheOverlayItFound) {
  InstallMainCalibrationHandlers();  // the program's undo guard
  LoadPrimary(1024, 0.0, 1.0);
  g_AllowMultipleNuclides = 1;
  g_LineOverlay.capacity = 9;
  g_LineOverlay.count = 1;
  g_LineOverlay.slot[0].name = "Cs-137";
  g_LineOverlay.slot[0].lines = {{661.7, 4, 7, "Cs-137", "Cs-137"}};
  g_OverlayLines.count = 1;
  g_OverlayLines.lines[0] = g_LineOverlay.slot[0].lines[0];
  g_NuclideLineMarkers.count = 1;
  g_NuclideLineMarkers.markers[0] = {3, 1173.2, "Co-60"};
  g_NuclideMarkerPlotList.count = 1;
  g_NuclideMarkerPlotList.markers[0].upperLabel = "Co-60";
  g_CalibLinesShown = 0;
  // The data page shows Cs-137, whose information went to the Messages pane when it was picked.
  ScriptedHostGuard host;
  Lib2Nuclide cs;
  cs.name = "Cs-137";
  cs.info = "Cs-137: fission product";
  // Item 0 of the combo is "Background", which has no library entry, so combo index 1 belongs to
  // g_Lib2Nuclides[0]. That is why the restored selection is 0, while the background entry goes
  // with -1.
  g_Lib2Nuclides = {cs};
  g_NuclideDataComboItems = {"Background", "Cs-137"};
  g_NuclideDataState.comboIndex = 1;
  // The snapshot has to be taken before the page makes its own settings; RestoreOverlayState goes
  // back to what is stored here.
  SaveOverlayState();

  // What the page changed: one nuclide at a time, no overlay or markers, calibration lines on.
  g_AllowMultipleNuclides = 0;
  g_LineOverlay.capacity = 1;
  g_LineOverlay.count = 0;
  g_OverlayLines.count = 0;
  g_NuclideLineMarkers.count = 0;
  g_NuclideMarkerPlotList.count = 0;
  g_CalibLinesShown = 1;
  g_NuclideDataState.comboIndex = 0;
  g_NuclideDataState.selected = -1;
  undo_.clear();
  RestoreOverlayState();
  EXPECT_EQ(g_NuclideDataState.comboIndex, 1);
  EXPECT_EQ(g_NuclideDataState.selected, 0) << "the data page shows its nuclide again";
  EXPECT_TRUE(host->Lines().empty()) << "without posting its information a second time";
  // The nuclide is selected again in quiet mode, and the flag must be down afterwards or the
  // user's next pick would stay silent too.
  EXPECT_EQ(g_QuietNuclideSelect, 0);
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
  EXPECT_EQ(g_LineOverlay.capacity, 9);
  ASSERT_EQ(g_OverlayLines.count, 1);
  EXPECT_EQ(g_OverlayLines.lines[0].label, "Cs-137");
  EXPECT_EQ(g_OverlayNuclidesText, "Cs-137");
  ASSERT_EQ(g_NuclideMarkerPlotList.count, 1);
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].upperLabel, "Co-60");
  // The test never set a lower label. It is made from the marker's energy of 1173.2, which shows
  // that the plot list is built again from the restored markers.
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].lowerLabel, "1173 keV");
  EXPECT_EQ(g_CalibLinesShown, 0);
  // The handlers run as one step: nothing of it becomes an undo step of its own.
  EXPECT_TRUE(undo_.empty());
  EXPECT_EQ(g_Busy, 0);

  // Nothing changed since: leaving again keeps the overlay as it is.
  RestoreOverlayState();
  EXPECT_EQ(g_OverlayLines.count, 1);
  EXPECT_EQ(g_LineOverlay.capacity, 9);
  EXPECT_TRUE(undo_.empty());
}

// ---- Calibration points --------------------------------------------------------------------------------

TEST_F(CalibrationPageTest, PickerActionsOnALine) {
  LoadPrimary(4096, 0.0, 0.5);
  UserLineMarker(0, 1323.0);
  UserLineMarker(1, 2000.0);

  // Pick sets the answer the line picker will give to the next call. As used here, action 1 adds a
  // point or changes its energy, 2 deletes the point, 3 removes the line and 0 leaves everything
  // alone.
  Pick(1, 661.657, "CS137");
  AddCalibrationPoint(0);
  EXPECT_EQ(g_LinePickerMode, kFoundPeakKindUserLine);
  // The picker is offered the measured energy of the marker, 1323 * 0.5 = 661.5. The third column
  // of the new row is measured minus known energy: 661.5 - 661.657 = -0.157.
  EXPECT_DOUBLE_EQ(g_LinePickerEnergy, 661.5);
  ASSERT_EQ(g_CalibrationPoints.count, 1);
  EXPECT_EQ(g_CalibrationPoints.names[0], "CS137");
  EXPECT_EQ(g_FoundPeaks[0].kind, kFoundPeakKindCalibrationLine);
  ASSERT_EQ(view_.Rows().size(), 1u);
  EXPECT_EQ(view_.Rows()[0][0], "    661.657");
  EXPECT_EQ(view_.Rows()[0][2], "-0.157");
  EXPECT_TRUE(view_.At(kFitButton).enabled);
  EXPECT_TRUE(view_.At(kClearTableButton).shown);

  // The same energy or the same channel again is refused.
  Pick(1, 661.657, "CS137");
  AddCalibrationPoint(1);
  EXPECT_EQ(host_->Boxes().back().text, "Selected energy (661.66 keV) is already listed in the calibration table.");
  // The marker's kind is kept twice, here and in g_FoundPeaks, and decides which path the call
  // takes. Set back to a user line, the marker is treated as a new point and runs into the
  // duplicate channel check. As a calibration line, further down, it has its existing point edited
  // instead.
  g_LineMarkerKinds[0] = kFoundPeakKindUserLine;  // the marker not yet refreshed
  Pick(1, 1000.0, "X");
  AddCalibrationPoint(0);
  EXPECT_EQ(host_->Boxes().back().text, "Selected channel (1323.0) is already listed in the calibration table.");
  EXPECT_EQ(g_CalibrationPoints.count, 1);

  // On the calibration line: change its energy, then delete the point.
  g_LineMarkerKinds[0] = kFoundPeakKindCalibrationLine;
  Pick(1, 662.0, "CS137b");
  AddCalibrationPoint(0);
  EXPECT_EQ(g_CalibrationPoints.energies[0], 662.0);
  Pick(2);
  AddCalibrationPoint(0);
  EXPECT_EQ(g_CalibrationPoints.count, 0);
  EXPECT_EQ(g_FoundPeaks[0].kind, kFoundPeakKindUserLine);

  // Remove the line itself; then "Clear All Lines" keeps only calibration lines.
  Pick(3);
  AddCalibrationPoint(1);
  EXPECT_EQ(g_FoundPeakCount, 1);
  Pick(0);
  AddCalibrationPoint(0);
  EXPECT_EQ(g_HighlightedMarker, -1);
  // The entries belong to the add, the energy change, the deletion and the line removal. The two
  // refusals and the cancelled picker recorded nothing.
  EXPECT_EQ(undo_, (std::vector<int>{30, 30, 30, 30}));
}

TEST_F(CalibrationPageTest, ClearAllLinesAndTheHundredPointLimit) {
  LoadPrimary(4096, 0.0, 0.5);
  UserLineMarker(0, 1000.0);
  UserLineMarker(1, 2000.0);
  g_FoundPeaks[1].kind = kFoundPeakKindCalibrationLine;
  AppendPoint(g_CalibrationPoints, 1000.0, 2000.0, "A");
  // One point before the loop and 99 in it make exactly 100. None has energy 10 or channel 1000,
  // so the refusal below can only come from the limit and not from a duplicate check.
  for (int k = 1; k < kCalibrationPointCapacity; ++k) AppendPoint(g_CalibrationPoints, 2000.0 + k, 3000.0 + k, "N");
  Pick(1, 10.0, "B");
  AddCalibrationPoint(0);
  EXPECT_EQ(host_->Boxes().back().text, "Sorry. There is a 100 calibration point maximum!");

  Pick(20);
  AddCalibrationPoint(0);
  EXPECT_EQ(g_FoundPeakCount, 1);
  EXPECT_EQ(g_FoundPeaks[0].position, 2000.0);
  EXPECT_EQ(view_.ControlText(kThresholdEdit), "NA");
}

TEST_F(CalibrationPageTest, ChannelViewAsksBeforeAddingAPoint) {
  LoadPrimary(4096, 0.0, 0.5);
  UserLineMarker(0, 1000.0);
  ToggleChannelEnergyAxis();
  // The question comes before the picker. Cancel leaves the channel view on and no point is added.
  host_->QueueAnswer(IDCANCEL, "switching back to \"Energy\"");
  AddCalibrationPoint(0);
  EXPECT_EQ(g_StoredCalibrationChoice, 0);

  host_->QueueAnswer(IDOK, "switching back to \"Energy\"");
  Pick(1, 500.0, "X");
  AddCalibrationPoint(0);
  // Channel 1000 times the restored gain of 0.5 is 500. The energy has to be computed after the
  // switch back, because the channel view's gain is 1.
  EXPECT_DOUBLE_EQ(g_LinePickerEnergy, 500.0);  // worked out under the energy calibration
  EXPECT_EQ(g_StoredCalibrationChoice, 1);
  EXPECT_EQ(g_CalibrationPoints.count, 1);
}

TEST_F(CalibrationPageTest, RowClickAndClearTable) {
  LoadPrimary(4096, 0.0, 0.5);
  UserLineMarker(0, 1000.0);
  UserLineMarker(1, 2000.0);
  g_Lib1CalibLines.count = 10;
  Pick(1, 500.0, "A");
  AddCalibrationPoint(0);
  Pick(1, 1000.0, "B");
  AddCalibrationPoint(1);

  Pick(1, 999.0, "C");
  OnPointRowSelected(1);
  // A row click goes through the same picker as a click on the line. It offers the measured
  // energy, 2000 * 0.5 = 1000, while the 999 picked becomes the point's known energy.
  EXPECT_EQ(g_LinePickerMode, 7);
  EXPECT_DOUBLE_EQ(g_LinePickerEnergy, 1000.0);
  EXPECT_EQ(g_CalibrationPoints.energies[1], 999.0);
  EXPECT_EQ(view_.Deselections(), 1);
  Pick(2);
  OnPointRowSelected(0);
  // Deleting row 0 moves the other point up to index 0. Its line stays a calibration line until
  // the table is cleared, when it becomes a user line again.
  EXPECT_EQ(g_CalibrationPoints.count, 1);
  EXPECT_EQ(g_FoundPeaks[0].kind, kFoundPeakKindUserLine);

  OnClearTable();
  EXPECT_EQ(g_CalibrationPoints.count, 0);
  EXPECT_EQ(g_FoundPeaks[1].kind, kFoundPeakKindUserLine);
  EXPECT_TRUE(view_.Rows().empty());
  EXPECT_FALSE(view_.At(kFitButton).enabled);
  EXPECT_FALSE(view_.At(kClearTableButton).shown);
}

// ---- Fit && Apply ------------------------------------------------------------------------------------

TEST_F(CalibrationPageTest, FitAndApplyInstallsTheFitAndShowsApplied) {
  LoadPrimary(4096, 5.0, 0.5);
  g_FileCalibration.table.count = 0;
  AppendPoint(g_CalibrationPoints, 661.657, 1300.0, "CS137");
  AppendPoint(g_CalibrationPoints, 1460.83, 2900.0, "K40");
  RefillCalibrationPointList();
  OnFitAndApply();
  // Two points fix a straight line: gain (1460.83 - 661.657) / 1600 = 0.49948 and offset about
  // 12.33, so both points are met almost exactly.
  EXPECT_NEAR(ChannelToEnergy(1300.0), 661.657, 1e-6);
  EXPECT_NEAR(ChannelToEnergy(2900.0), 1460.83, 1e-6);
  EXPECT_EQ(g_FitApplied, 1);
  EXPECT_EQ(view_.ControlText(kFitButton), kFitAppliedText);
  EXPECT_TRUE(view_.Pressed(kFitButton));
  EXPECT_FALSE(view_.At(kFitButton).enabled);
  EXPECT_EQ(controls_->ControlText(kCombo), "Advanced Calibration Applied");
  EXPECT_EQ(g_KeepCalibration, 1);
  EXPECT_EQ(controls_->ControlAt(kKeepCheck).check, 1);
  EXPECT_EQ(undo_, (std::vector<int>{1}));
  EXPECT_EQ(replots_.size(), 10u);

  // A second press does nothing; changing a term makes the button ready again.
  OnFitAndApply();
  // The handler checks for an applied fit itself and does not rely on the disabled button, so a
  // second call adds no undo entry.
  EXPECT_EQ(undo_.size(), 1u);
  OnFitTermCheck(kSecondBox, 1);
  EXPECT_EQ(view_.ControlText(kFitButton), kFitReadyText);
  EXPECT_TRUE(view_.At(kFitButton).enabled);
}

// The fit keeps the calibration for later loads by the same rule as the sliders and the stored
// choices: not for the second spectrum alone, not for a file whose records bring their own.
TEST_F(CalibrationPageTest, FitTicksKeepCalibrationOnlyWhereTheNextLoadShouldKeepIt) {
  struct Case {
    int target, perRecordFile, ticked;
  };
  for (const Case c : {Case{1, 0, 1}, Case{3, 0, 1}, Case{2, 0, 0}, Case{1, 1, 0}, Case{3, 1, 0}}) {
    SCOPED_TRACE("target " + std::to_string(c.target) + ", per-record file " + std::to_string(c.perRecordFile));
    LoadPrimary(4096, 5.0, 0.5);
    SetPolynomial(g_SecondCalibration, 5.0, 0.5);
    g_CalibrationPoints.count = 0;
    AppendPoint(g_CalibrationPoints, 661.657, 1300.0, "CS137");
    AppendPoint(g_CalibrationPoints, 1460.83, 2900.0, "K40");
    g_CalibrationTarget = c.target;
    g_LoadedByN42Rsi = c.perRecordFile;
    g_KeepCalibration = 0;
    controls_->CheckControl(kKeepCheck, 0);
    // This has to be reset in each pass: with the flag from the previous fit still set, the next
    // OnFitAndApply would do nothing.
    g_FitApplied = 0;
    RefillCalibrationPointList();
    OnFitAndApply();
    ASSERT_EQ(g_FitApplied, 1);
    EXPECT_EQ(g_KeepCalibration, c.ticked);
    EXPECT_EQ(controls_->ControlAt(kKeepCheck).check, c.ticked);
  }
}

TEST_F(CalibrationPageTest, AFailedFitLeavesNoTrace) {
  LoadPrimary(4096, 5.0, 0.5);
  // Two different energies at the same channel 0 admit no line through them. The points go
  // straight into the store, since the page would refuse the second one as a duplicate channel.
  AppendPoint(g_CalibrationPoints, 661.657, 0.0, "A");
  AppendPoint(g_CalibrationPoints, 1460.83, 0.0, "B");
  OnFitAndApply();
  EXPECT_EQ(host_->Boxes().back().text, "Could not fit data.\n\nCheck your selected calibration points.");
  EXPECT_EQ(g_FitApplied, 0);
  // The running flag has to come down on the failing path as well as after a good fit.
  EXPECT_EQ(g_FitRunning, 0);
  EXPECT_TRUE(undo_.empty());
  EXPECT_NE(controls_->ControlText(kCombo), "Advanced Calibration Applied");
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 0.5);
}

// ---- Target, special switch, reset ----------------------------------------------------------------

TEST_F(CalibrationPageTest, TargetRadiosNeedASecondSpectrum) {
  LoadPrimary(1024, 0.0, 1.0);
  OnApplyTarget(2);
  EXPECT_EQ(g_CalibrationTarget, 1);
  EXPECT_TRUE(undo_.empty());
  // The refused choice also puts the radio back, so the page never shows a target that is not in
  // force.
  EXPECT_EQ(view_.At(kRadios[0]).check, 1);

  g_SecondLoaded = 1;
  g_SecondChannelCount = 1024;
  OnApplyTarget(2);
  EXPECT_EQ(g_CalibrationTarget, 2);
  EXPECT_EQ(undo_, (std::vector<int>{20}));
  EXPECT_EQ(view_.ControlText(kGroup), "Current Calibration  (Second Spectrum)");
  EXPECT_EQ(controls_->ControlText(1054), "Gain Adjust  (Second Spectrum  * )");
  OnApplyToPrimary();
  EXPECT_EQ(controls_->ControlText(1053), "Zero Offset");
}

TEST_F(CalibrationPageTest, SecondOnlyMenuGoesToTheSecondSpectrumFromEitherOtherTarget) {
  LoadPrimary(1024, 0.0, 1.0);
  OnSecondOnlyCommand();  // no second spectrum: nothing
  EXPECT_EQ(g_CalibrationTarget, 1);
  EXPECT_TRUE(undo_.empty());

  g_SecondLoaded = 1;
  g_SecondChannelCount = 1024;
  OnApplyTarget(3);
  OnSecondOnlyCommand();
  EXPECT_EQ(g_CalibrationTarget, 2);
  EXPECT_TRUE(controls_->CommandAt(kSecondOnlyCommand).checked);
  EXPECT_EQ(view_.At(kRadios[1]).check, 1);
  // The command is a toggle, but it does not remember where it came from. Target 3 led to 2, and
  // the second call goes to 1, not back to 3.
  OnSecondOnlyCommand();
  EXPECT_EQ(g_CalibrationTarget, 1);
  EXPECT_FALSE(controls_->CommandAt(kSecondOnlyCommand).checked);
}

TEST_F(CalibrationPageTest, BothSpectraCopiesAnExactTableOrRefusesOnChannelCounts) {
  LoadPrimary(1024, 0.0, 1.0);
  g_SecondLoaded = 1;
  g_SecondChannelCount = 2048;
  // An exact table holds one energy per channel, so 1024 entries cannot describe a second spectrum
  // of 2048 channels. The target is refused as a whole and stays at 1.
  g_PrimaryCalibration.table.count = 1024;
  for (int k = 0; k < 1024; ++k) g_PrimaryCalibration.table[k] = 3.0f * k;
  OnApplyTarget(3);
  EXPECT_EQ(host_->Boxes().back().text,
            "The number channels are not the same.\nExact energies cannot be applied to the second spectrum.");
  EXPECT_EQ(g_CalibrationTarget, 1);
  EXPECT_EQ(view_.At(kRadios[0]).check, 1);

  g_SecondChannelCount = 1024;
  OnApplyTarget(3);
  EXPECT_EQ(g_CalibrationTarget, 3);
  EXPECT_EQ(g_SecondCalibration.table.count, 1024);
  EXPECT_DOUBLE_EQ(SecondChannelToEnergy(100.0), ChannelToEnergy(100.0));
  EXPECT_EQ(view_.ControlText(kGroup), "Current Calibration (Both Spectra)");
  // Choosing target 3 overwrites the second calibration, so it is recorded with the same code as a
  // coefficient change, unlike the plain switch to target 2. The refused attempt left no entry.
  EXPECT_EQ(undo_, (std::vector<int>{1}));
}

TEST_F(CalibrationPageTest, UntickingABoundaryTableAndTickingItAgain) {
  LoadPrimary(1024, 0.0, 1.0);
  // A boundary table lists channel edges, not channel centres, so 1024 channels need 1025 entries.
  g_PrimaryCalibration.table.count = 1025;
  g_PrimaryCalibration.table.boundary = 1;
  for (int k = 0; k <= 1024; ++k) g_PrimaryCalibration.table[k] = 2.0f * k;
  g_FileCalibration.table = g_PrimaryCalibration.table;
  UpdateCalibrationReadout();
  EXPECT_EQ(view_.ControlText(kSpecialLabel), "Boundary Energies Used");
  EXPECT_TRUE(view_.At(kSpecialCheck).shown);
  EXPECT_EQ(view_.At(kSpecialCheck).check, 1);

  for (int state : {0, 1}) {
    // The window is narrowed again in each pass, so that the comparison with ZoomOutEnd shows a
    // fresh zoom out. The table and the polynomial give different energy ranges, 2 against 1 keV
    // per channel.
    g_PlotXMin = 10.0;
    g_PlotXMax = 20.0;
    OnSpecialCalibrationCheck(state);
    EXPECT_EQ(g_PrimaryCalibration.table.count, state == 0 ? 0 : 1025);
    EXPECT_DOUBLE_EQ(g_PlotXMax, ZoomOutEnd()) << "zoomed out fully";
  }
  // The flag is still 1 after the table was ticked on again, so it cannot be read as "the table is
  // off now"; the table's count tells that.
  EXPECT_EQ(g_PrimaryTableOffByHand, 1);
  EXPECT_EQ(controls_->ControlText(kCombo), "Manual Adjustment Made");
  EXPECT_EQ(undo_, (std::vector<int>{1, 1}));
}

TEST_F(CalibrationPageTest, ResetFromFileAfterAFitBringsBackTableAndPairs) {
  LoadPrimary(1024, 0.0, 1.0);
  const int slot = g_DisplaySlot;
  // The record's gain of 2 differs on purpose from the loaded gain of 1. After the reset, 2 can
  // only have come from the coefficients kept for this display slot.
  g_RecordCalibCoeffs.offset[slot] = 1.0;
  g_RecordCalibCoeffs.gain[slot] = 2.0;
  g_RecordCalibCoeffs.x2[slot] = 0.0;
  g_RecordCalibCoeffs.x3[slot] = 0.0;
  g_RecordCalibCoeffs.x4[slot] = 0.0;
  g_RecordDeviationPairsOn[slot] = 1;
  g_FileCalibration.pairs.count = 3;
  // The outer entries at -1e5 and 1e5 bracket the one real pair at 500 keV, so any realistic
  // energy falls between two entries.
  g_FileCalibration.pairs.energies[0] = -1e5;
  g_FileCalibration.pairs.energies[1] = 500.0;
  g_FileCalibration.pairs.energies[2] = 1e5;
  g_FileCalibration.pairs.deviations[1] = 4.0;
  g_FileCalibration.table.count = 1024;
  for (int k = 0; k < 1024; ++k) g_FileCalibration.table[k] = static_cast<float>(k);

  AppendPoint(g_CalibrationPoints, 661.657, 300.0, "A");
  AppendPoint(g_CalibrationPoints, 1460.83, 700.0, "B");
  OnFitAndApply();
  ASSERT_EQ(g_FitApplied, 1);
  undo_.clear();

  OnResetFromFile();
  EXPECT_EQ(g_PrimaryCalibration.table.count, 1024);
  EXPECT_EQ(g_PrimaryCalibration.pairs.on, 1);
  EXPECT_EQ(g_PrimaryCalibration.pairs.count, 3);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 2.0);
  EXPECT_EQ(g_KeepCalibration, 0);
  EXPECT_EQ(controls_->ControlAt(kKeepCheck).check, 0);
  EXPECT_EQ(controls_->ControlText(kCombo), "Using Calibration from File");
  EXPECT_EQ(g_FitApplied, 0);
  EXPECT_EQ(undo_, (std::vector<int>{1}));
  // The switch is kept per record in a global and would otherwise reach later tests that use this
  // slot.
  g_RecordDeviationPairsOn[slot] = 0;
}

// ---- As a new user would use it -------------------------------------------------------------------

TEST_F(CalibrationPageTest, CalibratingABackgroundFromItsPotassiumAndThoriumLines) {
  // The 16,384-channel background spectrum with its file calibration, as the loader leaves it.
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = 16384;
  SetPolynomial(g_PrimaryCalibration, -0.035087, 0.182804, -6.86613e-10);
  // The flag is up for one readout update only, as after a real load. That update ticks the
  // second-order check for the small non-zero term.
  g_CalibrationJustLoaded = 1;
  UpdateCalibrationReadout();
  g_CalibrationJustLoaded = 0;
  EXPECT_EQ(view_.At(kFitChecks[kSecondBox]).check, 1);
  EXPECT_EQ(Box(kGainBox), "0.1828");
  EXPECT_EQ(Box(kSecondBox), "-6.87E-010");

  // User lines on the two peaks, a little off the file calibration's energies.
  UserLineMarker(0, 7990.0);
  UserLineMarker(1, 14300.0);
  Pick(1, 1460.83, "K40");
  AddCalibrationPoint(0);
  Pick(1, 2614.453, "TL208");
  AddCalibrationPoint(1);
  ASSERT_EQ(g_CalibrationPoints.count, 2);

  host_->QueueAnswer(IDOK, "Only 2 calibration points selected.");
  OnFitAndApply();
  EXPECT_NEAR(ChannelToEnergy(7990.0), 1460.83, 0.01);
  EXPECT_NEAR(ChannelToEnergy(14300.0), 2614.453, 0.01);
  EXPECT_EQ(view_.ControlText(kFitButton), "Applied\r------------>");
  // Two points cannot determine a third term, so the second-order term is exactly 0 although its
  // check was ticked by the load. The line through the points has a gain of about 0.182825.
  EXPECT_EQ(g_PrimaryCalibration.Polynomial().second, 0.0);

  g_PlotXMin = 0.0;
  g_PlotXMax = 3000.0;
  ToggleChannelEnergyAxis();
  EXPECT_EQ(g_StoredCalibrationChoice, 0);
  EXPECT_EQ(g_XAxisState.title, "Channel Number");
  // The fitted gain turns 3000 keV into about channel 16409, a little past the 16384 channels of
  // the spectrum. The tolerance of 20 leaves room for the small offset.
  EXPECT_NEAR(g_PlotXMax, 3000.0 / g_AxisToggleSaved.primary.coeffs[EnergyCalibration::kGainTerm] + 0.0, 20.0);
}

}  // namespace

namespace {

TEST_F(CalibrationPageTest, TheClickedLineIsHighlightedOnTheWindow) {
  UserLineMarker(0, 500.0);
  g_LineMarkerTexts1[0] = "K40";
  g_LineMarkerTexts2[0] = "1460.8";
  g_LineMarkerPixels[0] = 300;
  g_WideChannels = 1;
  // Placing the marker may already have drawn something, so the recording is emptied and holds the
  // label's operations only.
  plotHost_.Recording().Clear();
  DrawCalibrationLineLabel(0);
  EXPECT_EQ(g_HighlightedMarker, 0);
  EXPECT_EQ(g_MarkerHighlightShown, 1);
  const std::vector<std::string> texts = plotHost_.Recording().Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"  ", "  ", "K40  ", "1460.8  "}));
  std::vector<int> columns;
  for (const platform::CanvasOp& op : plotHost_.Recording().Ops()) {
    if (op.kind == platform::CanvasOp::Kind::LineTo) {
      columns.push_back(op.points[1].x);
      EXPECT_EQ(op.pen.colour, g_PlotScreenPens[kScreenPenRed1].colour);
    }
  }
  // With wide channels on, the line at pixel 300 is drawn three columns wide, one to each side of
  // the marker.
  EXPECT_EQ(columns, (std::vector<int>{299, 300, 301}));
  g_WideChannels = 0;

  // A marker that is not a line of the found-peak list is not highlighted.
  g_LineMarkerKinds[0] = 2;
  // The first call left the highlight on marker 0, so it has to be cleared for this check to mean
  // anything.
  g_HighlightedMarker = -1;
  DrawCalibrationLineLabel(0);
  EXPECT_EQ(g_HighlightedMarker, -1);
}

}  // namespace
