// The calibration page's controls as its logic reaches them: by control id like the main window's
// (MainWindowControls: shown, enabled, text, check), plus what an id alone cannot say: read-only
// edits, the fit button's pressed state, the threshold slider and the point list.  The page
// installs itself when it is built; before that, and in tests, a RecordingPageView keeps the state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"

// Controls of the page (ids of its own; 1015 here is the 4th-order edit, not the main window's
// check box).
namespace calib_page {
inline constexpr int kGroup = 1170;
inline constexpr int kTermLabels[5] = {1246, 1247, 1248, 1249, 1250};
inline constexpr int kEdits[5] = {1223, 1224, 1225, 1226, 1015};
inline constexpr int kFitChecks[5] = {1218, 1219, 1220, 1221, 1222};
inline constexpr int kClearButtons[5] = {1024, 1025, 1026, 1027, 1028};
inline constexpr int kSpecialCheck = 1227;
inline constexpr int kSpecialLabel = 1235;
inline constexpr int kStoreButton = 1032;
inline constexpr int kFitButton = 1242;
inline constexpr int kResetButton = 1228;
inline constexpr int kApplyLabel = 1288;
inline constexpr int kRadios[3] = {1290, 1291, 1046};
inline constexpr int kPointList = 1253;
inline constexpr int kClearTableButton = 1252;
inline constexpr int kSlider = 1057;
inline constexpr int kThresholdEdit = 1236;

inline constexpr const char* kFitReadyText = "Fit && Apply\r------------>";
inline constexpr const char* kFitAppliedText = "Applied\r------------>";
inline constexpr const char* kClickToAddItem = "Click on lines above to add calibration.";
}  // namespace calib_page

class CalibrationPageView : public MainWindowControls {
 public:
  struct Column {
    std::string title;
    int width = 0;  // pixels
  };
  virtual void SetReadOnly(int controlId, bool readOnly) = 0;
  // A push button drawn pressed (the fit button's applied state).
  virtual void SetPressed(int controlId, bool pressed) = 0;
  virtual void SetSliderPosition(int position) = 0;
  virtual int SliderPosition() = 0;
  // The point list: its columns (all centred) and its rows of texts, top to bottom.
  virtual void SetListColumns(const std::vector<Column>& columns) = 0;
  virtual void SetListRows(const std::vector<std::vector<std::string>>& rows) = 0;
  virtual void ClearListSelection() = 0;
};

// Keeps every control's state; the default before the page exists, and the tests' double.
class RecordingPageView : public CalibrationPageView {
 public:
  void ShowControl(int id, bool shown) override { controls_.ShowControl(id, shown); }
  void EnableControl(int id, bool enabled) override { controls_.EnableControl(id, enabled); }
  void SetControlText(int id, const std::string& text) override { controls_.SetControlText(id, text); }
  std::string ControlText(int id) override { return controls_.ControlText(id); }
  void CheckControl(int id, int state) override { controls_.CheckControl(id, state); }
  void EnableCommand(int id, bool enabled) override { controls_.EnableCommand(id, enabled); }
  void CheckCommand(int id, bool checked) override { controls_.CheckCommand(id, checked); }
  void SetReadOnly(int id, bool readOnly) override { readOnly_[id] = readOnly; }
  void SetPressed(int id, bool pressed) override { pressed_[id] = pressed; }
  void SetSliderPosition(int position) override { slider_ = position; }
  int SliderPosition() override { return slider_; }
  void SetListColumns(const std::vector<Column>& columns) override { columns_ = columns; }
  void SetListRows(const std::vector<std::vector<std::string>>& rows) override { rows_ = rows; }
  void ClearListSelection() override { ++deselections_; }

  RecordingControls::Control& At(int id) { return controls_.ControlAt(id); }
  bool ReadOnly(int id) const { return readOnly_.count(id) != 0 && readOnly_.at(id); }
  bool Pressed(int id) const { return pressed_.count(id) != 0 && pressed_.at(id); }
  const std::vector<Column>& Columns() const { return columns_; }
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
  int Deselections() const { return deselections_; }

 private:
  RecordingControls controls_;
  std::map<int, bool> readOnly_;
  std::map<int, bool> pressed_;
  int slider_ = 0;
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
  int deselections_ = 0;
};

// The page in force: CalibrationUpcalls::pageView, or the default recording one when it is empty.
CalibrationPageView& PageView();
// The default view, for tests that read back what the logic set without a page.
RecordingPageView& DefaultPageView();
