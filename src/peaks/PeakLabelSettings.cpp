/*
 * Lets the user label a peak and change its ROI's fit settings through one small window.
 * OnLabelHighlightedPeak prepares the window for a label or an ROI by filling the g_LabelDialog
 * values; ChangeRoiSetting then refits and redraws, and OnLabelWindowOk applies the text, lays out
 * the labels, closes the window and redraws. The steps communicate through globals:
 * g_LabelEditIndex tells a label edit (index + 1) from an ROI edit (0), while g_LinkedLabel and
 * g_PickedCentroid say which label to change and where it belongs. ROI and label numbers held in
 * globals mostly count from 1, table slots from 0.
 */
#include "peaks/PeakLabelSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "app/MainWindowControls.h"
#include "app/ModelessWindow.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "peaks/RoiFit.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/RoiCommands.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

namespace {

constexpr int kDisplayPeakLabelsCommand = 32870;
constexpr int kLabelChoiceLimit = 100;

// Indexed by background code + 1: -1 is Auto, 0 None, up to 4 Cubic. A code with the step on is
// 100 higher, so 99 is Auto with a step.
const char* const kBackgroundNames[] = {"Auto", "None", "Constant", "Linear", "Quadradic", "Cubic"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Takes the 1-based ROI number; 0 stands for no ROI and fails here.
bool ValidRoi(int roi) { return roi >= 1 && roi <= std::min(g_RoiCount, kRoiCapacity); }

// Records the label undo step the first time a change is made.
struct UndoOnce {
  bool taken = false;
  // Call it before the change itself, so that the step is recorded ahead of it. `taken` is set
  // even when g_Busy suppresses the recording, so it tells that a change was made, not that a step
  // exists.
  void Take() {
    if (!taken && g_Busy == 0) RecordUndoStep(kUndoRoisAndLabels);
    taken = true;
  }
};

// Closes the gap and keeps the order, then resets the freed last entry. The index must be valid:
// one past the end would still drop the last label.
void DeleteLabel(int index) {
  for (int k = index; k + 1 < g_PeakLabelCount; ++k) g_PeakLabels[k] = g_PeakLabels[k + 1];
  if (g_PeakLabelCount > 0) g_PeakLabels[--g_PeakLabelCount] = PeakLabel{};
}

}  // namespace

// The count moves between 0 and 2, where 2 is displayed as "Auto"; both functions stop at their
// end instead of wrapping.
int FewerGaussians(int gaussians) { return gaussians > 0 ? gaussians - 1 : gaussians; }
int MoreGaussians(int gaussians) { return gaussians < 2 ? gaussians + 1 : gaussians; }

// Steps down the order None, Constant, Linear, Quadradic, Cubic, Auto, stopping at None. Auto is
// -1 yet sits above Cubic, hence the jump from -1 to 4. The step is kept: 99 goes to 104, and 100
// stays.
int PreviousBackground(int code) {
  if (code == 0 || code == 100) return code;
  if (code == -1) return 4;
  if (code == 99) return 104;
  return code - 1;
}

int NextBackground(int code) {
  if (code == -1 || code == 99) return code;
  if (code == 4) return -1;
  if (code == 104) return 99;
  return code + 1;
}

// Moves a code between the plain and the step range: 2 becomes 102 and back, -1 becomes 99 and
// back. Codes from 20 to 98 belong to neither and stay unchanged.
int ToggledStep(int code) {
  if (code > 98) return code - 100;
  if (code < 20) return code + 100;
  return code;
}

RoiSettingsView ViewOfRoiSettings(int slot) {
  RoiSettingsView view;
  if (slot < 0 || slot > kRoiCapacity) return view;
  const int g = g_RoiTable.gaussians[slot], code = g_RoiTable.background[slot];
  view.gaussians = g >= 2 ? "Auto" : std::to_string(g);
  view.tailEnabled = g != 0;
  view.tailChecked = g != 0 && g_RoiTable.lowerTail[slot] == 1;
  const int model = code > 98 ? code - 100 : code;
  // Code 103 gives model 3 and so "Quadradic". Without Gaussians, or with a code outside the
  // table, "Linear" is shown, which also keeps the index within the names.
  view.background = g == 0 || model < -1 || model > 4 ? "Linear" : kBackgroundNames[model + 1];
  view.backgroundEnabled = g != 0;
  // A step needs a background and a peak, so None (0 or 100) or no Gaussians disables the box and,
  // through the next line, unchecks it.
  view.stepEnabled = code != 0 && code != 100 && g != 0;
  view.stepChecked = view.stepEnabled && code >= 99;
  return view;
}

// The set sorts the texts and drops duplicates, so the limit counts distinct texts. The leading
// "(none)" is an entry that MeansNoLabel recognises when it comes back on OK.
std::vector<std::string> LabelChoices() {
  std::set<std::string> texts;
  for (int k = 0; k < std::min(g_PeakLabelCount, kPeakLabelCapacity); ++k) {
    if (!g_PeakLabels[k].text.empty() && static_cast<int>(texts.size()) < kLabelChoiceLimit) {
      texts.insert(g_PeakLabels[k].text);
    }
  }
  std::vector<std::string> choices{"(none)"};
  choices.insert(choices.end(), texts.begin(), texts.end());
  return choices;
}

// Ignores case and finds "none" anywhere in the text, so "(none)" matches. "Label" is the filler
// text ChangeRoiSetting puts in the window, hence no real label either.
bool MeansNoLabel(const std::string& text) {
  const std::string upper = Upper(text);
  return upper.empty() || upper == "LABEL" || upper.find("NONE") != std::string::npos;
}

// Deletes or edits the linked label if there is one; otherwise labels the picked centroid inside
// `roi`. Afterwards it brings the display switches into line with the labels left. Returns true
// when a change was made, which OnLabelWindowOk uses to avoid a second undo step.
bool ApplyLabelText(const std::string& comboText, int roi) {
  std::string text = comboText;
  platform::Trim(text);
  g_LastLabelText = text;
  const bool none = MeansNoLabel(text);
  if (none) g_LastLabelText = "Label";
  const bool shown = g_PrimaryLabelsShown != 0;
  const int linked = g_LinkedLabel >= 0 && g_LinkedLabel < g_PeakLabelCount ? g_LinkedLabel : -1;
  UndoOnce undo;
  bool changed = false;
  if (none && linked >= 0) {
    if (shown) {
      undo.Take();
      DeleteLabel(linked);
    }
  } else if (!none && linked >= 0) {
    PeakLabel& label = g_PeakLabels[linked];
    if (label.text != text) {
      undo.Take();
      label.text = text;
      changed = true;
    }
    // EditLabel sets the centroid to 0, so editing a label's text leaves it where it is; after an
    // ROI fit the label moves to the fitted centroid.
    if (g_PickedCentroid > 0 && shown && label.position != g_PickedCentroid) {
      undo.Take();
      label.position = g_PickedCentroid;
    }
  } else if (!none && ValidRoi(roi)) {
    const double c = g_PickedCentroid;
    const int slot = roi - 1;
    if (c >= g_RoiTable.lowerChannel[slot] && c <= g_RoiTable.upperChannel[slot]) {
      int near = -1;
      for (int k = 0; k < g_PeakLabelCount && near < 0; ++k) {
        // A label less than 2 channels away counts as this peak's own. With one at 661.2, a
        // centroid of 662.9 renames and moves it, while 663.3 adds a new label.
        if (std::fabs(g_PeakLabels[k].position - c) < 2) near = k;
      }
      if (near >= 0) {
        undo.Take();
        g_PeakLabels[near].text = text;
        if (c > 0) g_PeakLabels[near].position = c;
      } else if (g_PeakLabelCount >= kPeakLabelCapacity) {
        platform::Host().MessageBox("Number of PeakLabels may not exceed 500!", "Vantorel Warning",
                                    platform::MB_OK | platform::MB_ICONWARNING);
      } else {
        undo.Take();
        PeakLabel& label = g_PeakLabels[g_PeakLabelCount++];
        label = PeakLabel{};
        label.position = c;
        label.text = text;
        changed = true;
      }
    }
  }
  // Reached when the label display is on but the primary labels are off: the changed label would
  // not be seen, so they are switched on.
  if (!shown && changed && g_PeakLabelsShown == 1) {
    platform::Host().MessageBox("Peak Labels are currently turned off.\nThey will now be turned on.",
                                "Peak Label Change", platform::MB_OK | platform::MB_ICONINFORMATION);
    g_PrimaryLabelsShown = 1;
    Controls().CheckCommand(kDisplayPeakLabelsCommand, true);
  }
  if (g_PeakLabelCount > 0 && g_PeakLabelsShown != 1) {
    g_PrimaryLabelsShown = 1;
    SetPeakLabelDisplayLive(true);
    Controls().CheckCommand(kDisplayPeakLabelsCommand, true);
  } else if (g_PeakLabelCount == 0 && g_PeakLabelsShown == 1 && g_SecondLabelsShown == 0) {
    g_PrimaryLabelsShown = 0;
    g_SecondLabelsShown = 0;
    SetPeakLabelDisplayLive(false);
  }
  return undo.taken;
}

namespace {

// Linear from axis to box: with an axis of 0 to 1000 and a box of 50 to 550, 300 lands on pixel
// 200. An empty axis gives the left edge, and the clamp comes before the cast because converting a
// double beyond int's range is undefined.
int PlotPixelOfX(double xv) {
  const double span = g_PlotXMax - g_PlotXMin;
  const int width = g_PlotBoxRight - g_PlotBoxLeft;
  if (!(span > 0)) return g_PlotBoxLeft;
  const double p = g_PlotBoxLeft + (xv - g_PlotXMin) * (width != 0 ? width : 1) / span;
  return static_cast<int>(std::clamp(p, -1e9, 1e9));
}

int PlotPixelOfCount(double counts) {
  double low = g_PlotYMin, high = g_PlotYMax, v = counts;
  if (g_PlotLogY == 1) {
    low = g_PlotLogYMin, high = g_PlotLogYMax;
    // Counts below 1 are raised to 1, as the logarithm of 0 has no finite value. With log limits 0
    // to 4 and a box from 20 to 420, 100 counts give 420 - 2 * 400 / 4 = 220.
    v = std::log10(std::max(counts, 1.0));
  }
  if (!(high > low)) return g_PlotBoxBottom;
  const double p = g_PlotBoxBottom - (v - low) * (g_PlotBoxBottom - g_PlotBoxTop) / (high - low);
  return static_cast<int>(std::clamp(p, -1e9, 1e9));
}

// The largest count strictly inside the ROI's channel bounds, read within the spectrum.
double LargestCountInside(int slot) {
  const int n = std::clamp(g_PrimaryChannelCount, 0, kPlotValueCapacity);
  if (n == 0) return 0.0;
  const double lo = std::clamp(g_RoiTable.lowerChannel[slot], -1e9, 1e9);
  const double hi = std::clamp(g_RoiTable.upperChannel[slot], -1e9, 1e9);
  // Bounds 10.4 and 15.8 read channels 11 to 14. Bounds too close together leave `last` below
  // `first`, and the result is 0.
  const int first = std::clamp(static_cast<int>(lo) + 1, 0, n - 1);
  const int last = std::clamp(static_cast<int>(hi) - 1, 0, n - 1);
  double largest = 0.0;
  for (int c = first; c <= last; ++c) largest = std::max(largest, g_PlotPrimaryValues[c]);
  return largest;
}

void OpenLabelWindow() {
  // Opening the window drops the plot's selected calibration line.
  if (g_LabelDialogOpen != 1) g_HighlightedMarker = -1;
  Upcall(PeaksUpcallTable().showLabelWindow, "ShowLabelWindow");
}

bool ValidLabel(int index) { return index >= 0 && index < std::min(g_PeakLabelCount, kPeakLabelCapacity); }

// Prepares a text-only edit: the zero centroid keeps ApplyLabelText from moving the label, and the
// non-zero edit index makes OnLabelWindowOk skip the ROI steps. Label boxes are relative to the
// plot box, so its corner is added.
void EditLabel(int label) {
  const platform::Rect& box = g_PeakLabelBoxes[label];
  g_LabelDialogX = box.left + g_PlotBoxLeft + 5;
  g_LabelDialogY = box.top + g_PlotBoxTop;
  g_PickedCentroid = 0;
  g_LinkedLabel = label;
  g_LabelEditIndex = label + 1;
  g_LabelDialogText = g_PeakLabels[label].text.empty() ? g_LastLabelText : g_PeakLabels[label].text;
  g_LabelFitControlsLocked = 1;
  OpenLabelWindow();
}

void EditRoi(int roi) {
  const int slot = roi - 1;
  if (g_RoiTable.upperEnergy[slot] < g_PlotXMin || g_RoiTable.lowerEnergy[slot] > g_PlotXMax) {
    platform::Host().MessageBeep(0);
    PostMessageLine("INFO> Selected peak is not visable!");
    return;
  }
  int x = PlotPixelOfX(g_RoiTable.upperEnergy[slot]) + static_cast<int>(6 * g_LayoutScaleX);
  const int y = PlotPixelOfCount(LargestCountInside(slot));
  // The centroid and the linked label are read only after this call, so that they belong to this
  // fit.
  FitRoiAndPickPeak(slot, g_PickedPeakIndex, g_RightClickChannel);
  const double energy = ChannelToEnergy(g_PickedCentroid);
  std::string text;
  if (ValidLabel(g_LinkedLabel)) {
    text = g_PeakLabels[g_LinkedLabel].text;
    // Starts the window beyond the left edge of the existing label's box when that lies further
    // right than the ROI's edge.
    x = std::max(x, g_PeakLabelBoxes[g_LinkedLabel].left + g_PlotBoxLeft + 4);
  }
  g_LabelDialogX = x, g_LabelDialogY = y;
  g_LabelEditIndex = 0;
  if (!ValidLabel(g_LinkedLabel)) {
    text = SuggestLabelText(energy, g_RoiTable.lowerEnergy[slot], g_RoiTable.upperEnergy[slot]);
  }
  g_LabelDialogText = text.empty() ? g_LastLabelText : text;
  g_LabelFitControlsLocked = g_ShowPeakFit == 0 ? 1 : 0;
  OpenLabelWindow();
}

void CloseLabelWindow() {
  g_LabelDialogOpen = 0;
  g_LabelEditIndex = 0;
  DestroyPeakLabelWindow();
}

}  // namespace

void DestroyPeakLabelWindow() {
  if (ModelessWindow* window = PeaksUpcallTable().peakLabelWindow) window->Destroy();
}

// The right-clicked label counts from 1, so 0 becomes -1 and is invalid. A valid label goes before
// the ROI, but only while the primary labels are shown.
void OnLabelHighlightedPeak() {
  const bool roi = g_HighlightedRoi >= 1 && g_HighlightedRoi <= std::min(g_RoiCount, kRoiCapacity);
  const int label = g_RightClickLabel - 1;
  if (!roi && !ValidLabel(label)) {
    platform::Host().MessageBeep(0);
    PostMessageLine("INFO> No Peak/Label Selected!");
    return;
  }
  if (ValidLabel(label) && g_PrimaryLabelsShown == 1) {
    EditLabel(label);
  } else if (roi) {
    EditRoi(g_HighlightedRoi);
  }
}

// Keeps the window near the plot box. For h = 150 and a box from 20 to 420, y is held between 95
// and 320; a label edit keeps its y. The upper limits are applied last and win if the box is too
// small for both.
WindowPoint PlaceLabelWindow(int x, int y, int w, int h, bool labelEdit) {
  if (!labelEdit) {
    y = std::max(y, g_PlotBoxTop + h / 2);
    y = std::min(y, g_PlotBoxBottom - static_cast<int>(h / 1.5));
  }
  x = std::max(x, g_PlotBoxLeft + 8);
  x = std::min(x, g_PlotBoxRight + 5 - w);
  return {x, y};
}

// Picks the line nearest to `energy` strictly between the bounds, or returns an empty text. On
// equal distance the earlier list wins: calibration lines, then nuclide markers, then overlay
// lines. For 661.0, a line at 661.7 beats one at 662.0.
std::string SuggestLabelText(double energy, double lowerEnergy, double upperEnergy) {
  std::string text;
  double nearest = 100000;
  auto consider = [&](double lineEnergy, const std::string& name) {
    if (!(lineEnergy > lowerEnergy && lineEnergy < upperEnergy)) return;
    const double d = std::fabs(energy - lineEnergy);
    if (d < nearest) nearest = d, text = name;
  };
  const int calib = std::clamp(g_ShownCalibLines.count, 0, kShownCalibLineCapacity);
  for (int k = 0; k < calib; ++k) consider(g_ShownCalibLines.lines[k].energy, g_ShownCalibLines.lines[k].shortName);
  const int markers = std::clamp(g_NuclideMarkerPlotList.count, 0, kNuclideMarkerCapacity);
  for (int k = 0; k < markers; ++k) {
    consider(g_NuclideMarkerPlotList.markers[k].position, g_NuclideMarkerPlotList.markers[k].upperLabel);
  }
  const int overlay = std::clamp(g_OverlayLines.count, 0, kOverlayLineCapacity);
  for (int k = 0; k < overlay; ++k) consider(g_OverlayLines.lines[k].energy, g_OverlayLines.lines[k].source);
  return text;
}

void ChangeRoiSetting(RoiSettingButton button) {
  const int slot = g_HighlightedRoi - 1;
  if (!ValidRoi(g_HighlightedRoi)) return;
  g_PickedPeakIndex = -1;
  // References into the ROI table, so the refit below already works with the changed setting.
  int& gaussians = g_RoiTable.gaussians[slot];
  int& code = g_RoiTable.background[slot];
  switch (button) {
    case RoiSettingButton::FewerGaussians: gaussians = FewerGaussians(gaussians); break;
    case RoiSettingButton::MoreGaussians: gaussians = MoreGaussians(gaussians); break;
    case RoiSettingButton::Tail: g_RoiTable.lowerTail[slot] = g_RoiTable.lowerTail[slot] == 1 ? 0 : 1; break;
    case RoiSettingButton::PreviousBackground: code = PreviousBackground(code); break;
    case RoiSettingButton::NextBackground: code = NextBackground(code); break;
    case RoiSettingButton::Step: code = ToggledStep(code); break;
  }
  FitRoiAndPickPeak(slot, -1, 0);
  g_LabelDialogText = ValidLabel(g_LinkedLabel) ? g_PeakLabels[g_LinkedLabel].text : std::string("Label");
  // Marks the redraw as coming from this window and must be reset right after it.
  g_RedrawFromLabelDialog = 1;
  Upcall(PeaksUpcallTable().redrawPlot, "RedrawPlot");
  g_RedrawFromLabelDialog = 0;
}

void OnLabelWindowOk(const std::string& comboText) {
  // Read before CloseLabelWindow clears g_LabelEditIndex. For a label edit the ROI becomes 0,
  // which also turns off the relinking and line alignment below.
  const int roi = g_LabelEditIndex > 0 ? 0 : g_HighlightedRoi;
  const bool undoTaken = ApplyLabelText(comboText, roi);
  if (ValidRoi(roi)) {
    if (g_PrimaryLabelsShown == 1 && g_RoiFitResult.peakCount > 1 && g_PeakLabelCount > 0) {
      // The plot's relink records the label step itself; one was taken already when OK changed a label.
      const int busy = g_Busy;
      if (undoTaken) g_Busy = 1;
      Upcall(PeaksUpcallTable().relinkLabelsToFit, "RelinkLabelsToFit");
      g_Busy = busy;
    }
  }
  // Layout waits until relinking is done, and the final redraw until the window's flags are
  // cleared.
  Upcall(PeaksUpcallTable().layoutPeakLabels, "LayoutPeakLabels");
  if (ValidRoi(roi) && g_ActiveMainTab == 3 && g_ShowPeakFit == 1) Upcall(PeaksUpcallTable().alignLinesToFit, "AlignLinesToFit");
  CloseLabelWindow();
  Upcall(PeaksUpcallTable().drawPlotWithRoiInfo, "DrawPlotWithRoiInfo");
}

void OnLabelWindowClosed() { CloseLabelWindow(); }
