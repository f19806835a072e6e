/*
 * Builds the modal subtract dialog from the shared live-time group and its own controls, passes
 * the clicks on to dialog_, and turns the outcome into IDOK or IDCANCEL.
 */
#include "second/ui/CSubtractDlg.h"

#include "platform/HostServices.h"
#include "stores/SecondStores.h"

using namespace normalize_ids;

namespace {

using K = ControlKind;
const ControlSpec kOwnControls[] = {
    {0, K::Group, "User Normalized", 6, 70, 196, 34},
    {kFactorEdit, K::Edit, "", 12, 84, 56, 12},
    {kSubtractUserButton, K::DefaultButton, "SUBTRACT\nUser Normalized", 120, 76, 76, 24},
    {kClearAfterSubtractBox, K::Check, "Clear Second Spectrum After Subtraction", 8, 110, 196, 10},
};

const std::vector<ControlSpec>& Template() {
  static const std::vector<ControlSpec> specs =
      WithLiveTimeGroup("Livetime Normalized", kSubtractLiveTimeButton, "SUBTRACT\nLivetime Normalized", kOwnControls);
  return specs;
}

}  // namespace

// view_ is declared before dialog_, so it is already constructed when dialog_ receives it.
CSubtractDlg::CSubtractDlg(QWidget* parent)
    : PromptDialogBase(parent, "Subtract Second Spectrum", Template(), 208, 126),
      view_(Controls(), [this] { accept(); }),
      dialog_(view_) {
  OnClick(kSubtractLiveTimeButton, [this] { dialog_.SubtractLiveTimeNormalized(); });
  OnClick(kSubtractUserButton, [this] { dialog_.SubtractUserNormalized(); });
  OnToggle(kClearAfterSubtractBox, [this](bool checked) { dialog_.ClearAfterToggled(checked); });
  SetPlacement(DialogCentrePoint(), false);
  // Init comes last, when the controls exist and their handlers are connected.
  dialog_.Init();
}

bool CSubtractDlg::OnEnterKey() {
  dialog_.SubtractUserNormalized();
  return true;
}

int CSubtractDlg::Run(QWidget* parent) {
  CSubtractDlg dialog(parent);
  // Acceptance alone is not enough: a dialog accepted while g_SubtractMode is 0 still returns
  // IDCANCEL.
  return dialog.exec() == QDialog::Accepted && g_SubtractMode != 0 ? platform::IDOK : platform::IDCANCEL;
}
