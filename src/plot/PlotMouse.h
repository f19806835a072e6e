// Working the plot with the mouse: the button, double-click, wheel and move handlers of the main
// window's plot, written as functions of the pointer position, the buttons and keys held and the
// clock (PlotClockMs) over the plot's stores.  The window only translates its events into
// PlotMouseEvent values; tests feed press / move / release sequences the same way.
//
// The drag state the handlers share is in plot/PlotStore.h; the state below belongs to the
// read-out, the clicks and the hover.  Capabilities above the plot (the loader, the main window's
// Esc erase) are reached through PlotInput() (plot/PlotUpcalls.h).
#pragma once
#include "plot/PlotUpcalls.h"
#include "stores/PlotStores.h"

#include <string>

// One mouse event in client pixels of the main window.  The flags tell what is held while the
// event is handled (for a press, the pressed button is held; for a release, it is not).
struct PlotMouseEvent {
  int x = 0;
  int y = 0;
  bool left = false;
  bool right = false;
  bool middle = false;
  bool shift = false;
  bool ctrl = false;
};

// Left-button gestures: zoom, ROI marking and erasing, edge drags, marker-line and user-line drags.
void OnLButtonDown(const PlotMouseEvent& e);
void OnLButtonUp(const PlotMouseEvent& e);
// The second press of a double-click (Qt, like Windows, sends press, release, double-click,
// release).
void OnLButtonDblClk(const PlotMouseEvent& e);
// Right button: panning, the magnifier's zoom-out and the right-click actions.
void OnRButtonDown(const PlotMouseEvent& e);
void OnRButtonUp(const PlotMouseEvent& e);
void OnRButtonDblClk(const PlotMouseEvent& e);
// The wheel zooms the counts axis; only the sign of `delta` matters.
void OnMouseWheel(int delta);
// Read-out, hover highlights and the feedback of the gesture in progress.
void OnMouseMove(const PlotMouseEvent& e);

// Refreshes the read-out fields "Channel:" (1295), "Counts:" (1294) and "Energy:" (1297) for the
// last pointer position, when it lies in the plot box.
void FormatCursorReadout();
// Empties the three read-out fields, as at start: the spectrum they described is gone or now
// counted in other units, and they fill again when the pointer moves.
void ClearCursorReadout();
// The count read-out text of one value: whole numbers (and values above 100000) without decimals
// and with thousands separators from 1000 on; fractions "%.1f", "%.2f" below 1, "%.3f" below 0.1,
// "%.4f" below 0.01; 1000 .. 100000 with a fraction as the whole part with separators and ".d".
std::string FormatCountReadout(double v);

// Takes back the user line that the last plot click appended on the calibration page: the
// found-peak entry and the undo step, each only when the click really added it (a full list or a
// suppressed undo step leave nothing to take back).  The double-click and the Cancel of the
// user-line question (timer 0x19D) call it.
void TakeBackUserLine();

// X value of client column x in the current window.
double PlotXAt(int x);

// ---- State of the read-out, the hover and the clicks ---------------------------------------------

// ---- What the plot's input needs of capabilities above it ----------------------------------------

// The modeless " Energy Discrimination" dialog of the count-rate chart while it exists.
class EnergyWindowDialog {
 public:
  virtual ~EnergyWindowDialog() = default;
  // Edits 1238 / 1239 (summation lower / upper) and 1240 / 1241 (normalization lower / upper).
  virtual void SetEditText(int editId, const std::string& text) = 0;
  // UpdateData(FALSE): the dialog's data to its controls.
  virtual void UpdateControls() = 0;
  // The "Use Mouse" check boxes 1418 / 1419: a call while the pick is armed ends it.
  virtual void PickSumWindowWithMouse() = 0;
  virtual void PickNormWindowWithMouse() = 0;
  // Sets the preset combo to "Manual Entry".
  virtual void SelectManualEntry() = 0;
};

// The open Energy Discrimination dialog, or nullptr while it is closed (PlotInput().energyDialog).
EnergyWindowDialog* OpenEnergyWindowDialog();

