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
void ApplyLabelText(const std::string& comboText, int roi);
