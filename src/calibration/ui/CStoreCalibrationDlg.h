// " Stored Calibration Settings" (the 25 slots: store the current calibration into one, view its
// table or pairs, clear it, export or import a CALv file) and " Store Current Calibration" (the
// slot's description).  What they decide is in calibration/StoredCalibrationDialogs.h.
#pragma once

#include <QDialog>
#include <map>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QAction;

class CStoreCalibrationDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kListId = 1283, kStoreId = 1, kCloseId = 2, kViewId = 1284, kCountId = 1016,
                       kExtrasCaptionId = 1285;
  static constexpr int kExportCommand = 32875, kImportCommand = 32876, kClearCommand = 32877;

  explicit CStoreCalibrationDlg(QWidget* parent = nullptr);

  QTreeWidget* List() const { return list_; }
  QPushButton* StoreButton() const { return store_; }
  QPushButton* CloseButton() const { return close_; }
  QPushButton* ViewButton() const { return view_; }
  QLineEdit* Edit(int index) const { return edits_[index]; }  // offset, gain, 2nd, 3rd, 4th, count
  QLabel* ExtrasCaption() const { return extras_; }
  QAction* Command(int id) const;
  int SelectedSlot() const { return selected_; }
  bool InViewMode() const { return viewMode_; }

  void OnStore();
  void OnView();
  void OnClearSelection();

 private:
  void FillList();
  void ShowSlot(int s);
  void OnItemChanged();
  void SelectRow(int s);

  QMenuBar* menu_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QPushButton* store_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* view_ = nullptr;
  QLineEdit* edits_[6] = {};
  QLabel* extras_ = nullptr;
  std::map<int, QAction*> commands_;
  int selected_ = -1;
  bool viewMode_ = false;
  bool filling_ = false;
};

class CGetDescriptionDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDescriptionId = 1010;
  // `slot`: the store dialog's selected slot, which a saved description is meant for.
  explicit CGetDescriptionDlg(int slot, QWidget* parent = nullptr);

  QLineEdit* Description() const { return description_; }
  QPushButton* SaveButton() const { return save_; }
  QLabel* ExtrasCaption() const { return extras_; }
  QLineEdit* Count() const { return count_; }

 public slots:
  void accept() override;

 private:
  int slot_;
  QLineEdit* description_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* extras_ = nullptr;
  QLineEdit* count_ = nullptr;
};

// Runs " Stored Calibration Settings" modally over the main window; the store-dialog runner.
int RunStoreCalibrationDialog();
