// " Select Nuclide": names the nuclide whose calibration lines the line picker keeps.  A combo box
// lists "Background" and the distinct sources of the calibration lines the detector is offered;
// "Sort" takes the combo's text (typed or picked), "Full List" asks for every line again.
// The choice is kept as text in g_NuclidePickerChoice; the line picker filters by it.
#pragma once
#include "stores/IdentStores.h"

#include <QDialog>
#include <string>

class QComboBox;

class CSortListDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kComboId = 1020, kFullListId = 1024;
  // `preset`: the text to open with (PickerPresetText of the picker's selected row).
  explicit CSortListDlg(const std::string& preset, QWidget* parent = nullptr);

  QComboBox* Combo() const { return combo_; }
  void OnSort();
  void OnFullList();

 private:
  QComboBox* combo_ = nullptr;
};
