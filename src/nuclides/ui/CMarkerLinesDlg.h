// "Marker Line Calculator": the tool window beside the main window while the marker line is on.
// The plot's draw fills its eight read-outs and enables its seven check boxes (through
// MarkerCalculatorView); Enter applies a typed energy or angle, the up-down control spins the
// angle, the boxes switch the companion lines.  The window is PlotUpcalls::markerCalculator from
// its making until it closes: "Close", Esc and the title bar's close record an undo step, let go
// of the handle and destroy the window; deleting it lets go of the handle too.
#pragma once

#include <map>
#include <string>

#include <QWidget>

#include "plot/MarkerCalculatorView.h"

class QCheckBox;
class QLineEdit;

class CMarkerLinesDlg : public QWidget, public MarkerCalculatorView {
  Q_OBJECT
 public:
  explicit CMarkerLinesDlg(QWidget* mainWindow);
  ~CMarkerLinesDlg() override;

  void SetFieldText(int editId, const std::string& text) override;
  void EnableCheckBox(int boxId, bool enabled) override;
  void Refresh() override;

  void OnOK();
  // Close, Esc and the title bar's close.
  void OnCancel();
  QLineEdit* Field(int editId) const;
  QLineEdit* AngleBox() const { return angle_; }
  QCheckBox* Box(int index) const { return boxes_[index]; }

 protected:
  void keyPressEvent(class QKeyEvent* event) override;
  void closeEvent(class QCloseEvent* event) override;

 private:
  // What a check box reads first: the angle typed, confirmed with Enter or not.
  void ReadAngle();
  // Clears PlotUpcalls::markerCalculator when it holds this window.
  void Forget();

  std::map<int, std::string> texts_;
  std::map<int, QLineEdit*> fields_;
  QLineEdit* angle_ = nullptr;
  QCheckBox* boxes_[7] = {};
  std::string keptEnergyText_;
  bool cancelled_ = false;
};

// The window maker the marker-line toggle calls (installed by InstallDialogRunners).
MarkerCalculatorView* MakeMarkerLinesDlg();
