// The calibration page's fit: the coefficient read-outs and entry, the fit terms, "Fit && Apply",
// the special-calibration check and the reset from the file's calibration.
#include "shell/CalibrationPageCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationFit.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationPointTable.h"
#include "calibration/EnergyConversion.h"
#include "calibration/LinePicker.h"
#include "charts/WaterfallScreen.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "load/ReadResult.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "platform/HostServices.h"
#include "plot/PlotMouse.h"
#include "plot/PlotServices.h"
#include "plot/PlotView.h"
#include "shell/Preferences.h"

#include "shell/CalibrationPageSteps.h"

using namespace page_steps;

// Takes everything from the calibration in force and from the page state, so it has to run after a
// change has been written. Callers also use it to throw away text typed but not entered.
void ShowCalibrationReadouts() {
  CalibrationPageView& view = PageView();
  const EnergyCalibration& c = TargetCalibration();
  const CalibrationPolynomial p = c.Polynomial();
  CheckRadio(std::clamp(g_CalibrationTarget, 1, 3));
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    // The text is kept as well as shown: the Enter and kill-focus handlers compare the typed text
    // with it to find what the user changed. Without a spectrum the boxes are blank.
    g_CalibrationPage.shown[box] = Loaded() ? FormatCoefficientBox(box, Term(p, box)) : std::string();
    view.SetControlText(kEdits[box], g_CalibrationPage.shown[box]);
  }

  // A freshly loaded calibration brings its own higher terms. Each one that is not 0 gets its fit
  // check, which also opens its box for typing. With fit points present, the user's choice of
  // terms is left alone.
  if (g_CalibrationJustLoaded == 1 && g_CalibrationPoints.count == 0) {
    BusyScope busy;
    for (int box = kSecondBox; box < kCoefficientBoxCount; ++box) {
      if (Term(p, box) != 0.0 && g_CalibrationPage.fitFlags[box] == 0) {
        view.CheckControl(kFitChecks[box], 1);
        OnFitTermCheck(box, 1);
      }
    }
  }

  bool pairs = false;
  bool table = false;
  int boundary = 0;
  // Only target 2 looks at the second spectrum; target 3 (both) goes by the primary.
  if (g_CalibrationTarget == 2) {
    pairs = (g_SecondFileCalibration.pairs.on > 0 && g_SecondFileCalibration.pairs.count > 0) ||
            g_SecondCalibration.pairs.on > 0 || g_SecondPairsSwitchedOff == 1;
    table = g_SecondFileCalibration.table.count > 0 || g_SecondCalibration.table.count > 0 || g_SecondTableSwitchedOff == 1;
    boundary = g_SecondCalibration.table.boundary;
  } else {
    // The file, the calibration in force or an earlier switch-off by hand is each enough. Without
    // the last two sources being remembered, unticking the check could hide the very box needed to
    // tick it again.
    pairs = g_RecordDeviationPairsOn[DisplaySlot()] > 0 || g_PrimaryCalibration.pairs.on > 0 || g_PrimaryPairsOffByHand == 1;
    table = g_FileCalibration.table.count > 0 || g_PrimaryCalibration.table.count > 0 || g_PrimaryTableOffByHand == 1;
    boundary = g_PrimaryCalibration.table.boundary;
  }
  int mode = CalibrationPageState::kNoCaption;
  if (pairs) mode = CalibrationPageState::kPairsCaption;
  // A table takes precedence over pairs: with both present and boundary 1, the caption is
  // kBoundaryCaption.
  if (table) mode = boundary == 1 ? CalibrationPageState::kBoundaryCaption : CalibrationPageState::kExactCaption;
  // Without a special calibration the old caption mode stays, as the label is hidden anyway.
  if (mode != CalibrationPageState::kNoCaption && mode != g_CalibrationPage.captionMode) {
    g_CalibrationPage.captionMode = mode;
    view.SetControlText(kSpecialLabel, kCaptionTexts[mode]);
  }
  const int shown = mode != CalibrationPageState::kNoCaption ? 1 : 0;
  if (shown != g_CalibrationPage.specialShown) {
    g_CalibrationPage.specialShown = shown;
    view.ShowControl(kSpecialCheck, shown == 1);
    view.ShowControl(kSpecialLabel, shown == 1);
  }
  // The check tells what is in force, not what is available, so it can be visible and unticked.
  g_CalibrationPage.specialCheck = (c.pairs.on > 0 || c.table.count > 0) ? 1 : 0;
  view.CheckControl(kSpecialCheck, g_CalibrationPage.specialCheck);
  // The waterfall's energy axis follows the calibration.
  DrawWaterfallTitle();
}

