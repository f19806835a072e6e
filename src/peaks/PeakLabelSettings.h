// The ROI settings window's logic: the stepping of its gaussians and background settings, what
// its controls show for a ROI, its list of label texts, and what OK does to the peak labels.
// The Qt window (peaks/ui) shows these and forwards its buttons here.
#pragma once

#include <string>
#include <vector>

#include "stores/PeakStores.h"

// The "<" and ">" steps: gaussians 0 .. 2 (2 is Auto); background codes -1 .. 4 cycle through
// Auto, None, Constant, Linear, Quadradic, Cubic and, with the step (+100), 99 .. 104 likewise.
// A step past either end changes nothing.
int FewerGaussians(int gaussians);
int MoreGaussians(int gaussians);
int PreviousBackground(int code);
int NextBackground(int code);
// The step box: a code with the step loses it, one without (below 20) gains it.
int ToggledStep(int code);

// What the window's fit controls show for ROI slot `slot`.
struct RoiSettingsView {
  std::string gaussians;   // "0", "1" or "Auto"
  std::string background;  // "Auto" .. "Cubic"; "Linear" with no gaussians
  bool tailEnabled = false, tailChecked = false;
  bool backgroundEnabled = false;
  bool stepEnabled = false, stepChecked = false;
};
RoiSettingsView ViewOfRoiSettings(int slot);

// "(none)" and then the distinct texts of the peak labels (at most 100), byte-wise ascending.
std::vector<std::string> LabelChoices();

// True when a label text typed or chosen means "no label": empty, "Label" or containing "none"
// (any case).
bool MeansNoLabel(const std::string& text);

// OK's label rules for ROI `roi` (1-based; 0 edits the linked label alone): stores the text as
// g_LastLabelText, then deletes, renames, moves or adds the label linked by g_LinkedLabel or at
// g_PickedCentroid, recording the undo step once, and makes the label display live when labels
// exist.  A new label beyond 500 is refused with a warning.
// Returns true when it recorded the undo step.
bool ApplyLabelText(const std::string& comboText, int roi);

// "Label Highlighted Peak" (menu, Ctrl+P, a right click on the highlighted peak or on a label):
// opens the peak-label window for the right-clicked label, or else for the highlighted ROI, after
// fitting it and picking the peak last clicked.  Nothing highlighted, or a ROI outside the
// visible X window, beeps and posts an INFO line instead.
void OnLabelHighlightedPeak();

// Where the window of size w x h goes for the requested point (x, y) of the main window's client
// area: x kept between the plot's left + 8 and its right + 5 - w and, unless a label is edited,
// y between its top + h/2 and its bottom - h/1.5.
struct WindowPoint {
  int x = 0, y = 0;
};
WindowPoint PlaceLabelWindow(int x, int y, int w, int h, bool labelEdit);

// The name of the line nearest `energy` strictly inside the ROI's energy bounds: shown
// calibration lines, then nuclide markers, then overlay lines; empty when none.
std::string SuggestLabelText(double energy, double lowerEnergy, double upperEnergy);

// The window's fit-setting buttons: change the highlighted ROI's setting, refit it and redraw.
enum class RoiSettingButton { FewerGaussians, MoreGaussians, Tail, PreviousBackground, NextBackground, Step };
void ChangeRoiSetting(RoiSettingButton button);

// OK: applies the label text, moves the labels of a multi-peak fit onto their centroids, copies
// fitted centroids into the found-peak list on the calibration page, lays the labels out, redraws
// and closes the window.
void OnLabelWindowOk(const std::string& comboText);
// Close or Cancel: forgets the window without applying the label text.
void OnLabelWindowClosed();
// Destroys the open peak-label window, if any (PeaksUpcalls::peakLabelWindow; the window lets go
// of its handle as it goes).  The callers keep g_LabelDialogOpen themselves.
void DestroyPeakLabelWindow();
