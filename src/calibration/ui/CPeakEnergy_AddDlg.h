// " Add New Energy": the analyst types a calibration line of their own (name, energy, optional
// yield and note).  OK checks the texts and stays open on a refusal; on acceptance the line is in
// g_NewCalibrationLine for the caller to add.
#pragma once

#include <QDialog>

class QLineEdit;

class CPeakEnergy_AddDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CPeakEnergy_AddDlg(QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return name_; }      // 1010 "Nuclide Name:"
  QLineEdit* EnergyEdit() const { return energy_; }  // 1011 "Peak Energy (keV):"
  QLineEdit* YieldEdit() const { return yield_; }    // 1012 "Yield (optional):"
  QLineEdit* NoteEdit() const { return note_; }      // 1013 "Note (optional):"

 public slots:
  void accept() override;

 private:
  QLineEdit* name_ = nullptr;
  QLineEdit* energy_ = nullptr;
  QLineEdit* yield_ = nullptr;
  QLineEdit* note_ = nullptr;
};
