// " Select Nuclide": names the nuclide whose calibration lines the line picker keeps.  A combo box
// lists "Background" and the distinct sources of the calibration lines the detector is offered;
// "Sort" takes the combo's text (typed or picked), "Full List" asks for every line again.
//
// This is the least the line picker needs of the dialog until the nuclide capability builds its
// own: the choice is kept as text in g_NuclidePickerChoice.
#pragma once
#include "stores/IdentStores.h"

#include <QDialog>
#include <string>

class QComboBox;

class CSortListDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kComboId = 1020, kFullListId = 1024;
  // `preset`: the source of the line selected in the picker.
  explicit CSortListDlg(const std::string& preset, QWidget* parent = nullptr);

  QComboBox* Combo() const { return combo_; }
  void OnSort();
  void OnFullList();

 private:
  QComboBox* combo_ = nullptr;
};
