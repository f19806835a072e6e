// Page 2, the nuclide data page: a nuclide's half-life, activity, density, age, parents and dose
// rate, its line list with filters and sorts, "Save Library", and the line markers picked in the
// list.  The widgets only forward to the page's logic (nuclides/NuclideDataPage.h) and show its
// state again in Refresh.
#pragma once

#include <string>
#include <vector>

#include "app/ui/MainTabPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class CMainTab2Dlg : public MainTabPage {
  Q_OBJECT
 public:
  explicit CMainTab2Dlg(QWidget* mainWindow, PageWidgets widgets = PageWidgets::Now);
  void Refresh();
  void FocusList();
  QComboBox* Combo() {
    EnsureBuilt();
    return combo_;
  }
  QTreeWidget* Lines() {
    EnsureBuilt();
    return lines_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void BuildWidgets() override;

 private:
  void OnSelectionChanged();
  // The marker rows: selected while the list has the focus, drop-highlighted (the selection's
  // colours without the selection) while it has not, so the picks stay visible.
  void ShowMarkerRows(bool focused);

  QComboBox* combo_ = nullptr;
  QTreeWidget* lines_ = nullptr;
  QCheckBox* excludeDaughters_ = nullptr;
  QCheckBox* excludeXrays_ = nullptr;
  QLineEdit* values_[6] = {};  // dose, half-life, Ci/g, density, age, parents
  QPushButton* clearLast_ = nullptr;
  QPushButton* clearLines_ = nullptr;
  QPushButton* save_ = nullptr;
  QTimer* undoWindow_ = nullptr;
  bool refreshing_ = false;
  std::vector<bool> selected_;  // per list item, as last seen
  std::vector<std::string> comboItems_;  // the names the combo was last filled with
};
