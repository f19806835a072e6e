// The Reachback menu's two dialogs: "Contact Information  -  Official Use Only" with the three
// contact lines, and "Reachback Menu Setup", which edits the two web entries and the contact
// lines (shell/Reachback.h).
#pragma once

#include <QTimer>
#include <string>

#include "app/StartupConfig.h"
#include "app/ui/PromptDialogBase.h"

class CContactDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  CContactDlg(QWidget* parent, const std::string (&lines)[kContactLineCount]);
};

class CSetupDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kSaveId = 1;
  static constexpr int kCancelId = 2;
  static constexpr int kResetId = 1024;
  static constexpr int kLabel1Id = 1020;
  static constexpr int kAddress1Id = 1021;
  static constexpr int kLabel2Id = 1022;
  static constexpr int kAddress2Id = 1023;
  static constexpr int kContactIds[kContactLineCount] = {1025, 1027, 1029};
  static constexpr int kPresetFillMs = 200;

  // Shows `texts`; "&Save" writes the controls back into it.
  CSetupDlg(QWidget* parent, ReachbackSettings& texts);

  // A label chosen from either combo's list: the preset addresses follow 200 ms later.
  void OnLabelSelected();
  void OnPresetTimer();
  void OnReset();
  void OnSave();
  bool PresetTimerActive() const { return timer_.isActive(); }

 private:
  void ShowTexts(const ReachbackSettings& texts);
  ReachbackSettings ReadTexts() const;

  ReachbackSettings& texts_;
  ReachbackSettings shown_;
  QTimer timer_;
};
