/*
 * Offers two check boxes that start from the stored flags and write every change straight back to
 * them.
 */
#include "calibration/ui/CRestoreCalibListDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "calibration/CalibrationStore.h"
#include "platform/qt/WindowCaption.h"

CRestoreCalibListDlg::CRestoreCalibListDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Restore Calibration Data");
  restoreDeleted_ = new QCheckBox("Restore Original List (deleted data)", this);
  deleteUserLines_ = new QCheckBox("Delete All Lines Added by the User", this);
  restoreDeleted_->setChecked(g_RestoreDeletedCalibLines != 0);
  deleteUserLines_->setChecked(g_DeleteUserCalibLines != 0);
  // Connected after the setChecked calls, so presetting the boxes writes nothing back. Since each
  // toggle is stored at once, Cancel does not bring the former flags back; it only changes the
  // dialog's result.
  connect(restoreDeleted_, &QCheckBox::toggled, [](bool on) { g_RestoreDeletedCalibLines = on ? 1 : 0; });
  connect(deleteUserLines_, &QCheckBox::toggled, [](bool on) { g_DeleteUserCalibLines = on ? 1 : 0; });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(restoreDeleted_);
  layout->addWidget(deleteUserLines_);
  layout->addWidget(buttons);
  // Measured from the title, so this has to follow setWindowTitle.
  setMinimumWidth(platform::qt::CaptionFitWidth(windowTitle()));
}
