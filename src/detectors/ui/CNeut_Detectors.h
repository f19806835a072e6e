// The "Total Detector Counts" window of a QMT file: the event totals of the 15 detectors of each
// of the two Qelt units and of the external detector, with its rate.  Modal; nothing to press.
#pragma once

#include <QDialog>

class QLineEdit;

class CNeut_Detectors : public QDialog {
 public:
  static constexpr int kFirstUnitEdit = 1298, kSecondUnitEdit = 1313, kExternalEdit = 1328;

  // Fills the texts from the current counts and neutron live time.
  explicit CNeut_Detectors(QWidget* parent);
  // Shows the window modally and returns when it is closed.
  static void ShowModal(QWidget* parent);

  QString Text(int id) const;
};
