/*
 * Builds the calibration warning from a control table, fills in the loader's message and links the
 * check box to the global that holds the user's choice.
 */
#include "app/ui/CWarning1Dlg.h"

#include "app/PromptDialogs.h"
#include "app/Settings.h"

namespace {

const ControlSpec kTemplate[] = {
    {0, ControlKind::CentredLabel, "WARNING: NO CALIBRATION FOUND IN FILE!", 10, 8, 200, 10},
    {CWarning1Dlg::kMessageId, ControlKind::ReadOnlyText, "", 10, 22, 200, 36},
    {CWarning1Dlg::kDoNotShowId, ControlKind::Check, "Do not show this message again", 10, 66, 140, 10},
    {CWarning1Dlg::kOkId, ControlKind::DefaultButton, "OK", 160, 63, 50, 14},
};

}  // namespace

CWarning1Dlg::CWarning1Dlg(QWidget* parent)
    : PromptDialogBase(parent, "CALIBRATION WARNING", kTemplate, 220, 84) {
  Controls().SetText(kMessageId, g_CalibrationWarningText);
  Controls().SetCheck(kDoNotShowId, g_NoCalibrationWarning);
  // Connected after the box is filled, and stores each toggle at once, so the choice does not
  // depend on OK.
  OnToggle(kDoNotShowId, [](bool checked) { g_NoCalibrationWarning = checked ? 1 : 0; });
  OnClick(kOkId, [this] { accept(); });
  SetPlacement(DialogCentrePoint(), false);
}
