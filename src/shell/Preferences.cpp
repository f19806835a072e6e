/*
 * Carries the advanced preferences between the settings globals, the dialog's working copies and
 * the running program. OnAdvancedPreferences takes a snapshot, lets the dialog edit an
 * AdvancedOptions and writes it back only when the dialog returns true; ApplyPreferencesAfterClose
 * then compares the globals with the snapshot and acts on the differences. The snapshot must be
 * taken before the write-back, or no change would be noticed.
 */
#include "shell/Preferences.h"

#include <algorithm>

#include "app/MainState.h"
#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/Undo.h"
#include "load/HistogramToggle.h"
#include "shell/KeysAndToggles.h"
#include "shell/ShellUpcalls.h"
#include "load/LoadUpcalls.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "plot/PlotEngine.h"

namespace {

constexpr double kMinimumSearchWidth = 0.1;

// Yields 0 for 1 and 1 for anything else, so a stray value such as 2 also comes out as a clean
// flag.
int Inverted(int flag) { return flag == 1 ? 0 : 1; }

}  // namespace

AdvancedOptions AdvancedOptionsFromSettings() {
  AdvancedOptions o;
  o.showLegend = g_ShowLegend;
  o.animationOn = g_AnimationOn;
  o.histogramMode = g_HistogramMode;
  o.autoscaleAfterDrag = g_AutoscaleAfterDrag;
  o.presentationMode = g_PresentationMode;
  o.alwaysAllowMultNuclides = g_AlwaysAllowMultNuclides;
  o.autoDisplayFileInfo = g_AutoDisplayFileInfo;
  o.clearSecondOnLoad = g_ClearSecondOnLoad;
  // These three settings say "do not", while their boxes say "do": a stored 1 becomes an unticked
  // box, and ApplyAdvancedOptions turns it back.
  o.warnNoCalibration = Inverted(g_NoCalibrationWarning);
  o.askCalibrationChange = Inverted(g_NoCalibChangeQuestion);
  o.autoZoomOut = Inverted(g_NoAutoZoomOut);
  o.maxLastFiles = g_MaxLastFiles;
  o.printBorder = g_PrintBorder;
  o.shadedBorder = g_ShadedBorder;
  o.autoColors = g_AutoColors;
  o.thickerLines = g_ThickerLines;
  o.autoFit = g_AutoFit;
  o.allowEdgeDrag = g_AllowEdgeDrag;
  o.searchWidthHpge = g_SearchWidthHpge;
  o.searchWidthNai = g_SearchWidthNai;
  return o;
}

void RestoreAdvancedDefaults(AdvancedOptions& o, int page) {
  // The defaults are the member initialisers of AdvancedOptions, so a changed default needs
  // editing only there. Settings are not touched here, and a page outside 1 to 4 changes nothing.
  const AdvancedOptions d;
  switch (page) {
    case 1:
      o.showLegend = d.showLegend;
      o.animationOn = d.animationOn;
      o.histogramMode = d.histogramMode;
      o.autoscaleAfterDrag = d.autoscaleAfterDrag;
      o.presentationMode = d.presentationMode;
      o.alwaysAllowMultNuclides = d.alwaysAllowMultNuclides;
      break;
    case 2:
      o.autoDisplayFileInfo = d.autoDisplayFileInfo;
      o.clearSecondOnLoad = d.clearSecondOnLoad;
      o.warnNoCalibration = d.warnNoCalibration;
      o.askCalibrationChange = d.askCalibrationChange;
      o.autoZoomOut = d.autoZoomOut;
      o.maxLastFiles = d.maxLastFiles;
      break;
    case 3:
      o.printBorder = d.printBorder;
      o.shadedBorder = d.shadedBorder;
      o.autoColors = d.autoColors;
      o.thickerLines = d.thickerLines;
      break;
    case 4:
      o.autoFit = d.autoFit;
      o.allowEdgeDrag = d.allowEdgeDrag;
      o.searchWidthHpge = d.searchWidthHpge;
      o.searchWidthNai = d.searchWidthNai;
      break;
    default:
      break;
  }
}

