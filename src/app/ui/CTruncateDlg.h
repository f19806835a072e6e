// "Truncate Spectrum": the current channel count and the count to cut the displayed spectrum to.
// OK leaves the accepted count in g_TruncateChannelCount (0 when none was accepted).
#pragma once

#include "app/ui/PromptDialogBase.h"

class CTruncateDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kCurrentId = 1010;
  static constexpr int kNewCountId = 1011;
  static constexpr int kSpinId = 1216;

  explicit CTruncateDlg(QWidget* parent);

  // The up-down: delta > 0 the power of two below, delta < 0 the one above.
  void OnSpin(int delta);
  void OnOK();

 private:
  int current_ = 0;
  int newCount_ = 0;
};
