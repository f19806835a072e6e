// The sum/escape-peak tool: what its window does, as plain functions over its stores.  The window
// (peaks/ui/CSumPeakDlg) shows controls and forwards their notifications here; it sets itself as
// the tool's one handle (PeaksUpcalls::sumPeakTool) while it is open and clears it as it closes.
#pragma once

#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "stores/PeakStores.h"

namespace sum_tool {
inline constexpr int kCommand = 32903;
inline constexpr int kResultList = 1022;
inline constexpr int kToleranceEdit = 1010;
inline constexpr int kEnergyEdit = 1011;
inline constexpr int kSpecificCheck = 1023;
inline constexpr int kSearchButton = 1025;
inline constexpr int kToleranceSpin = 1216;
inline constexpr int kSumButton = 1428;
inline constexpr int kEscapeButton = 1429;
inline constexpr int kColourLabel = 1431;
inline constexpr int kClearSelectionCommand = 32905;
inline constexpr int kEfficiencyCommands[5] = {32906, 32907, 32908, 32909, 32910};
inline constexpr double kEfficiencyFactors[5] = {10000.0, 0.5, 0.1, 0.05, 0.01};
inline constexpr const char* kEfficiencyTexts[5] = {"100 %", "50 %", "10 %", "5 %", "1 %"};
inline constexpr const char* kAllPossible = "All Possible";
inline constexpr const char* kSumCaption = " Possible Sum Peaks  ";
inline constexpr const char* kEscapeCaption = " Possible Escape Peaks";
inline constexpr const char* kNoSpectrumText = "  No Spectrum Loaded  ";
}  // namespace sum_tool

// The open tool window as the program reaches it: its controls by id and menu command as the main
// window's, its caption and result list, the plot's pick of a target energy, and closing it.
class SumPeakToolView : public MainWindowControls {
 public:
  struct Column {
    std::string title;
    int width = 0;  // pixels at display scale 1
    bool right = true;
  };
  virtual void SetCaption(const std::string& caption) = 0;
  // Replaces the list's columns and rows; no row is selected afterwards.
  virtual void SetList(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) = 0;
  // "Specific Energy" (check box 1023) is ticked.
  virtual bool SpecificEnergy() = 0;
  // The plot picked `energy`: stores it as the target, writes `text` into edit 1011 and enables
  // "Search" (1025).
  virtual void SetTargetEnergy(double energy, const std::string& text) = 0;
  // Closes the window: the marks go, and the window clears its handle.
  virtual void Close() = 0;
};

// Keeps what the logic set, for tests and while no window is open.  Set as the handle, it stands for
// an open window: a plot pick and closing do what the window's do.
class RecordingSumPeakToolView : public RecordingControls, public SumPeakToolView {
 public:
  void ShowControl(int id, bool shown) override { RecordingControls::ShowControl(id, shown); }
  void EnableControl(int id, bool enabled) override { RecordingControls::EnableControl(id, enabled); }
  void SetControlText(int id, const std::string& text) override { RecordingControls::SetControlText(id, text); }
  std::string ControlText(int id) override { return RecordingControls::ControlText(id); }
  void CheckControl(int id, int state) override { RecordingControls::CheckControl(id, state); }
  void EnableCommand(int id, bool enabled) override { RecordingControls::EnableCommand(id, enabled); }
  void CheckCommand(int id, bool checked) override { RecordingControls::CheckCommand(id, checked); }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void SetList(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) override {
    columns_ = columns;
    rows_ = rows;
  }
  bool SpecificEnergy() override { return ControlAt(sum_tool::kSpecificCheck).check != 0; }
  void SetTargetEnergy(double energy, const std::string& text) override;
  void Close() override;
  int closes_ = 0;
  std::string caption_;
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// The open tool window (PeaksUpcalls::sumPeakTool), or the recording view while none is open.
SumPeakToolView& SumToolView();
// Closes the open tool window, if any (Clear Display, a waterfall record read).
void CloseSumPeakToolWindow();

// Command 32903: with a spectrum, runs the automatic peak finder for the tool, takes its peaks
// and asks for the window (up-call); without one only the plot's status text changes.  Nothing
// happens while the tool is open.
void OnSumPeakTool();
// Takes the automatic peak finder's last peaks as the tool's peaks.
void TakeFinderPeaksForSumTool();

// The window's first showing: specific energy off, the stored mode's search, the tolerance text.
void InitSumSearch();
void SearchSums();
void SearchEscapes();
// Reads the specific energy, hides the marks and searches in the current mode.
void RunSumSearch();
// The spin: a positive step lowers the tolerance by 10 %, a negative one raises it (10 % .. 200 %).
void OnToleranceSpin(int step);
void OnSpecificEnergyToggle();
void OnSpecificEnergyEdited();
// A list row changed its selection; rows the window selects itself are not reported.
void OnSumResultSelection(int row, bool wasSelected, bool isSelected);
void OnSumClearSelection();
// The nuclide pages hid the tool's marked result: its list is shown again without the marks.
void RefillSumToolResults();
// One of the five efficiency commands (32906 .. 32910).
void OnSumMaxEfficiency(int command);
// Enter in the window: reads the energy, and searches when edit 1011 has the focus.
void OnSumToolEnter();
// The plot picked a peak in specific-energy mode.
void SetSumToolTargetEnergy(double energy);
// The swatch was clicked: the colour chooser; true when the line colour changed.
bool PickSumPeakLineColour();
// The window closes: the marks go, the edit focus flag is cleared.
void CloseSumTool();
// A new file: the settings go back to sum search, 50 %, 10 % and the marks are hidden; an open
// tool keeps its peaks.
void ResetSumToolForNewFile();
