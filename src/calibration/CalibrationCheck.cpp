/*
 * Lets the user pick calibration sources in a combo and lay their lines over the plot. Closing the
 * combo toggles one entry of g_CalibrationSources; the lines of the selected sources are then
 * copied into g_ShownCalibLines before the plot's markers are updated. The combo and the button
 * both end in OnShowCalibrationLines, which flips g_CalibLinesShown, so the combo handler has to
 * prepare that flag first. A separate check box decides whether the current calibration is kept.
 */
#include "calibration/CalibrationCheck.h"

#include <algorithm>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationStore.h"
#include "calibration/CalibrationWindow.h"
#include "platform/HostServices.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kMaxShownLines = kShownCalibLineCapacity;
constexpr const char kSelectedMark[] = " \xC2\xBB   ";  // a blank, "»", three blanks
constexpr const char kPlainMark[] = "      ";
constexpr size_t kShownTextLimit = 49;

int s_lastPostedLine = 0;

// Sources are numbered from 1, so callers loop from 1 up to and including this count; the clamp
// bounds those loops by the capacity whatever the store holds.
int SourceCount() { return std::clamp(g_CalibrationSources.count, 0, kCalibrationSourceCapacity); }

void SetLinesButton(bool shown) {
  Controls().SetControlText(kShowCalibLinesButtonId, shown ? "&Hide Lines" : "&Show Lines");
}

}  // namespace

void ResetLastPostedCalibLine() { s_lastPostedLine = 0; }

std::vector<std::string> CalibrationSourceComboItems() {
  std::vector<std::string> items;
  for (int s = 1; s <= SourceCount(); ++s) {
    items.push_back((g_CalibrationSources.selected[s] == 1 ? kSelectedMark : kPlainMark) +
                    g_CalibrationSources.names[s]);
  }
  return items;
}

// Takes each selected name up to its first blank, or whole if it has none: "Alpha one" and "Beta"
// give " Alpha, Beta". The leading blank belongs to the text.
std::string CalibrationSourceSummaryText() {
  std::string summary;
  for (int s = 1; s <= SourceCount(); ++s) {
    if (g_CalibrationSources.selected[s] != 1) continue;
    const std::string& name = g_CalibrationSources.names[s];
    const std::string word = name.substr(0, name.find(' '));
    summary += summary.empty() ? " " + word : ", " + word;
  }
  return summary.empty() ? " No Source Selected" : summary;
}

void BuildCalibrationSourceSummary() {
  g_CalibrationSourceSummary = CalibrationSourceSummaryText();
  Controls().SetControlText(kCalibSourcesComboId, g_CalibrationSourceSummary);
}

// Starts from an empty list on every call. A line is taken when its source name equals a selected
// one and its mask shares at least one bit with `resolutionMask`. Once the list is full, matches
// are only counted: with room for 100, 103 matches store 100 and return 3.
int CollectShownCalibLines(int resolutionMask) {
  g_ShownCalibLines.count = 0;
  int dropped = 0;
  const int lineCount = std::clamp(g_CalibrationSourceLines.count, 0, kCalibrationSourceLineCapacity);
  for (int s = 1; s <= SourceCount(); ++s) {
    if (g_CalibrationSources.selected[s] != 1) continue;
    for (int j = 0; j < lineCount; ++j) {
      const CalibrationSourceLine& line = g_CalibrationSourceLines.lines[j];
      if (line.sourceName != g_CalibrationSources.names[s]) continue;
      if ((line.resolutionMask & resolutionMask) == 0) continue;
      if (g_ShownCalibLines.count < kMaxShownLines) {
        ShownCalibLines::Line& shown = g_ShownCalibLines.lines[g_ShownCalibLines.count++];
        shown.energy = line.energy;
        shown.shortName = line.shortName.substr(0, kShownTextLimit);
        shown.label = line.label.substr(0, kShownTextLimit);
      } else {
        ++dropped;
      }
      // Only one index is remembered, and it outlives the call: collecting again stays quiet when
      // a single line has a message, but two such lines take turns and are both posted again.
      // Lines left out for want of room still post theirs.
      if (line.message.size() > 1 && j != s_lastPostedLine) PostMessageLine(line.message);
      if (line.message.size() > 1) s_lastPostedLine = j;
    }
  }
  return dropped;
}

