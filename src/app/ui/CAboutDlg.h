// The About box (menu "About Vantorel"): the program's icon, its version line, a few fixed lines
// and how to cite the program, closed by its one button.
#pragma once

#include <QDialog>
#include <string>

#include "app/ui/DialogBuilder.h"
#include "stores/AppStores.h"

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kVersionLineId = 1240;
  static constexpr int kCitationId = 1010;
  static constexpr int kCloseId = 1;

  explicit CAboutDlg(QWidget* parent = nullptr);
  const DialogControls& Controls() const { return controls_; }

 private:
  DialogControls controls_;
};
