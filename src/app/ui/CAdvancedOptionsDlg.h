// " Advanced User Preferences": four tab pages of options over working copies
// (shell/Preferences.h).  Apply copies them into the settings; Cancel leaves them.
#pragma once

#include <array>
#include <memory>

#include "shell/Preferences.h"
#include "app/ui/PromptDialogBase.h"

class QTabWidget;

class CAdvancedOptionsDlg : public PromptDialogBase {
  Q_OBJECT
 public:
  static constexpr int kApplyId = 1;
  static constexpr int kCancelId = 2;
  static constexpr int kRestoreDefaultsId = 1260;
  static constexpr int kTabControlId = 1019;
  static constexpr int kRecentCountSpinId = 1216;

  // Edits `working`; on Apply the caller copies it into the settings.
  CAdvancedOptionsDlg(QWidget* parent, AdvancedOptions& working);
  ~CAdvancedOptionsDlg() override;

  // The page's (1 to 4) controls, the page shown, and a tab change.
  DialogControls& Page(int page);
  int CurrentPage() const { return currentPage_; }
  void SelectPage(int page);
  // The recent-files up-down: delta < 0 is its up arrow.
  void OnRecentCountSpin(int delta);
  void OnRestoreDefaults();
  void OnApply();

 protected:
  bool OnEnterKey() override;

 private:
  void BuildPages();
  void ShowWorkingCopies(int page);
  void ReadControls();

  AdvancedOptions& working_;
  QTabWidget* tabs_ = nullptr;
  std::array<std::unique_ptr<DialogControls>, 4> pages_;
  int currentPage_ = 1;
};
