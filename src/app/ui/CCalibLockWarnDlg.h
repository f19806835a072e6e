// "Calibration was Modified": keep the calibration changed by hand for the new file?  One of the
// two buttons must be chosen; Esc and the close box do nothing (app/PromptDialogs.h).
#pragma once

#include "app/ui/PromptDialogBase.h"

class CCalibLockWarnDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kQuestionId = 1214;
  static constexpr int kYesId = 1024, kNoId = 1032;
  static constexpr int kAlwaysId = 1023;

  explicit CCalibLockWarnDlg(QWidget* parent = nullptr);

  void reject() override {}
};
