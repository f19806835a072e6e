// A question with up to five buttons, chosen by g_SpecialMessageKind (app/PromptDialogs.h).
#pragma once

#include "app/ui/PromptDialogBase.h"

class CSpecialMessageDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kTextId = 1305;
  // Lower row, left to right, and upper row.
  static constexpr int kLeftId = 1024, kMiddleId = 1032, kRightId = 1025;
  static constexpr int kUpperLeftId = 1026, kUpperRightId = 1033;
  static constexpr int kRememberId = 1340;

  explicit CSpecialMessageDlg(QWidget* parent = nullptr);

  // Enter closes with OK and keeps the answer the caller preset.
  bool OnEnterKey() override;
  // Esc, the close box and the cancelling buttons: answer 0.
  void reject() override;

 private:
  void Answer(int answer);
  void LayOutKind(int kind);
};
