// "Restore Calibration Data": what to undo of the analyst's calibration-line edits.  Each box keeps
// the state the analyst last gave it (g_RestoreDeletedCalibLines, g_DeleteUserCalibLines) from the
// moment it is clicked; the caller restores the list when the dialog closes with OK.
#pragma once

#include <QDialog>

class QCheckBox;

class CRestoreCalibListDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CRestoreCalibListDlg(QWidget* parent = nullptr);

  QCheckBox* RestoreDeletedBox() const { return restoreDeleted_; }    // 1024
  QCheckBox* DeleteUserLinesBox() const { return deleteUserLines_; }  // 1077

 private:
  QCheckBox* restoreDeleted_ = nullptr;
  QCheckBox* deleteUserLines_ = nullptr;
};
