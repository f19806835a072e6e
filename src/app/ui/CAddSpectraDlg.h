// "Add Spectra Together": the factor the second spectrum is multiplied by before it is added to
// the primary, and the two options of the addition (app/PromptDialogs.h).
#pragma once

#include "app/ui/PromptDialogBase.h"

class CAddSpectraDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFactorId = 1010;
  static constexpr int kClearSecondId = 1023, kAddTimesId = 1024;
  static constexpr int kAddId = 1121;

  explicit CAddSpectraDlg(QWidget* parent = nullptr);

 private:
  void OnAdd();
};