void OnCalibrationSourcesDropDown() {
  Controls().SetComboItems(kCalibSourcesComboId, CalibrationSourceComboItems());
  Controls().SetControlText(kCalibSourcesComboId, g_CalibrationSourceSummary);
}

void OnCalibrationLinesCloseUp(int selection) {
  if (CalibrationUndoSuppressed() != 1) {
    if (CalibrationSpectrumLoaded() == 1) CalibrationFocusMainWindow();
    // Closing without a choice ends here, before an undo step is recorded or a flag changes.
    if (selection < 0 || selection >= SourceCount()) return;
    RecordUndoStep(kUndoCalibrationLines);
    // Combo rows count from 0 and sources from 1, so row 0 is source 1.
    int& flag = g_CalibrationSources.selected[selection + 1];
    flag = flag == 1 ? 0 : 1;
  }
  g_CalibrationSourceSummary = CalibrationSourceSummaryText();
  std::vector<std::string> items = CalibrationSourceComboItems();
  // The summary becomes row 0 so that it can be selected and shown. The next drop-down rebuilds
  // the list without it, which brings the rows back in step with the sources.
  items.insert(items.begin(), g_CalibrationSourceSummary);
  Controls().SetComboItems(kCalibSourcesComboId, items);
  Controls().SelectComboItem(kCalibSourcesComboId, 0);

  g_LinesFromSourceCombo = 1;
  // OnShowCalibrationLines toggles this flag, so flipping it first cancels that out: shown lines
  // go 1, 0, 1 and are collected anew, hidden ones go 0, 1, 0 and stay hidden.
  // g_LinesFromSourceCombo keeps the call from recording a second undo step.
  g_CalibLinesShown = g_CalibLinesShown == 1 ? 0 : 1;
  OnShowCalibrationLines();
  g_LinesFromSourceCombo = 0;
}

void OnShowCalibrationLines() {
  if (CalibrationUndoSuppressed() != 1 && g_LinesFromSourceCombo != 1) RecordUndoStep(kUndoCalibrationLines);
  if (g_CalibLinesShown == 1) {
    SetLinesButton(false);
    g_CalibLinesShown = 0;
    g_ShownCalibLines.count = 0;
  } else {
    if (g_StoredCalibrationChoice == 0) {
      platform::Host().MessageBox("This action requires switching back to \"Energy\" calibration.",
                                  "Calibration Adjustment", platform::MB_OK | platform::MB_ICONINFORMATION);
      ToggleChannelEnergyAxis();
    }
    SetLinesButton(true);
    g_CalibLinesShown = 1;
    if (CollectShownCalibLines(g_DetectorResolutionMask) > 0) {
      // A warning line of the Messages pane: "WARNING" in it makes it one.
      PostMessageLine("WARNING> Maximum of 100 calibration lines!");
      platform::Host().MessageBeep(0xFFFFFFFFu);
    }
  }
  CalibrationUpdateLineMarkers();
  CalibrationFocusMainWindow();
}

void OnKeepCalibrationClicked(int ticked) {
  if (CalibrationUndoSuppressed() != 1) RecordUndoStep(kUndoCalibrationAndView);
  if (CalibrationSpectrumLoaded() == 1) CalibrationFocusMainWindow();
  // With slot 0 the tick is taken back and g_KeepCalibration keeps its value.
  if (ticked != 0 && CalibrationSpectrumSlot() == 0) {
    Controls().CheckControl(kKeepCalibrationCheckId, 0);
    return;
  }
  g_KeepCalibration = ticked != 0 ? 1 : 0;
}

// Can only set the flag, never clear it; clearing is left to OnKeepCalibrationClicked.
void KeepCalibrationAfterChange() {
  if (g_KeepCalibration == 0 && g_CalibrationTarget != 2 && g_LoadedByN42Rsi != 1) {
    g_KeepCalibration = 1;
    Controls().CheckControl(kKeepCalibrationCheckId, 1);
  }
}
