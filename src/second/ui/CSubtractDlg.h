// "Subtract Second Spectrum": the modal dialog over the subtract choice
// (second/NormalizeDialog.h SubtractSecondDialog).
#pragma once

#include "app/ui/PromptDialogBase.h"
#include "second/NormalizeDialog.h"
#include "second/ui/DialogViewAdapter.h"

class CSubtractDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  explicit CSubtractDlg(QWidget* parent);
  // Runs the dialog; IDOK when a subtraction was chosen.
  static int Run(QWidget* parent);

 protected:
  bool OnEnterKey() override;

 private:
  DialogControlsView view_;
  SubtractSecondDialog dialog_;
};
