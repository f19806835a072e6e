// The Energy Discrimination dialog's rules over g_ChartEnergyWindows: isotope defaults, typed
// bounds, the normalisation switch, preview (Enter), apply ("Re-Calculate"), "Reset All", closing
// and the two "Use Mouse" picks.  The Qt window (charts/ui/CTimePlotEnergyDlg) forwards its
// events here and shows what this asks through EnergyDialogView; every change reaches the chart
// through EnergyChart::RedrawWithTitle.
#pragma once

#include <string>

#include "plot/PlotMouse.h"
#include "stores/ChartStores.h"

namespace energy_ids {
inline constexpr int kPresetCombo = 1020, kLowRes = 1044, kHighRes = 1045, kNormalize = 1023;
inline constexpr int kSumLow = 1238, kSumHigh = 1239, kNormLow = 1240, kNormHigh = 1241;
inline constexpr int kSumMouse = 1418, kNormMouse = 1419, kSumGroup = 1422, kSumColourLabel = 1423;
inline constexpr int kNormGroup = 1411, kNormLowLabel = 1412, kNormHighLabel = 1413, kNormColourLabel = 1424;
inline constexpr int kRecalculate = 1421, kResetAll = 1024, kClose = 1425, kEnterCatcher = 3;
}  // namespace energy_ids

// The chart's entry for every change the dialog makes (codes of RedrawWithTitle).
enum EnergyChartCode : int {
  kEnergyOff = 0,
  kEnergyApplied = 1,
  kEnergyRedrawPlot = 2,
  kEnergyStatusText = 3,
  kEnergyUndoStep = 34,
};

class EnergyChart {
 public:
  virtual ~EnergyChart() = default;
  virtual void RedrawWithTitle(int code) = 0;
};

// The dialog's own values that its controls show: the four edit texts (summation low, high,
// normalisation low, high), the normalise check box and the two "Use Mouse" buttons.
struct EnergyDialogData {
  std::string texts[4];
  int normalizeCheck = 0;
  int sumPickDown = 0;
  int normPickDown = 0;
};

class EnergyDialogView {
 public:
  virtual ~EnergyDialogView() = default;
  // The data to the controls (texts written this way raise no typing event).
  virtual void ShowData(const EnergyDialogData& data) = 0;
  virtual void SetPresetSelection(int preset) = 0;
  virtual void EnableResolution(bool enabled) = 0;
  virtual void CheckResolution(int resolution) = 0;
  // The seven controls of the normalisation window.
  virtual void EnableNormalization(bool enabled) = 0;
  virtual void DrawSwatches() = 0;
  virtual void Beep() = 0;
  virtual void Warn(const std::string& text, const std::string& caption) = 0;
  // The window goes away; it is destroyed once the current event is over.
  virtual void CloseWindow() = 0;
};

inline constexpr int kEnergyPresetCount = 6;
// "Manual Entry" and the five isotope defaults, in the combo box's order.
extern const char* const kEnergyPresetNames[kEnergyPresetCount];
struct EnergyPresetBounds {
  double sumLow, sumHigh, normLow, normHigh;
};
// Bounds of isotope default `preset` (1 .. 5) in the Low Res (0) or High Res (1) column.
EnergyPresetBounds EnergyPreset(int preset, int resolution);

class ChartEnergyDialog : public EnergyWindowDialog {
 public:
  ChartEnergyDialog(EnergyDialogView& view, EnergyChart& chart) : view_(view), chart_(chart) {}
  ~ChartEnergyDialog() override;

  // Fills the controls from the record and registers the dialog as the open one
  // (PlotUpcalls::energyDialog, which the plot's mouse handling and the chart read).
  void Init();

  // What the plot's mouse handling calls.
  void SetEditText(int editId, const std::string& text) override;
  void UpdateControls() override;
  void PickSumWindowWithMouse() override;
  void PickNormWindowWithMouse() override;
  void SelectManualEntry() override;

  // The user's typing into edit `slot` (0 .. 3), with the field's whole new text.
  void OnEdited(int slot, const std::string& text);
  void OnPresetSelected(int selection);
  // Typing into the combo box's edit part is refused.
  void OnPresetEdited();
  void OnPresetDropDown();
  void OnResolution(int resolution);
  void ToggleNormalization();
  void OnEnterKey();
  void OnRecalculate();
  void OnResetAll();
  // Esc, "Close" and the caption's close box.
  void CloseDialog();
  // The window is destroyed without being closed (the chart window went): the preview goes.
  void OnDestroy();
  // The chart window went: the picks end without putting anything back, the window goes.
  void ChartClosed();

  // Undo puts step `saved` back while the dialog is open: the record, the controls, and the
  // chart applied or reset again when the step's apply state differs.
  void RestoreStep(const ChartEnergyWindows& saved, const std::string texts[4]);

  const EnergyDialogData& Data() const { return data_; }
  bool Closed() const { return closed_; }

 private:
  void Chart(int code) { chart_.RedrawWithTitle(code); }
  void EndPicking();
  void RefreshEditFields();
  void WriteBoundTexts(int first);
  int ValidateSumWindow();
  int ValidateNormWindow();
  void DecideShown();
  void ApplyPreset(int preset);
  void SwitchNormalization(bool recordUndo);
  void SaveWindowsBeforePick();
  // Refuses the pick just started: beep, the message, both pick flags of that window back to 0.
  void AbortPick(const char* message, int& pick, int& pickDown);
  void RestoreWindowsAfterPick();
  void Unregister();

  EnergyDialogView& view_;
  EnergyChart& chart_;
  EnergyDialogData data_;
  bool closed_ = false;
};

// Menu 32864, the chart menu's "Energy Discrimination": the main window makes the dialog
// (createEnergyDialog, charts/ChartsUpcalls.h) unless one exists; the window's presenter
// registers it as it is built.
void OnEnergyDiscrimination();
// The chart window closes: the dialog goes with it and both picks are disarmed as they stand.
void CloseEnergyDialogWithChart();
// Undo's hooks: the open dialog's texts, and a step put back through it (false: no dialog).
bool OpenEnergyDialogTexts(std::string out[4]);
bool RestoreEnergyStepThroughDialog(const ChartEnergyWindows& saved, const std::string texts[4]);
// The open dialog's rules (PlotUpcalls::energyDialog), or none.
ChartEnergyDialog* OpenEnergyDialog();
