// "Save as PCF File": the record title of a PCF save.  The editable list offers three common
// titles; a moment after the window opens it shows g_PcfTitle and takes the focus.  Continue
// puts the text into g_PcfTitle.
#pragma once

#include <QDialog>
#include <memory>

#include "platform/Timers.h"

class QComboBox;

class CSaveTitleDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTitleBoxId = 1099;
  static constexpr int kFillTimer = 1;
  static constexpr int kFillDelayMs = 200;

  // `timers` runs the fill; the window's own timers when null.
  explicit CSaveTitleDlg(platform::WindowTimers* timers = nullptr, QWidget* parent = nullptr);
  ~CSaveTitleDlg() override;

  QComboBox* TitleBox() const { return box_; }
  void accept() override;

 private:
  void OnTimer(int id);

  std::unique_ptr<platform::WindowTimers> ownTimers_;
  platform::WindowTimers* timers_ = nullptr;
  QComboBox* box_ = nullptr;
};

// Shows the dialog for the PCF save (the save's title asker).
bool AskPcfTitle();