namespace {

// After a coefficient entry: the refresh order every calibration change follows.
void RefreshAfterChange() {
  // The new coefficients must already be written and the old ones put aside by
  // PutAsideForAnimation, because the animation at the end moves from the one to the other.
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  ShowCalibrationReadouts();
  UpdateXScrollBar();
  ShowTargetInMainBoxes();
  UpdatePlotLineMarkers();
  ShowCalibrationPoints();
  Host().RepaintNow();
  AnimateToCalibrationInForce();
}

// Fits the listed points for the current target and installs the result. A fit that fails changes
// no calibration and reports itself by setting g_FitRunning to -1, which OnFitAndApply reads.
void RunFit() {
  const int t = std::clamp(g_CalibrationTarget, 1, 3);
  PutAsideForAnimation();
  const PointFitResult r = FitCalibrationPoints(t, g_CalibrationPage.fitFlags);
  if (!r.applied) {
    g_FitRunning = -1;
    return;
  }
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  // Recorded after the fit has succeeded but before anything is written, so a failed fit leaves no
  // undo step and a good one keeps the old values.
  RecordUndo(kUndoCalibrationAndView);
  // The table's count is set to 0, leaving it without entries in force. Only ticked terms are
  // replaced: with just offset and gain ticked, a quadratic term of 0.001 stays as it was,
  // separately for each spectrum.
  auto install = [&r](EnergyCalibration& c) {
    c.table.count = 0;
    CalibrationPolynomial p = c.Polynomial();
    for (int box = 0; box < kCoefficientBoxCount; ++box) {
      if (g_CalibrationPage.fitFlags[box] != 0) SetTerm(p, box, Term(r.coefficients, box));
    }
    c.SetPolynomial(p);
  };
  // Target 1 writes the primary, 2 the second spectrum, and 3 passes both tests and writes both.
  if (t != 2) install(g_PrimaryCalibration);
  if (t != 1) install(g_SecondCalibration);
  ShowCalibrationReadouts();
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  UpdateXScrollBar();
  KeepCalibrationAfterChange();
  ShowTargetInMainBoxes();
  ShowCalibrationPoints();
  Host().RepaintNow();
  AnimateToCalibrationInForce();
}

}  // namespace

