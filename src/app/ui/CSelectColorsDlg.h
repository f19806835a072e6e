// "  Select Color Preferences": the modeless colour window beside the main window.  Its working
// state and Apply are shell/ColourPreferences.h; this window shows them and draws the preview.
#pragma once

#include <QDialog>
#include <array>

#include "shell/ColourPreferences.h"
#include "app/ui/DialogBuilder.h"

class CSelectColorsDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kOkId = 1;
  static constexpr int kCancelId = 2;
  static constexpr int kApplyId = 1024;
  static constexpr int kSchemeComboId = 1020;

  // Makes the window, places it against g_DataWindowAnchor and shows it.
  explicit CSelectColorsDlg(QWidget* parent);

  DialogControls& Controls() { return controls_; }
  const ColourWorkingState& State() const { return state_; }
  void OnSchemeSelected(int index);
  // Change button of row `row` (0-based): the colour dialog from the working colour.
  void OnChange(int row);
  void OnApply();
  void OnOK();
  void OnCancel();
  // The preview as the window paints it.
  QImage PreviewImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void reject() override { OnCancel(); }

 private:
  void Close();

  DialogControls controls_;
  ColourWorkingState state_;
  int savedScheme_ = 0;
  bool paintAllowed_ = false;
  std::array<uint32_t, 16> customColours_{};
};
