// The energy-calibration page, the fourth tab page: the polynomial of the calibration being
// edited with its fit checks, the calibration-point list, "Fit && Apply", the target radios, the
// special-calibration switch, "Reset Using Calib. in File" and the peak-search threshold slider.
// The page only shows controls and forwards their notifications; what they do is in
// shell/CalibrationPageCommands.h.
#pragma once

#include <map>
#include <string>

#include "app/ui/DialogBuilder.h"
#include "app/ui/MainTabPage.h"
#include "calibration/CalibrationPageView.h"

class QSlider;
class QTreeWidget;

class CMainTab4Dlg : public MainTabPage, public CalibrationPageView {
  Q_OBJECT
 public:
  explicit CMainTab4Dlg(QWidget* mainWindow);
  ~CMainTab4Dlg() override;

  // The control with a template id of this page (null for an unknown id).
  QWidget* Control(int id) const;
  QTreeWidget* PointList() const { return list_; }
  QSlider* Slider() const { return slider_; }

  // CalibrationPageView.
  void ShowControl(int id, bool shown) override;
  void EnableControl(int id, bool enabled) override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) override;
  void CheckControl(int id, int state) override;
  void EnableCommand(int, bool) override {}
  void CheckCommand(int, bool) override {}
  void SetReadOnly(int id, bool readOnly) override;
  void SetPressed(int id, bool pressed) override;
  void SetSliderPosition(int position) override;
  int SliderPosition() override;
  void SetListColumns(const std::vector<Column>& columns) override;
  void SetListRows(const std::vector<std::vector<std::string>>& rows) override;
  void ClearListSelection() override;

 protected:
  // The rows that carry a message in place of points, sized to its wrapped lines.
  void FitMessageRows();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  int EditBox(QObject* watched) const;

  DialogControls controls_;
  QTreeWidget* list_ = nullptr;
  QSlider* slider_ = nullptr;
  std::map<int, std::string> texts_;  // texts set on controls other than edits, as given
  CalibrationPageView* previousView_ = nullptr;
  int handling_ = 0;  // 1 while a handler runs: focus changes it causes are not reported
};
