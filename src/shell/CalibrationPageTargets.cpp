// The calibration page's targets and animation: the animated change from the calibration put aside
// to the one in force, the channel/energy toggle and the target radios.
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
#include "nuclides/ResultsPanel.h"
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

// Moves the display from one calibration to another: by animated frames, by switching between
// energy and channels, or by changing the target, which is 1 for the primary spectrum, 2 for the
// second and 3 for both. The old state must be put aside before the live calibration changes,
// since AnimateToCalibrationInForce blends from the saved values to the live ones.
// OnChannelEnergyToggle and OnApplyTarget call each other: g_CalibrationPageLoading makes the
// nested target change skip its checks and undo step, and g_TargetSwitchInProgress keeps the
// nested toggle from reapplying the saved target.
void PutAsideRoiBounds() {
  for (int k = 0; k < RoiCount(); ++k) {
    g_PreviousRoiBounds.lower[k] = g_RoiTable.lowerChannel[k];
    g_PreviousRoiBounds.upper[k] = g_RoiTable.upperChannel[k];
  }
}

void PutAsideForAnimation() {
  SavePreviousCalibration();
  PutAsideRoiBounds();
}

namespace {

// Busy-waits until kFrameSpacingMs have passed since `previous` and returns the time read.  A
// clock that stops moving ends the wait instead of hanging the window.
int64_t WaitForFrame(int64_t previous) {
  // Counts successive equal reads, and any change of the clock resets it. The limit must stay well
  // above the number of reads that fit into one clock tick, or frames would be cut short.
  constexpr long kStuckReads = 10'000'000;
  int64_t now = PlotClockMs();
  int64_t last = now;
  long unchanged = 0;
  while (now - previous < kFrameSpacingMs && unchanged < kStuckReads) {
    now = PlotClockMs();
    unchanged = now == last ? unchanged + 1 : 0;
    last = now;
  }
  return now;
}

}  // namespace

void AnimateToCalibrationInForce() {
  const CalibrationPolynomial primary = g_PrimaryCalibration.Polynomial();
  const CalibrationPolynomial second = g_SecondCalibration.Polynomial();
  const int primaryForm = g_PrimaryCalibration.form;
  const int secondForm = g_SecondCalibration.form;
  const bool moveRois = g_AnimateRoiBounds == 1;
  const int rois = RoiCount();
  // The loop overwrites the live bounds, so the end values are copied first, like the two
  // polynomials above.
  std::vector<double> lower(g_RoiTable.lowerChannel, g_RoiTable.lowerChannel + rois);
  std::vector<double> upper(g_RoiTable.upperChannel, g_RoiTable.upperChannel + rois);

  int64_t previousStep = 0;
  // Draws nine frames, with f from 0.1 to 0.9. A gain going from 0.5 to 0.7 stands at 0.6 in the
  // fifth; the end state is set after the loop.
  for (int i = 1; i < kFrames; ++i) {
    const double f = static_cast<double>(i) / kFrames;
    // With previousStep at 0, the first wait returns at once if the clock already reads 30 or
    // more.
    previousStep = WaitForFrame(previousStep);
    g_PrimaryCalibration.SetPolynomial(Interpolate(g_PreviousCalibration.primary, primary, f));
    if (moveRois) {
      for (int k = 0; k < rois; ++k) {
        g_RoiTable.lowerChannel[k] = g_PreviousRoiBounds.lower[k] + (lower[k] - g_PreviousRoiBounds.lower[k]) * f;
        g_RoiTable.upperChannel[k] = g_PreviousRoiBounds.upper[k] + (upper[k] - g_PreviousRoiBounds.upper[k]) * f;
      }
    }
    MarkMarkersStale();
    if (g_PlotSecondLoaded == 1) g_SecondCalibration.SetPolynomial(Interpolate(g_PreviousCalibration.second, second, f));
    Replot();
    UpdatePlotLineMarkers();
    GetPlotHost().Present(true);
  }

  // Writes the saved end values instead of a tenth blend, so rounding in the interpolation cannot
  // creep into the calibration or the ROI bounds.
  g_PrimaryCalibration.SetPolynomial(primary);
  g_PrimaryCalibration.form = primaryForm;
  if (moveRois) {
    std::copy(lower.begin(), lower.end(), g_RoiTable.lowerChannel);
    std::copy(upper.begin(), upper.end(), g_RoiTable.upperChannel);
  }
  if (g_PlotSecondLoaded == 1) {
    g_SecondCalibration.SetPolynomial(second);
    g_SecondCalibration.form = secondForm;
  }
  MarkMarkersStale();
  Replot();
  UpdatePlotLineMarkers();
}

