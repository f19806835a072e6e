// The normalise dialog's behaviour, apart from its widget (second/ui/CNormalizeMult): the modeless
// window that draws the second spectrum with a live-time ratio, a typed factor or a stepped one.
// The subtract dialog's choice (second/ui/CSubtractDlg) is here too.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace normalize_ids {
inline constexpr int kFactorEdit = 1010;
inline constexpr int kPrimaryLiveBox = 1011;
inline constexpr int kSecondLiveBox = 1012;
inline constexpr int kRatioBox = 1013;
inline constexpr int kApplyLiveTimeButton = 1120;
inline constexpr int kAutoNormalizeBox = 1414;
inline constexpr int kFactorUpDown = 1216;
inline constexpr int kApplyFactorButton = 3;
inline constexpr int kResetButton = 1024;
inline constexpr int kSubtractLiveTimeButton = 1122;
inline constexpr int kSubtractUserButton = 4;
inline constexpr int kClearAfterSubtractBox = 1023;
}  // namespace normalize_ids

// What the dialogs need of their widgets.
class FactorDialogView {
 public:
  virtual ~FactorDialogView() = default;
  virtual void SetText(int controlId, const std::string& text) = 0;
  virtual std::string Text(int controlId) = 0;
  virtual void Enable(int controlId, bool enabled) = 0;
  virtual void Check(int controlId, bool checked) = 0;
  virtual void Close() = 0;
};

class NormalizeSecondDialog {
 public:
  explicit NormalizeSecondDialog(FactorDialogView& view);
  ~NormalizeSecondDialog();
  NormalizeSecondDialog(const NormalizeSecondDialog&) = delete;
  NormalizeSecondDialog& operator=(const NormalizeSecondDialog&) = delete;

  void Init();
  void ApplyLiveTime();
  void ApplyFactor();
  // The up-down: delta as the control reports it (the down arrow positive), at clock time nowMs.
  void Step(int delta, int64_t nowMs);
  void FactorEdited();
  void Reset();
  void ToggleAutoNormalize();
  void Cancel();
  // The scroll bar's factor, shown while the dialog is open.
  void ShowFactor(double x);

 private:
  FactorDialogView& view_;
  int64_t previousClickMs_ = std::numeric_limits<int64_t>::min() / 2;
};

// Ctrl+N / 32853: opens the dialog through the main window (second/SecondUpcalls.h) unless one is
// open.
void OnNormalizeSecond();
// The open dialog, for the up-calls below (nullptr while none is open).
NormalizeSecondDialog* OpenNormalizeDialog();
// Closes the open dialog (a new file replaces the values it shows).
void CloseNormalizeDialogNow();
// The second-spectrum scroll bar's factor, shown in the open dialog.
void ShowFactorInNormalizeDialog(double x);

// The subtract dialog's choice; its runner (the window's) shows CSubtractDlg over this.
class SubtractSecondDialog {
 public:
  explicit SubtractSecondDialog(FactorDialogView& view) : view_(view) {}
  void Init();
  void SubtractLiveTimeNormalized();
  // False when the typed factor was refused (the dialog stays open).
  bool SubtractUserNormalized();
  void ClearAfterToggled(bool checked);

 private:
  FactorDialogView& view_;
  std::string shownFactor_;
};
