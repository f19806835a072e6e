// "Calibration Line Energy": the line picker the calibration page opens beside a clicked peak or
// line.  A custom-drawn table of nine rows lists the calibration lines (LinePickerModel), proposes
// one for the clicked energy, and hands back what the page should do (g_LinePickerAction).
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "calibration/LinePickerModel.h"

class QAction;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CPeakEnergyDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTableFrameId = 1236, kNuclideHeaderId = 1297, kScrollBarId = 1035, kEnergyEditId = 1010,
                       kClickedEditId = 1011, kAddId = 1024, kDeleteId = 1025, kRemoveId = 1026;
  static constexpr int kSortCommand = 32878, kAddLineCommand = 32867, kRemoveLineCommand = 32868,
                       kRestoreListCommand = 32869, kClearAllCommand = 32871;

  explicit CPeakEnergyDlg(QWidget* parent = nullptr);

  LinePickerModel& Model() { return model_; }
  QWidget* Table() const { return table_; }
  QScrollBar* ScrollBar() const { return bar_; }
  QLineEdit* EnergyEdit() const { return energy_; }
  QLineEdit* ClickedEdit() const { return clicked_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* RemoveButton() const { return remove_; }
  QAction* Command(int id) const;

  // The table's pixel layout: the first row's top, the row height and the rows' x columns.
  int RowTop() const { return 3; }
  int RowHeight() const { return rowHeight_; }
  // The row under a point of the table (index into the model's rows), -1 for none.
  int RowAt(int y) const;

  // Input, as the widgets deliver it (tests call these too).
  void ClickTableAt(int y);
  void DoubleClickTableAt(int y);
  void WheelSteps(int stepsAway);  // positive: away from the analyst
  void ScrollLines(int delta);     // the scroll bar's arrows
  void ScrollPage(int direction);  // the scroll bar's page areas: nine rows, one at a time
  void TypeEnergy(const QString& text);
  void Finish(int action);
  void OnSortByNuclide();
  void OnClearAllLines();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  friend class PickerTable;
  void Refresh();
  void RebuildAfterListChange();

  LinePickerModel model_;
  QWidget* table_ = nullptr;
  QScrollBar* bar_ = nullptr;
  QLineEdit* energy_ = nullptr;
  QLineEdit* clicked_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* remove_ = nullptr;
  QWidget* headers_[4] = {};
  std::map<int, QAction*> commands_;
  int rowHeight_ = 14;
  bool finished_ = false;
};

// How the picker finds the screen point of a client point of the main window (the window installs
// it; without one the point is taken as a screen point).
void SetPickerClientToScreen(std::function<QPoint(QPoint)> map);

// Runs the picker modally for the exchange stores; the line-picker runner.
int RunPeakEnergyDialog();
