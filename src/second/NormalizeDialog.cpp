/*
 * Runs the normalise dialog and the choice made in the subtract dialog, against a view interface
 * in place of real widgets. OnNormalizeSecond takes the factor in force, marks the dialog open and
 * asks the main window for it; the constructor then registers the object in s_open, which is how
 * the free functions reach it. Commands that change the factor record an undo step, store it in
 * g_SecondFactor and hand it to ApplySecondFactor for drawing. The subtract dialog only leaves a
 * mode and a factor in globals.
 */
#include "second/NormalizeDialog.h"


#include "app/MainLayout.h"
#include "app/Undo.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "second/NormalizeRules.h"
#include "second/SecondUpcalls.h"
#include "second/SpectrumArithmetic.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"

using namespace normalize_ids;

namespace {

NormalizeSecondDialog* s_open = nullptr;

// The unrounded ratio goes into the caller's global, so the live-time commands later use the full
// value and not the rounded text in kRatioBox.
void ShowReadouts(FactorDialogView& view, double& ratio) {
  const LiveTimeReadouts r = MakeLiveTimeReadouts(DisplayedLiveTime(), g_SecondLiveTime);
  ratio = r.ratio;
  view.SetText(kPrimaryLiveBox, r.primary);
  view.SetText(kSecondLiveBox, r.second);
  view.SetText(kRatioBox, r.ratioText);
  view.SetText(kFactorEdit, RatioText(g_SecondFactor));
}

void Say(const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

}  // namespace

NormalizeSecondDialog::NormalizeSecondDialog(FactorDialogView& view) : view_(view) { s_open = this; }

NormalizeSecondDialog::~NormalizeSecondDialog() {
  // Clears the pointer only if it still names this object, so destroying an older dialog cannot
  // unregister a newer one.
  if (s_open == this) s_open = nullptr;
}

void NormalizeSecondDialog::Init() {
  ShowReadouts(view_, g_NormalizeRatio);
  view_.Check(kAutoNormalizeBox, g_AutoNormalizeSecond == 1);
  view_.Enable(kApplyFactorButton, false);
  view_.Enable(kResetButton, g_SecondFactor != 1.0);
}

// Uses the ratio Init stored when the dialog opened. The non-empty status text replaces the usual
// multiplier line.
void NormalizeSecondDialog::ApplyLiveTime() {
  RecordUndoStep(kUndoCalibrationAndView);
  g_NormalizeEntry = g_SecondFactor = g_NormalizeRatio;
  ApplySecondFactor(g_SecondFactor, " Livetime Normalized           ");
  view_.Enable(kResetButton, true);
  Cancel();
}

void NormalizeSecondDialog::ApplyFactor() {
  double value = 0.0;
  // A refused text returns before the undo step, so the factor in force and the drawing stay as
  // they were; only the edit box goes back to 1.0.
  if (!ParseNormalizeFactor(view_.Text(kFactorEdit), value)) {
    Say("Insert Number between 0.0 and 1e+10");
    view_.SetText(kFactorEdit, "1.0");
    view_.Enable(kResetButton, true);
    return;
  }
  g_NormalizeEntry = value;
  RecordUndoStep(kUndoCalibrationAndView);
  g_SecondFactor = value;
  ApplySecondFactor(value);
  view_.Enable(kApplyFactorButton, false);
  view_.Enable(kResetButton, true);
}

// Up-down click on the factor in force, not on text typed but not yet applied. A zero delta
// returns before the click time is kept, so it does not affect the next click's speed.
void NormalizeSecondDialog::Step(int delta, int64_t nowMs) {
  if (delta == 0) return;
  // previousClickMs_ starts at half the lowest int64, so the first click counts as a slow one and
  // the subtraction in StepFactor does not overflow.
  const FactorStep step = StepFactor(g_SecondFactor, delta, g_PlotLogY == 1, nowMs, previousClickMs_);
  previousClickMs_ = nowMs;
  // Quick clicks that follow one another share the undo step of the slow click before them.
  if (step.recordUndo) RecordUndoStep(kUndoCalibrationAndView);
  g_NormalizeEntry = step.factor;
  // With factor 0.5 on a linear axis, a quick down click gives 0.5 / 1.05 = 0.47619, shown as
  // "0.476"; 0.476 is then read back and applied.
  view_.SetText(kFactorEdit, StepFactorText(step.factor));
  // What the box shows is what is applied, so the shown and the drawn factor agree.
  const double shown = platform::Atof(view_.Text(kFactorEdit));
  g_NormalizeEntry = g_SecondFactor = shown;
  ApplySecondFactor(shown);
  view_.Enable(kApplyFactorButton, true);
  view_.Enable(kResetButton, true);
}

void NormalizeSecondDialog::FactorEdited() {
  view_.Enable(kApplyFactorButton, true);
  view_.Enable(kResetButton, true);
}

void NormalizeSecondDialog::Reset() {
  RecordUndoStep(kUndoCalibrationAndView);
  g_NormalizeEntry = g_SecondFactor = 1.0;
  view_.SetText(kFactorEdit, "1.000");
  ApplySecondFactor(1.0);
  view_.Enable(kApplyFactorButton, false);
  view_.Enable(kResetButton, false);
}

void NormalizeSecondDialog::ToggleAutoNormalize() {
  g_AutoNormalizeSecond = g_AutoNormalizeSecond == 1 ? 0 : 1;
  view_.Check(kAutoNormalizeBox, g_AutoNormalizeSecond == 1);
}

// Closes without taking back factors already applied. The flag drops first, so
// ShowFactorInNormalizeDialog leaves the dialog alone even while s_open is still set.
void NormalizeSecondDialog::Cancel() {
  g_NormalizeDlgOpen = 0;
  view_.Close();
}

// Display only: the caller has the factor already, so nothing is stored or redrawn here, and Apply
// is disabled.
void NormalizeSecondDialog::ShowFactor(double x) {
  view_.SetText(kFactorEdit, StepFactorText(x));
  view_.Enable(kApplyFactorButton, false);
  view_.Enable(kResetButton, true);
}


NormalizeSecondDialog* OpenNormalizeDialog() { return s_open; }

void OnNormalizeSecond() {
  if (g_NormalizeDlgOpen == 1) return;
  if (g_SecondNormalizable == 0) {
    platform::Host().MessageBox("Sorry!  Second spectrum is not loaded!", "Normalize Second Spectrum",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  // The multiplier in force, however it was set since the dialog last set it (the reset command,
  // a reload, the mouse, undo).
  g_SecondFactor = g_PlotLogY == 1 ? FactorOnLogAxis() : g_SecondMultiplier;
  UpdateDialogCentre();
  // The flag is set before the up-call, so a second command arriving meanwhile returns at the top.
  // The dialog has to be constructed within the up-call, since s_open is tested straight after it.
  g_NormalizeDlgOpen = 1;
  Upcall(SecondUpcallTable().openNormalizeDialog, "OpenNormalizeDialog");
  // A dialog that did not open leaves the command free for the next try.
  if (s_open == nullptr) g_NormalizeDlgOpen = 0;
}

void CloseNormalizeDialogNow() {
  if (s_open != nullptr) {
    s_open->Cancel();
  } else {
    g_NormalizeDlgOpen = 0;
  }
}

void ShowFactorInNormalizeDialog(double x) {
  if (s_open != nullptr && g_NormalizeDlgOpen == 1) s_open->ShowFactor(x);
}

void SubtractSecondDialog::Init() {
  // Mode 0 means no choice yet; it stays so if the dialog closes without one of the two subtract
  // commands.
  g_SubtractMode = 0;
  if (g_PlotLogY == 1) g_SecondFactor = FactorOnLogAxis();
  view_.Check(kClearAfterSubtractBox, g_SubtractClearsSecond == 1);
  ShowReadouts(view_, g_SubtractRatio);
  // Read back after ShowReadouts has filled the box, to be restored when a negative factor is
  // refused.
  shownFactor_ = view_.Text(kFactorEdit);
}

void SubtractSecondDialog::SubtractLiveTimeNormalized() {
  g_SubtractFactor = g_SubtractRatio;
  g_SubtractMode = 1;
  view_.Close();
}

// Leaves mode 2 and the typed factor for the code that does the subtraction. Zero is accepted.
bool SubtractSecondDialog::SubtractUserNormalized() {
  const std::string text = platform::Trimmed(view_.Text(kFactorEdit));
  const double value = platform::Atof(text);
  if (value < 0.0) {
    Say("Negative Factors Not Allowed!");
    view_.SetText(kFactorEdit, shownFactor_);
    g_SubtractMode = 0;
    return false;
  }
  g_SubtractFactor = value;
  g_SubtractMode = 2;
  view_.Close();
  return true;
}

void SubtractSecondDialog::ClearAfterToggled(bool checked) { g_SubtractClearsSecond = checked ? 1 : 0; }
