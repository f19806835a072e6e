// The main window's "Calibration Check" group: combo 1012 "Calibration Lines" that lists the
// calibration sources (selected ones marked with a "»"), button 1084 that lays the selected
// sources' lines over the plot ("&Show Lines" / "&Hide Lines"), and check box 1015 "Use current
// calibration when loading new data".  BuildCalibrationSourceSummary and OnShowCalibrationLines
// are declared with the calibration page (calibration/CalibrationPage.h), since other code calls
// them as well.
#pragma once
#include "stores/CalibrationStores.h"

#include <string>
#include <vector>

inline constexpr int kCalibSourcesComboId = 1012;
inline constexpr int kShowCalibLinesButtonId = 1084;
inline constexpr int kKeepCalibrationCheckId = 1015;

// The list of combo 1012: "      <name>" for a source that is not selected, " »   <name>" for a
// selected one, sources 1 .. count in order.
std::vector<std::string> CalibrationSourceComboItems();
// The summary of the sources selected now.
std::string CalibrationSourceSummaryText();

// Fills g_ShownCalibLines with the lines of the selected sources that `resolutionMask` allows,
// in source order, at most 100; posts a line's message text when it differs from the last one
// posted.  Returns how many lines were left out beyond the hundredth.
int CollectShownCalibLines(int resolutionMask);

// CBN_DROPDOWN of 1012: the list rebuilt with the selection marks, the edit field the summary.
void OnCalibrationSourcesDropDown();
// CBN_CLOSEUP of 1012 with the chosen row (-1 when the list closed without a choice): toggles the
// source, rebuilds the summary and collects the shown lines again.  With undo suppressed (the undo
// restore) it only rebuilds the summary and the lines.
void OnCalibrationLinesCloseUp(int selection);
// BN_CLICKED of 1015, with the box's new state.
void OnKeepCalibrationClicked(int ticked);
// After the user changed the calibration (slider, stored choice, fit): ticks 1015 so the change
// survives the next load, unless it went to the second spectrum alone or the file brings a
// calibration with each record (the next record must show its own).
void KeepCalibrationAfterChange();

// For the program's lifetime: the index of the source line whose message was posted last.
void ResetLastPostedCalibLine();
