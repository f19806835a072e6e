// Which data set of a file to show: one of two data types, one run of a multi-run file, one of
// two gains or of two binnings (g_DataSetDialogMode, app/PromptDialogs.h).
#pragma once

#include "app/ui/PromptDialogBase.h"

class CTwoDetWarnDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFoundTextId = 1263, kSelectTextId = 1009;
  static constexpr int kFirstId = 1024, kSecondId = 1032;
  static constexpr int kRunEditId = 1010, kPreviousRunId = 1004, kNextRunId = 1264;
  static constexpr int kRememberId = 1023;

  explicit CTwoDetWarnDlg(QWidget* parent = nullptr);

  // Enter: the run typed (mode 1) and the first choice.
  bool OnEnterKey() override;
  // Esc and the close box: choice 0.
  void reject() override;

 private:
  void ShowRun();
  void StepRun(int step);
  void ReadRun();
  void Choose(int choice);
};
