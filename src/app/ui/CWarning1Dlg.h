// "CALIBRATION WARNING": the file has no calibration; g_CalibrationWarningText says what the
// loader did instead (app/PromptDialogs.h).
#pragma once

#include "app/ui/PromptDialogBase.h"

class CWarning1Dlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kMessageId = 1010;
  static constexpr int kDoNotShowId = 1023;
  static constexpr int kOkId = 1;

  explicit CWarning1Dlg(QWidget* parent = nullptr);
};
