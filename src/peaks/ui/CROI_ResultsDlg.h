// "Peak Fit Results and ROI Settings": the modeless window that lists every ROI's fit results or
// settings (peaks/RoiResults.h gives the tables) and exports them.
#pragma once

#include <QDialog>
#include <QHash>

class QPushButton;
class QTabBar;
class QTreeWidget;

class CROI_ResultsDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kCloseId = 2, kPrintId = 1101, kSaveAllId = 1025, kListId = 1102, kUpdateId = 1026,
                       kTabsId = 1019, kSaveCsvId = 1027, kSavePrnId = 1028;

  explicit CROI_ResultsDlg(QWidget* parent);

  // Opens the window centred on `parent`, or refills the open one; closes it.  The main window
  // installs these as the ROI commands' up-calls.
  static void Open(QWidget* parent);
  static void CloseOpen();
  static CROI_ResultsDlg* Current();

  QWidget* Control(int id) const { return controls_.value(id); }
  QTreeWidget* List() const { return list_; }
  QTabBar* Tabs() const { return tabs_; }
  // Update may be pressed again (a fit changed the results).
  void ArmUpdate();

  void OnUpdate();
  void OnTabSelChange(int index);
  void OnSaveAllSettings();
  void OnSaveCsv();
  void OnSavePrn();

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillResultsTab();
  void FillSettingsTab();
  void Fill();

  QHash<int, QWidget*> controls_;
  QTreeWidget* list_ = nullptr;
  QTabBar* tabs_ = nullptr;
  int batchRows_ = 0;
  int tab_ = 1;  // 1 results, 2 settings
};
