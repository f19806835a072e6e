// "Advanced User Preferences" (menu 32866): the working copies the dialog edits, the page
// defaults, the rule for the recent-files count and the search widths, Apply, and what the
// command does to the running program once the dialog has closed.  The dialog
// (app/ui/CAdvancedOptionsDlg) only shows and edits an AdvancedOptions.
#pragma once
#include "stores/AppStores.h"

#include <string>

inline constexpr int kAdvancedPreferencesCommand = 32866;

// One int per check box (1 = ticked), the recent-files count and the two search widths.  The
// three boxes of page 2 that hold the opposite of their setting are kept as the box shows them.
struct AdvancedOptions {
  // Page 1 "   Display   ".
  int showLegend = 1;
  int animationOn = 1;
  int histogramMode = 1;
  int autoscaleAfterDrag = 1;
  int presentationMode = 0;
  int alwaysAllowMultNuclides = 0;
  // Page 2 " Loading Files ".
  int autoDisplayFileInfo = 0;
  int clearSecondOnLoad = 1;
  int warnNoCalibration = 1;   // box 1257: "No Calib Warning" inverted
  int askCalibrationChange = 1;  // box 1029: g_NoCalibChangeQuestion inverted
  int autoZoomOut = 1;         // box 1030: g_NoAutoZoomOut inverted
  int maxLastFiles = 4;
  // Page 3 " Graphics Out ".
  int printBorder = 1;
  int shadedBorder = 1;
  int autoColors = 1;
  int thickerLines = 1;
  // Page 4 " ROI / Peak Tools ".
  int autoFit = 1;
  int allowEdgeDrag = 1;
  double searchWidthHpge = 3.0;
  double searchWidthNai = 10.0;
};

// The working copies as the settings stand now (each opening starts from them).
AdvancedOptions AdvancedOptionsFromSettings();
// Restore Defaults: the page's (1 to 4) working copies back to their defaults; the other pages
// keep their edits.
void RestoreAdvancedDefaults(AdvancedOptions& options, int page);
// Apply: every working copy into its setting, the inverted ones negated.
void ApplyAdvancedOptions(const AdvancedOptions& options);

// The up-down of the recent-files count: a negative delta adds one, a positive one takes one
// away; the result stays within 0 to 9.
int StepRecentFilesCount(int count, int delta);
// A width typed into a page-4 box: the leading decimal number of the text (0 when there is none),
// raised to 0.1 when below.
double ParseSearchWidth(const std::string& text);
// "%.1f".
std::string FormatSearchWidth(double width);

// The settings the after-close step compares: noted before the dialog opens.
struct PreferencesSnapshot {
  int alwaysAllowMultNuclides = 0;
  int maxLastFiles = 0;
  int showLegend = 0;
  int histogramMode = 0;
  int presentationMode = 0;
};
PreferencesSnapshot TakePreferencesSnapshot();
// What the command does after the dialog closed, with either button: the first page's Allow
// Multiple Nuclides box, the recent-files menu, the legend and histogram toggles, the search
// widths of the energy-search page, the plot redraw and presentation mode.
void ApplyPreferencesAfterClose(const PreferencesSnapshot& before);

// Menu 32866: notes the settings, runs the dialog (the main window's slot, shell/ShellUpcalls.h)
// on fresh working copies, applies them on Apply, then carries the changes into the program.
void OnAdvancedPreferences();

