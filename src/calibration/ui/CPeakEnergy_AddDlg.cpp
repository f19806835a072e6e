/*
 * Collects a new calibration line as four raw texts and closes with Accepted only once
 * AcceptNewCalibrationLine returns true for them.
 */
#include "calibration/ui/CPeakEnergy_AddDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "calibration/CalibrationLines.h"
#include "platform/qt/QtConvert.h"

namespace {
// Counted in characters by QLineEdit; the preset "User Data" already uses 9 of the 11.
constexpr int kNoteLength = 11;
}

CPeakEnergy_AddDlg::CPeakEnergy_AddDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(" Add New Energy");
  name_ = new QLineEdit(this);
  energy_ = new QLineEdit(this);
  yield_ = new QLineEdit(this);
  note_ = new QLineEdit(QStringLiteral("User Data"), this);
  note_->setMaxLength(kNoteLength);

  auto* form = new QFormLayout;
  form->addRow("Nuclide Name:", name_);
  form->addRow("Peak Energy (keV):", energy_);
  form->addRow("Yield (optional):", yield_);
  form->addRow("Note (optional):", note_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPeakEnergy_AddDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPeakEnergy_AddDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Only the base accept() ends the dialog, so when the check returns false the window stays open
// with the typed texts still in the edits, ready to be corrected.
void CPeakEnergy_AddDlg::accept() {
  using platform::qt::ToStdString;
  if (AcceptNewCalibrationLine(ToStdString(name_->text()), ToStdString(energy_->text()),
                               ToStdString(yield_->text()), ToStdString(note_->text()))) {
    QDialog::accept();
  }
}
