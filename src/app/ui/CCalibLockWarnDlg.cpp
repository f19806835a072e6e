/*
 * Puts a yes-or-no question and stores the answer in g_KeepCalibrationAnswer before closing. Since
 * reject() does nothing, both buttons end in accept(), and the caller must read the global to tell
 * them apart.
 */
#include "app/ui/CCalibLockWarnDlg.h"

#include "app/PromptDialogs.h"

namespace {

const ControlSpec kTemplate[] = {
    {CCalibLockWarnDlg::kQuestionId, ControlKind::CentredLabel,
     "Do you want to continue using \ncurrent calibration settings?", 10, 8, 190, 20},
    {CCalibLockWarnDlg::kYesId, ControlKind::Button, "Yes", 40, 34, 55, 16},
    {CCalibLockWarnDlg::kNoId, ControlKind::Button, "No", 115, 34, 55, 16},
    {CCalibLockWarnDlg::kAlwaysId, ControlKind::Check, "Always use this selection for this Vantorel session",
     10, 60, 190, 10},
};

}  // namespace

CCalibLockWarnDlg::CCalibLockWarnDlg(QWidget* parent)
    : PromptDialogBase(parent, "Calibration was Modified", kTemplate, 210, 76) {
  OnClick(kYesId, [this] {
    g_KeepCalibrationAnswer = 1;
    accept();
  });
  OnClick(kNoId, [this] {
    g_KeepCalibrationAnswer = 0;
    accept();
  });
  // Stored at the moment of toggling, apart from the answer; unticking the box before answering
  // sets it back to 0.
  OnToggle(kAlwaysId, [](bool checked) { g_NoCalibChangeQuestion = checked ? 1 : 0; });
  SetPlacement(DialogCentrePoint(), true);
}
