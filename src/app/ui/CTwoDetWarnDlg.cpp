/*
 * Asks which data set of a file to show and answers through globals: g_DataSetChoice becomes 1 or
 * 2, or 0 when the dialog is dismissed, and g_SelectedRun holds the run. The constructor resets
 * both, hides the mode-dependent controls and shows those that g_DataSetDialogMode calls for, so
 * the mode must be set first. The step buttons change g_SelectedRun at once, while a typed run
 * counts only when ReadRun collects it on Select or Enter.
 */
#include "app/ui/CTwoDetWarnDlg.h"

#include <algorithm>

#include "app/PromptDialogs.h"
#include "platform/Numbers.h"

namespace {

const ControlSpec kTemplate[] = {
    {CTwoDetWarnDlg::kFoundTextId, ControlKind::CentredLabel, "Found two different data types in this file.",
     10, 8, 200, 10},
    {CTwoDetWarnDlg::kSelectTextId, ControlKind::CentredLabel, "Select data type you would like to display.",
     10, 20, 200, 10},
    {CTwoDetWarnDlg::kPreviousRunId, ControlKind::Button, "<", 60, 36, 14, 14},
    {CTwoDetWarnDlg::kRunEditId, ControlKind::Edit, "", 76, 37, 68, 12},
    {CTwoDetWarnDlg::kNextRunId, ControlKind::Button, ">", 146, 36, 14, 14},
    {CTwoDetWarnDlg::kFirstId, ControlKind::Button, "", 25, 56, 75, 16},
    {CTwoDetWarnDlg::kSecondId, ControlKind::Button, "", 120, 56, 75, 16},
    {CTwoDetWarnDlg::kRememberId, ControlKind::Check, "Always use this selection (session only)", 25, 80, 180,
     10},
};

// The number of runs, never below 1.
int RunCount() { return std::max(1, g_RpmRunCount); }

// These must be the modes whose case in the constructor shows the check box.
bool RemembersChoice() { return g_DataSetDialogMode == 2 || g_DataSetDialogMode == 6; }

}  // namespace

CTwoDetWarnDlg::CTwoDetWarnDlg(QWidget* parent)
    : PromptDialogBase(parent, "  File Data Warning", kTemplate, 220, 96, TemplateFont(9)) {
  g_SelectedRun = 1;
  g_DataSetChoiceMemory = 0;
  g_LastDataSetDialogMode = g_DataSetDialogMode;
  g_DataSetChoice = 0;
  for (int id : {kPreviousRunId, kRunEditId, kNextRunId, kFirstId, kSecondId, kRememberId})
    Controls().Find(id)->hide();

  auto show = [this](std::initializer_list<int> ids) {
    for (int id : ids) Controls().Find(id)->show();
  };
  auto texts = [this](const char* found, const char* select, const std::string& first,
                      const std::string& second) {
    Controls().SetText(kFoundTextId, found);
    Controls().SetText(kSelectTextId, select);
    Controls().SetText(kFirstId, first);
    Controls().SetText(kSecondId, second);
  };
  switch (g_DataSetDialogMode) {
    // Mode 0 keeps the template's two message texts and only labels the buttons.
    case 0:
      show({kFirstId, kSecondId});
      Controls().SetText(kFirstId, g_RpmModelText);
      Controls().SetText(kSecondId, g_IdentifierModelText);
      break;
    case 1:
      show({kRunEditId, kPreviousRunId, kNextRunId, kSecondId});
      texts("Found multiple RPM runs in this file.", "Select run you would like to display.", "", "Select");
      ShowRun();
      break;
    case 2:
      show({kFirstId, kSecondId, kRememberId});
      texts("Found multiple sets of spectra using different gains.",
            "Select spectra you would like to display.", "8 MeV", "2.5 MeV");
      break;
    case 6:
      show({kFirstId, kSecondId, kRememberId});
      texts("Found duplicate spectra using different binning.",
            "Select which spectra you would like to display.", "Linear", "Compressed");
      break;
    default: break;
  }

  OnClick(kNextRunId, [this] { StepRun(1); });
  OnClick(kPreviousRunId, [this] { StepRun(-1); });
  OnClick(kFirstId, [this] { Choose(1); });
  OnClick(kSecondId, [this] {
    // Must come before Choose, which closes the dialog; outside mode 1 it does nothing.
    ReadRun();
    Choose(2);
  });
  SetPlacement(DialogCentrePoint(), true);
}

void CTwoDetWarnDlg::ShowRun() {
  // The box holds text such as "3 of 12", so ReadRun depends on Atol taking the leading number.
  Controls().SetText(kRunEditId, platform::FormatPrintf("%d of %d", g_SelectedRun, RunCount()));
}

void CTwoDetWarnDlg::StepRun(int step) {
  const int count = RunCount();
  int run = g_SelectedRun + step;
  // Stepping wraps round: with 5 runs, forward from 5 gives 6 and then 1, and back from 1 gives 0
  // and then 5.
  if (run > count) run = 1;
  if (run < 1) run = count;
  g_SelectedRun = run;
  ShowRun();
}

void CTwoDetWarnDlg::ReadRun() {
  if (g_DataSetDialogMode != 1) return;
  // With 5 runs, a typed 9 becomes 5 and a typed 0 becomes 1. RunCount() is at least 1, which
  // keeps the bounds in the order std::clamp requires.
  g_SelectedRun = std::clamp(platform::Atol(Controls().Text(kRunEditId)), 1, RunCount());
}

void CTwoDetWarnDlg::Choose(int choice) {
  g_DataSetChoice = choice;
  // Without a ticked box the memory keeps the 0 set by the constructor.
  if (RemembersChoice() && Controls().Check(kRememberId) == 1) g_DataSetChoiceMemory = choice;
  accept();
}

bool CTwoDetWarnDlg::OnEnterKey() {
  ReadRun();
  g_DataSetChoice = 1;
  accept();
  return true;
}

void CTwoDetWarnDlg::reject() {
  // Clears any earlier choice before the base class closes the dialog.
  g_DataSetChoice = 0;
  PromptDialogBase::reject();
}
