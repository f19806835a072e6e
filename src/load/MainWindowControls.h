// The main window's controls and menu commands as the logic below the window reaches them: by
// control id (shown or hidden) and by command id (checked, enabled).  The main window installs
// its implementation when it is built; until then, and in tests that install none, the calls do
// nothing.  Tests install a double that records them.
#pragma once

// The peak-label controls: button "Peak Labels On/Off" and menu command "Display Peak Labels
// (On/Off)".
inline constexpr int kPeakLabelsButton = 1267;
inline constexpr int kDisplayPeakLabelsCommand = 32870;

class MainWindowControls {
 public:
  virtual ~MainWindowControls() = default;
  virtual void ShowControl(int controlId, bool shown) = 0;
  virtual void EnableCommand(int commandId, bool enabled) = 0;
  virtual void CheckCommand(int commandId, bool checked) = 0;
};

// The controls in force.
MainWindowControls& Controls();
// Installs an implementation (not owned); nullptr puts the do-nothing one back.  Returns the
// previous one.
MainWindowControls* SetMainWindowControls(MainWindowControls* controls);

// 1 while the peak-label button and its menu command are live (shown and enabled).
extern int g_PeakLabelsShown;

// Shows the peak-label button and enables its command; g_PeakLabelsShown becomes 1.
void ShowPeakLabelControls();
// Hides the button, unchecks and greys its command; g_PeakLabelsShown becomes 0.
void HidePeakLabelControls();