void ApplyAdvancedOptions(const AdvancedOptions& o) {
  g_ShowLegend = o.showLegend;
  g_AnimationOn = o.animationOn;
  g_HistogramMode = o.histogramMode;
  g_AutoscaleAfterDrag = o.autoscaleAfterDrag;
  g_PresentationMode = o.presentationMode;
  g_AlwaysAllowMultNuclides = o.alwaysAllowMultNuclides;
  g_AutoDisplayFileInfo = o.autoDisplayFileInfo;
  g_ClearSecondOnLoad = o.clearSecondOnLoad;
  g_NoCalibrationWarning = Inverted(o.warnNoCalibration);
  g_NoCalibChangeQuestion = Inverted(o.askCalibrationChange);
  g_NoAutoZoomOut = Inverted(o.autoZoomOut);
  // Limits the count even if the working copy is out of range: 12 is stored as 9, -1 as 0.
  g_MaxLastFiles = std::clamp(o.maxLastFiles, 0, 9);
  g_PrintBorder = o.printBorder;
  g_ShadedBorder = o.shadedBorder;
  g_AutoColors = o.autoColors;
  g_ThickerLines = o.thickerLines;
  g_AutoFit = o.autoFit;
  g_AllowEdgeDrag = o.allowEdgeDrag;
  g_SearchWidthHpge = std::max(o.searchWidthHpge, kMinimumSearchWidth);
  g_SearchWidthNai = std::max(o.searchWidthNai, kMinimumSearchWidth);
}

// Only the sign of delta matters: 4 with delta -3 becomes 5, and 9 with delta -1 stays 9.
int StepRecentFilesCount(int count, int delta) {
  if (delta < 0) ++count;
  if (delta > 0) --count;
  return std::clamp(count, 0, 9);
}

double ParseSearchWidth(const std::string& text) {
  const double value = platform::Atof(text);
  // NaN compares false: it is raised like any other value below the minimum.
  return value >= kMinimumSearchWidth ? value : kMinimumSearchWidth;
}

std::string FormatSearchWidth(double width) { return platform::FormatPrintf("%.1f", width); }

PreferencesSnapshot TakePreferencesSnapshot() {
  // The values are matched by position, so they must keep the member order of PreferencesSnapshot;
  // two swapped ints would still compile.
  return PreferencesSnapshot{g_AlwaysAllowMultNuclides, g_MaxLastFiles, g_ShowLegend, g_HistogramMode,
                             g_PresentationMode};
}

void ApplyPreferencesAfterClose(const PreferencesSnapshot& before) {
  if (g_AlwaysAllowMultNuclides != before.alwaysAllowMultNuclides) {
    // Acts only if the live flag disagrees with the new preference. Unlike the toggles below, the
    // flag is set here before its handler runs.
    if (g_AlwaysAllowMultNuclides == 1 && g_AllowMultipleNuclides == 0) {
      g_AllowMultipleNuclides = 1;
      OnAllowMultipleNuclides();
    } else if (g_AlwaysAllowMultNuclides == 0 && g_AllowMultipleNuclides == 1) {
      g_AllowMultipleNuclides = 0;
      OnAllowMultipleNuclides();
    }
  }
  if (g_MaxLastFiles != before.maxLastFiles) RebuildRecentFilesMenu();
  // The toggles flip the value themselves, with their check mark, message and redraw.
  if (g_ShowLegend != before.showLegend) {
    // Puts the old value back so that the toggle arrives at the new one: from 1 to 0 in the
    // dialog, 1 is restored and flipped to 0. Without this the toggle would undo the choice.
    g_ShowLegend = before.showLegend;
    OnDisplayLegend();
  }
  if (g_HistogramMode != before.histogramMode) {
    g_HistogramMode = before.histogramMode;
    OnHistogramDisplay();
  }

  // Runs after every close, changed or not, so both search tolerances are overwritten with the
  // width for the current detector type: HPGe when the mask is 1, otherwise NaI.
  const double width = g_DetectorResolutionMask == 1 ? g_SearchWidthHpge : g_SearchWidthNai;
  const std::string widthText = platform::FormatPrintf("%1.1f", width);
  for (int i = 0; i < 2; ++i) {
    g_EnergySearch.tolerance[i] = width;
    g_EnergySearch.toleranceText[i] = widthText;
  }
  ShowEnergySearchWidths(widthText);

  const double draw[] = {APLOT_DRAW};
  AplotCommand(draw);

  if (g_PresentationMode != before.presentationMode) {
    // The old mode is put back while the undo step is recorded, so the step is taken with the
    // state before the change. No step is recorded while g_Busy is 1.
    if (g_Busy != 1) {
      const int now = g_PresentationMode;
      g_PresentationMode = before.presentationMode;
      RecordUndoStep(kUndoColours);
      g_PresentationMode = now;
    }
    // Shown after the redraw above, which could otherwise paint over it.
    if (g_PresentationMode == 1) ShowPlotStatusText("  Presentation Mode Turned On  ");
  }
}

void OnAdvancedPreferences() {
  const PreferencesSnapshot before = TakePreferencesSnapshot();
  AdvancedOptions working = AdvancedOptionsFromSettings();
  // On false the working copies are dropped, yet the step after it still runs and refreshes the
  // search widths and the plot.
  if (Upcall(ShellUpcallTable().runAdvancedOptions, "RunAdvancedOptions", working)) ApplyAdvancedOptions(working);
  ApplyPreferencesAfterClose(before);
}
