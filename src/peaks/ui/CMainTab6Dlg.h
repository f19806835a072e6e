// The peak-finder page, the sixth tab page: the detector type with its FWHM model, "Find Peaks"
// with its time, and "New FWHM Curve" from the ROIs.  The page only shows controls and forwards
// their notifications; what they do is in peaks/PeakFinderPage.h.
#pragma once

#include <QComboBox>

#include "app/MainWindowControls.h"
#include "app/ui/DialogBuilder.h"
#include "app/ui/MainTabPage.h"

class CMainTab6Dlg : public MainTabPage, public MainWindowControls {
  Q_OBJECT
 public:
  explicit CMainTab6Dlg(QWidget* mainWindow);
  ~CMainTab6Dlg() override;

  // The control with a template id of this page (null for an unknown id).
  QWidget* Control(int id) const;

  void ShowControl(int id, bool shown) override;
  void EnableControl(int id, bool enabled) override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) override;
  void CheckControl(int id, int state) override;
  void EnableCommand(int, bool) override {}
  void CheckCommand(int, bool) override {}
  void SetComboItems(int id, const std::vector<std::string>& items) override;
  void SelectComboItem(int id, int index) override;
  int ComboSelection(int id) override;

 private:
  DialogControls controls_;
  QComboBox* combo_ = nullptr;
  int filling_ = 0;  // 1 while the page fills or selects its combo itself
};
