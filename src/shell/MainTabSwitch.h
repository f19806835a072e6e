// Switching the main window's six tab pages.  Index i of the tab control shows page i + 1:
// 0 nuclide lines and Messages, 1 nuclide data, 2 energy search, 3 energy calibration,
// 4 identification, 5 peak finder.  g_ActiveMainTab holds the index shown.
#pragma once

// What the switch asks of the window's tab control and pages.
class MainTabs {
 public:
  virtual ~MainTabs() = default;
  // Selects an index in the tab control without running the switch again.
  virtual void SelectTab(int index) = 0;
  // Shows page index + 1 and hides the other five.
  virtual void ShowPage(int index) = 0;
  // Gives the keyboard focus to the page (its first control).
  virtual void FocusPage(int index) = 0;
  // Paints what is waiting to be painted before a long piece of work.
  virtual void UpdateWindow() = 0;
};

inline constexpr int kMainTabCount = 6;
inline constexpr int kCalibrationTab = 3;
inline constexpr int kIdentificationTab = 4;
// "Double Bin Data (Combine every two channels)": greyed while the calibration page is shown.
inline constexpr int kDoubleBinCommand = 32865;

// The tab control now shows `selected` (0 .. 5); the page that was shown is g_ActiveMainTab.
// Entering the calibration page while the axis shows channels asks to switch to energies first;
// Cancel selects the previous index again and nothing else changes.
void SwitchMainTab(MainTabs& tabs, int selected);
