// Page 3, the energy search: two energies with their tolerances, "Search", the result list and
// its picks.  The widgets only forward to the page's logic (nuclides/EnergySearchPage.h) and show
// its state again in Refresh.
#pragma once

#include "app/ui/MainTabPage.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CMainTab3Dlg : public MainTabPage {
  Q_OBJECT
 public:
  explicit CMainTab3Dlg(QWidget* mainWindow, PageWidgets widgets = PageWidgets::Now);
  // Shows the fields and the result list as the logic holds them.
  void Refresh();
  void FocusResults();
  QTreeWidget* Results() {
    EnsureBuilt();
    return results_;
  }
  QLineEdit* Field(int i) {
    EnsureBuilt();
    return fields_[i];
  }

 protected:
  void BuildWidgets() override;

 private:
  void StoreFields();
  void OnCurrentItemChanged(QTreeWidgetItem* item);
  void keyPressEvent(class QKeyEvent* event) override;

  QLineEdit* fields_[4] = {};  // energy 1, tolerance 1, energy 2, tolerance 2
  QCheckBox* alwaysShow_ = nullptr;
  QTreeWidget* results_ = nullptr;
  bool refreshing_ = false;
};
