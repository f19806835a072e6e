// The main window's layout at run time: the set-up of the plot area and its controls, the resize,
// and the sigma strip switched on and off.  The rules are in app/MainLayout.h; here they meet the
// plot engine and the window, which applies the rectangles through MainWindowFrame.
#pragma once

#include "app/MainLayout.h"
#include "stores/AppStores.h"

// What the layout asks of the window: ShellUpcalls::mainWindowFrame, which the main window sets and
// clears itself.
class MainWindowFrame {
 public:
  virtual ~MainWindowFrame() = default;
  // Moves the controls the layout places (z-order unchanged); the strip's up-down control 1345 is
  // shown exactly while the layout has the sigma strip.
  virtual void ApplyLayout(const MainLayout& layout) = 0;
};

// Measures the template, places its controls, hands the plot box to the plot engine and shows the
// initial window: X 0 to 3000 keV, logarithmic Y 0 to 1000.  Sets the layout scales.
void SetupMainWindowLayout(const MainTemplate& anchors);

// After the client area changed size (or the window was minimised): the hot keys are released
// while minimised and taken again on restore; the layout follows the new size and a status line
// on the plot is shown again.  The window refreshes its own title.
void OnMainWindowSize(bool minimised, int clientWidth, int clientHeight);

// The plot box, the bars beside it and the sigma strip (g_SigmaStripShown) from the kept layout and
// the current dx, dy; the plot is laid out and drawn again.
void RecalcPlotLayout();

// Before the layout: when the virtual screen cannot show the client area, asks whether to go on
// ("Warning", OK and Cancel); anything but OK ends the program.  False when it ended.
bool ConfirmScreenSize(platform::Size virtualScreen, int clientWidth, int clientHeight);

// The start state of the display: no spectrum, 1005 empty channels at 3 keV per channel handed to
// the plot, the record box "0  of  0", the controls that need a spectrum disabled and those of
// the second spectrum hidden.
void ShowInitialSpectrum();
void SetStartControlStates();