void ShowTargetCalibrationAndRedraw() {
  ShowTargetInMainBoxes();
  // Repaints the boxes before the animation, which holds the thread in WaitForFrame between its
  // frames.
  Host().RepaintNow();
  // When g_UndoXWindowChanged is not 0, the new calibration is drawn in a single step.
  if (g_AnimateChanges == 1 && g_UndoXWindowChanged == 0.0) {
    AnimateToCalibrationInForce();
  } else {
    Replot();
  }
  UpdateXScrollBar();
  if (g_FileParametersOpen == 1) OnFileParameters();
  ShowCalibrationReadouts();
  Controls().SetControlText(kDateBox, g_RecordDates[DisplaySlot()]);
  Controls().SetControlText(kTimeBox, g_RecordTimes[DisplaySlot()]);
  Host().RepaintNow();
}


void OnChannelEnergyToggle() {
  if (g_StoredCalibrationChoice > 0 && g_IdOverlayOn == 1) nuclides::ClearResultOverlay();
  RecordUndo(kUndoCalibrationAndView);
  bool autoscale = false;
  // Slides a window that starts below zero to the right and keeps its width: -50 to 950 becomes 0
  // to 1000. As other data may then be in view, the Y range is computed again further down.
  auto shiftToZero = [&](double& lo, double& hi) {
    if (lo < 0.0) {
      hi -= lo;
      lo = 0.0;
      autoscale = true;
    }
  };

  // A choice of 1 or more means the energy axis is shown and this branch goes to channels; 0 is
  // channel view, and the other branch goes back.
  if (g_StoredCalibrationChoice >= 1) {
    AxisToggleSaved& s = g_AxisToggleSaved;
    auto putAside = [](AxisToggleSaved::Spectrum& saved, const EnergyCalibration& c, int wraps) {
      std::copy(c.coeffs, c.coeffs + 5, saved.coeffs);
      saved.pairsOn = c.pairs.on;
      saved.tableCount = c.table.count;
      saved.wraps = wraps;
    };
    putAside(s.primary, g_PrimaryCalibration, g_PrimaryWraps);
    putAside(s.second, g_SecondCalibration, g_SecondWraps);
    // Becomes 1 below when a second spectrum is loaded and its calibration is replaced, so the way
    // back restores that calibration just in this case.
    s.secondGivenIdentity = 0;
    s.target = g_CalibrationTarget;
    s.comboItem = g_StoredCalibrationChoice;
    s.keepCalibration = g_KeepCalibration;
    s.comboText = Controls().ControlText(kCalibrationCombo);
    // The switch itself runs with the primary spectrum as target. The target saved in s.target is
    // reapplied after SetPlotXRange, unless OnApplyTarget started this toggle.
    if (g_CalibrationTarget != 1) {
      const int forced = g_CalibrationPageLoading;
      g_CalibrationPageLoading = 1;
      OnApplyTarget(1);
      g_CalibrationPageLoading = forced;
    }

    // The window must be converted while the energy calibration is still in force; after the
    // identity is set, energies would be taken for channels.
    double lo = EnergyToChannel(g_PlotXMin);
    double hi = EnergyToChannel(g_PlotXMax);
    // A window that reaches past the wrap energy ends at the wrap channel.
    if (g_PrimaryWraps == 1 && g_PrimaryWrapEnergy < g_PlotXMax) hi = g_PrimaryWrapChannel;
    shiftToZero(lo, hi);
    g_PlotXMin = lo;
    g_PlotXMax = hi;
    if (g_MarkerLineOn == 1) g_MarkerEnergy = g_MarkerChannel;

    g_StoredCalibrationChoice = 0;
    Controls().SetControlText(kCalibrationCombo, kChannelViewComboText);
    if (g_KeepCalibration == 1) {
      g_KeepCalibration = 0;
      Controls().CheckControl(kKeepCalibrationCheck, 0);
    }
    // Offset 0 and gain 1 make channel 662 read as 662. Pairs and table are switched off too, so
    // that they cannot alter that result.
    auto identity = [](EnergyCalibration& c) {
      c.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
      c.pairs.on = 0;
      c.table.count = 0;
      c.form = kQuadraticForm;
    };
    identity(g_PrimaryCalibration);
    g_PrimaryWraps = 0;
    g_RoiEnergiesFixed = 0;
    for (int k = 0; k < RoiCount(); ++k) {
      g_RoiTable.lowerEnergy[k] = g_RoiTable.lowerChannel[k];
      g_RoiTable.upperEnergy[k] = g_RoiTable.upperChannel[k];
    }
    if (g_PlotSecondLoaded == 1) {
      identity(g_SecondCalibration);
      s.secondGivenIdentity = 1;
    }
    s.saved = 1;
    WaterfallAxisFollows(false);
  } else {
    AxisToggleSaved& s = g_AxisToggleSaved;
    // With nothing put aside there is no calibration to return to, so the view stays in channels.
    if (s.saved == 0) return;
    g_StoredCalibrationChoice = s.comboItem;
    Controls().SetControlText(kCalibrationCombo, s.comboText);
    auto putBack = [](const AxisToggleSaved::Spectrum& saved, EnergyCalibration& c) {
      std::copy(saved.coeffs, saved.coeffs + 5, c.coeffs);
      c.pairs.on = saved.pairsOn;
      c.table.count = saved.tableCount;
      // Comes last because the form is not saved and FormForTerms works on the restored
      // calibration.
      c.form = FormForTerms(c);
    };
    putBack(s.primary, g_PrimaryCalibration);
    g_PrimaryWraps = s.primary.wraps;
    WaterfallAxisFollows(true);
    if (s.secondGivenIdentity == 1) {
      putBack(s.second, g_SecondCalibration);
      g_SecondWraps = s.second.wraps;
    }
    g_KeepCalibration = s.keepCalibration;
    Controls().CheckControl(kKeepCalibrationCheck, g_KeepCalibration);

    // Here the order is the reverse of the other branch: the calibration is put back first, so
    // these calls turn channels into keV.
    double lo = ChannelToEnergy(g_PlotXMin);
    // If the wrap lies left of the window, the view falls back to the whole range up to it. With a
    // wrap at channel 900 and a window from 1000 to 2000, both tests hold and the axis runs from 0
    // to the wrap energy.
    if (g_PrimaryWraps == 1 && g_PrimaryWrapChannel < g_PlotXMin - 0.5) {
      lo = 0.0;
      autoscale = true;
    }
    double hi = ChannelToEnergy(g_PlotXMax);
    if (g_PrimaryWraps == 1 && g_PrimaryWrapChannel < g_PlotXMax - 0.5) hi = g_PrimaryWrapEnergy;
    shiftToZero(lo, hi);
    g_PlotXMin = lo;
    g_PlotXMax = hi;
    s.saved = 0;
  }

  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  // Runs in both directions, and undoes the temporary change to target 1 as well as a target
  // chosen during channel view.
  if (g_AxisToggleSaved.target != g_CalibrationTarget && g_TargetSwitchInProgress == 0) {
    const int forced = g_CalibrationPageLoading;
    g_CalibrationPageLoading = 1;
    OnApplyTarget(std::clamp(g_AxisToggleSaved.target, 1, 3));
    g_CalibrationPageLoading = forced;
  }
  ShowTargetInMainBoxes();
  g_RoiEnergiesFixed = 0;
  g_CalibPageLeftInChannels = 0;
  g_QuietRoiInfo = g_RoiInfoBoxShown;
  MarkMarkersStale();
  if (autoscale) ComputeVisibleYRange();
  Replot();
  UpdateXScrollBar();
  Host().RepaintNow();
  FocusMainWindow();
  if (g_FileParametersOpen == 1) OnFileParameters();
  ShowCalibrationReadouts();
  EnableRoiResultsUpdateOnce();
  ClearCursorReadout();
  if (ChannelView() || g_XAxisForcedChannels == 1) Controls().SetControlText(kEnergyReadout, "NA");
  // The pointer still stands where it was: show what its column reads on the new axis.
  FormatCursorReadout();
  // The fit column depends on ChannelToEnergy, so its values must be worked out again for the new
  // axis.
  if (g_CalibrationPoints.count > 0) ShowCalibrationPoints();
}