// Collects what was shown and what was typed, and lets EvaluateCoefficientEntry decide. A refusal
// restores the boxes, an applied entry is installed and animated, and any other outcome leaves the
// threshold to be checked.
void OnCalibrationPageEnter() {
  if (!Loaded()) {
    ShowCalibrationReadouts();
    return;
  }
  CalibrationPageView& view = PageView();
  EnergyCalibration& target = TargetCalibration();
  CoefficientEntry entry;
  entry.current = target.Polynomial();
  entry.channelCount = g_PrimaryChannelCount;
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    entry.shown[box] = g_CalibrationPage.shown[box];
    entry.typed[box] = view.ControlText(kEdits[box]);
  }
  const std::string typedThreshold = view.ControlText(kThresholdEdit);

  // Taken before any coefficient is written, since this is where the animation starts from.
  PutAsideForAnimation();
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  const CoefficientEntryResult r = EvaluateCoefficientEntry(entry);
  if (r.outcome == CoefficientEntryResult::kRefused) {
    // Back to the last shown texts; the calibration has not been touched at this point.
    for (int box = 0; box < kCoefficientBoxCount; ++box) view.SetControlText(kEdits[box], entry.shown[box]);
    Host().MessageBox(r.refusal, kEntryRefusalCaption, platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  if (r.outcome == CoefficientEntryResult::kApplied) {
    RecordUndo(kUndoCalibrationAndView);
    BusyScope busy;
    Controls().SetControlText(kCalibrationCombo, kManualText);
    EnableRoiResultsUpdateOnce();
    // The same polynomial goes to both spectra when the target is 3.
    if (g_CalibrationTarget != 2) g_PrimaryCalibration.SetPolynomial(r.coefficients);
    if (g_CalibrationTarget != 1) g_SecondCalibration.SetPolynomial(r.coefficients);
    RefreshAfterChange();
    if (r.clamped) Host().MessageBox(kClampWarningText, kClampWarningCaption, platform::MB_OK | platform::MB_ICONWARNING);
    FocusMainWindow();
    return;
  }
  // Reached only when the coefficients were neither refused nor applied, so one Enter never
  // handles both kinds of entry.
  if (typedThreshold != g_CalibrationPage.thresholdText) ThresholdEntered(typedThreshold);
}

// Leaving a box does not apply its text: the user is warned if something was typed, and the
// read-outs then overwrite it with the values in force.
void OnCoefficientEditKillFocus() {
  CalibrationPageView& view = PageView();
  if (!Loaded()) {
    for (int id : kEdits) view.SetControlText(id, "");
    return;
  }
  std::string typed[kCoefficientBoxCount];
  for (int box = 0; box < kCoefficientBoxCount; ++box) typed[box] = view.ControlText(kEdits[box]);
  if (CoefficientsTypedNotEntered(g_CalibrationPage.shown, typed)) {
    Host().MessageBox(kNotEnteredText, kNotEnteredCaption, platform::MB_OK | platform::MB_ICONWARNING);
  }
  ShowCalibrationReadouts();
}

void OnCoefficientEditSetFocus(int box) {
  // A term that is already on returns here, so moving through its box records no undo step.
  if (box < 0 || box >= kCoefficientBoxCount || g_CalibrationPage.fitFlags[box] != 0) return;
  PageView().CheckControl(kFitChecks[box], 1);
  OnFitTermCheck(box, 1);
}

void OnFitTermCheck(int box, int state) {
  if (box < 0 || box >= kCoefficientBoxCount) return;
  // Recorded before the flag changes, so that the step holds the earlier choice of terms.
  RecordUndo(kUndoFitTerms);
  g_CalibrationPage.fitFlags[box] = state != 0 ? 1 : 0;
  PageView().SetReadOnly(kEdits[box], state == 0);
  // Another set of terms makes the applied fit out of date, so the button is reset, though not
  // while a fit is running.
  if (g_FitApplied == 1 && g_FitRunning == 0) ResetFitButton();
}

void OnTermLabelClick(int box) {
  if (box < 0 || box >= kCoefficientBoxCount) return;
  RecordUndo(kUndoFitTerms);
  // The new state is the opposite of the stored flag. The check box has to be set here too,
  // because the click was on the label.
  const int state = g_CalibrationPage.fitFlags[box] != 0 ? 0 : 1;
  PageView().CheckControl(kFitChecks[box], state);
  BusyScope busy;
  OnFitTermCheck(box, state);
}

// Clears a term by writing its neutral value into the box and running the Enter handler, so that
// checks, undo and animation are those of a typed entry.
void OnClearCoefficient(int box) {
  if (box < 0 || box >= kCoefficientBoxCount) return;
  const double current = Term(g_PrimaryCalibration.Polynomial(), box);
  // A gain of 0 would give every channel the same linear energy, so gain is reset to 1 and the
  // other terms to 0: a gain of 2.9 becomes 1, an offset of 5 becomes 0.
  const double wanted = box == kGainBox ? 1.0 : 0.0;
  if (current != wanted) {
    PageView().SetControlText(kEdits[box], box == kGainBox ? "1" : "0");
    // Higher terms also leave the fit, so the next one does not bring them back; offset and gain
    // keep their checks.
    if (box >= kSecondBox) {
      BusyScope busy;
      PageView().CheckControl(kFitChecks[box], 0);
      OnFitTermCheck(box, 0);
    }
    OnCalibrationPageEnter();
  }
  if (box <= kSecondBox) MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

void OnFitAndApply() {
  // Nothing happens without points, or while the last fit still counts as applied.
  if (g_CalibrationPoints.count <= 0 || g_FitApplied == 1) return;
  if (ChannelView()) OnChannelEnergyToggle();
  g_FitRunning = 1;
  RunFit();
  // RunFit has no return value; the -1 it leaves is turned back into 0 here, and the button stays
  // ready for another try.
  if (g_FitRunning < 0) {
    g_FitRunning = 0;
    return;
  }
  g_FitRunning = 0;
  g_FitApplied = 1;
  PageView().SetPressed(kFitButton, true);
  PageView().SetControlText(kFitButton, kFitAppliedText);
  PageView().EnableControl(kFitButton, false);
  Controls().SetControlText(kCalibrationCombo, kFitAppliedComboText);
  EnableRoiResultsUpdateOnce();
  MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

// Switches the deviation pairs or the table of the target on or off, whichever the caption names.
// Target 3 works on the primary and copies the result to the second spectrum afterwards.
void OnSpecialCalibrationCheck(int state) {
  if (ChannelView()) {
    Host().MessageBox(kSwitchToEnergyText, "Calibration Adjustment", platform::MB_OK | platform::MB_ICONINFORMATION);
    OnChannelEnergyToggle();
  }
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  RecordUndo(kUndoCalibrationAndView);
  Controls().SetControlText(kCalibrationCombo, kManualText);
  BusyScope busy;
  g_CalibrationPage.specialCheck = state != 0 ? 1 : 0;

  const bool second = g_CalibrationTarget == 2;
  EnergyCalibration& c = second ? g_SecondCalibration : g_PrimaryCalibration;
  // Holds the entry count of a table that is switched off. The entries themselves stay in place: a
  // count of 1024 moves here and becomes 0, and ticking the box again writes 1024 back.
  int& aside = second ? g_CalibrationPage.secondTableAside : g_CalibrationPage.primaryTableAside;
  const bool pairsMode = g_CalibrationPage.captionMode == CalibrationPageState::kPairsCaption;
  bool tableSwitched = false;
  if (state == 0) {
    if (pairsMode) {
      c.pairs.on = 0;
      (second ? g_SecondPairsSwitchedOff : g_PrimaryPairsOffByHand) = 1;
    } else {
      aside = c.table.count;
      c.table.count = 0;
      (second ? g_SecondTableSwitchedOff : g_PrimaryTableOffByHand) = 1;
      tableSwitched = true;
    }
  } else if (pairsMode) {
    c.pairs.on = 1;
  } else if (aside > 0) {
    c.table.count = aside;
    tableSwitched = true;
  }
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  if (g_CalibrationTarget == 3) CopyPrimaryToSecond();
  ShowCalibrationReadouts();
  Replot();
  // A pairs switch keeps the present view; only a change of table shows the full range again.
  if (tableSwitched) ZoomOutFull();
  UpdatePlotLineMarkers();
  if (g_CalibrationPoints.count > 0) ShowCalibrationPoints();
  UpdateXScrollBar();
  EnableRoiResultsUpdateOnce();
  MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

// Brings back the calibration that came with the file. The primary's polynomial comes from the
// record on display, its table from the file as a whole; the second spectrum takes both from its
// own file calibration.
void OnResetFromFile() {
  if (ChannelView()) OnChannelEnergyToggle();
  if (!Loaded()) return;
  const int t = std::clamp(g_CalibrationTarget, 1, 3);
  PutAsideForAnimation();
  // The marks of a switch-off by hand are dropped, so that they no longer keep the special check
  // visible by themselves.
  if (t != 2) g_PrimaryPairsOffByHand = g_PrimaryTableOffByHand = 0;
  if (t != 1) g_SecondPairsSwitchedOff = g_SecondTableSwitchedOff = 0;
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  RecordUndo(kUndoCalibrationAndView);
  BusyScope busy;
  Controls().SetControlText(kCalibrationCombo, kFromFileComboText);
  g_KeepCalibration = 0;
  Controls().CheckControl(kKeepCalibrationCheck, 0);

  if (t != 2) {
    const int slot = DisplaySlot();
    EnergyCalibration& c = g_PrimaryCalibration;
    c.SetPolynomial(CalibrationPolynomial{g_RecordCalibCoeffs.offset[slot], g_RecordCalibCoeffs.gain[slot],
                                          g_RecordCalibCoeffs.x2[slot], g_RecordCalibCoeffs.x3[slot],
                                          g_RecordCalibCoeffs.x4[slot]});
    c.table = g_FileCalibration.table;
    c.pairs.on = g_RecordDeviationPairsOn[slot];
    if (c.pairs.on > 0) {
      c.pairs = g_FileCalibration.pairs;
      // Copying the whole structure also replaced `on`, so the record's own value is written
      // again.
      c.pairs.on = g_RecordDeviationPairsOn[slot];
    }
  } else {
    EnergyCalibration& c = g_SecondCalibration;
    c.SetPolynomial(g_SecondFileCalibration.Polynomial());
    c.table = g_SecondFileCalibration.table;
    c.pairs.on = g_SecondFileCalibration.pairs.on;
    // Here `on` comes from the same structure, so the copy needs no correction. With pairs off,
    // the pair entries are left as they were.
    if (c.pairs.on > 0) c.pairs = g_SecondFileCalibration.pairs;
  }
  // Target 3 took the primary branch above; the second spectrum gets the primary's calibration,
  // not that of its own file.
  if (t == 3) CopyPrimaryToSecond();
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  ShowCalibrationReadouts();
  // After the read-outs and with the new calibration complete, as it draws the frames from the one
  // put aside to this one.
  AnimateToCalibrationInForce();
  UpdateXScrollBar();
  ShowTargetInMainBoxes();
  UpdatePlotLineMarkers();
  ShowCalibrationPoints();
  MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}
