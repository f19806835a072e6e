// "Normalize Second Spectrum": the modeless window over the normalise dialog's behaviour
// (second/NormalizeDialog.h).  It deletes itself when it closes.
#pragma once

#include <memory>

#include "app/ui/PromptDialogBase.h"
#include "second/NormalizeDialog.h"
#include "second/ui/DialogViewAdapter.h"

class CNormalizeMult : public PromptDialogBase {
  Q_OBJECT
 public:
  explicit CNormalizeMult(QWidget* parent);
  ~CNormalizeMult() override;
  // Creates the window over `parent`, shows it and returns at once.
  static void Open(QWidget* parent);

 protected:
  void reject() override;
  bool OnEnterKey() override;

 private:
  DialogControlsView view_;
  NormalizeSecondDialog dialog_;
};