void OnApplyTarget(int target) {
  if (target < 1 || target > 3) return;
  const bool forced = g_CalibrationPageLoading == 1;
  const int old = std::clamp(g_CalibrationTarget, 1, 3);
  if (!forced) {
    if (g_SecondLoaded != 1 || old == target) {
      // Checks the radio of the target still in force, so that a refused choice does not stay
      // marked.
      CheckRadio(old);
      return;
    }
    if (target == 3) {
      // An exact energy table belongs to one channel count: a table for 1024 channels is refused
      // for a second spectrum of 2048.
      if (g_PrimaryCalibration.table.count > 0 && g_PrimaryChannelCount != g_SecondChannelCount) {
        Host().MessageBox(
            "The number channels are not the same.\nExact energies cannot be applied to the second spectrum.",
            "Calibration Warning", platform::MB_OK | platform::MB_ICONWARNING);
        CheckRadio(old);
        return;
      }
      if (ChannelView()) {
        // Leaving channel view comes first, or the identity would be copied to the second
        // spectrum. The flag keeps the toggle from reapplying the old target in the middle of this
        // change.
        g_TargetSwitchInProgress = 1;
        Host().MessageBox(kSwitchToEnergyText, "Calibration Adjustment", platform::MB_OK | platform::MB_ICONINFORMATION);
        OnChannelEnergyToggle();
        g_TargetSwitchInProgress = 0;
      }
      g_AnimateChanges = 1;
      g_AnimateRoiBounds = 1;
      RecordUndo(kUndoCalibrationAndView);
    } else {
      RecordUndo(kUndoCalibrationTarget);
    }
  }
  g_CalibrationTarget = target;
  CheckRadio(target);
  Controls().CheckCommand(kSecondOnlyCommand, target == 2);
  SetTargetCaptions(target);
  ShowTargetInMainBoxes();
  ShowCalibrationReadouts();
  if (target == 3) {
    // The order matters: put aside the second spectrum's old calibration, overwrite it with the
    // primary's, then animate between the two. Forced calls take this path too.
    PutAsideForAnimation();
    CopyPrimaryToSecond();
    if (g_CalibrationPoints.count > 0) ResetFitButton();
    AnimateToCalibrationInForce();
    UpdateXScrollBar();
  } else if (g_CalibrationPoints.count > 0) {
    ResetFitButton();
  }
}

void OnSecondOnlyCommand() {
  // From target 2 this returns to the primary spectrum; from 1 or 3 it goes to 2.
  if (g_SecondLoaded == 1) OnApplyTarget(g_CalibrationTarget == 2 ? 1 : 2);
  FocusMainWindow();
}
