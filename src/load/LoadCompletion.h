// The common end of every successful read: once record slot 1 holds the file's first record, the
// completion decides whether anything usable was read, fills the main window's file fields, names
// the instrument, chooses the calibration, puts the record on the screen with its detector class,
// shows the record-kind texts, runs the automatic peak finder where asked, and sets the detector
// model of the identification.
#pragma once
#include "load/OpeningReactions.h"
#include "load/RecordFollowUp.h"
#include "stores/LoadStores.h"

#include <string>

// Controls a neutron multiplicity file has no use for: the library buttons, the calibration-line
// label and source combo, the two calibration sliders and their group boxes.  The load disables them
// for such a file and the next load enables them again.
inline constexpr int kNeutronFileDisabledIds[] = {1208, 1084, 1282, 1012, 1016, 1017, 1053, 1054};
inline constexpr int kCompareLibraryCommand = 32785;

// What the load's earlier stages hand to the completion.
struct LoadCompletionInput {
  // The ROI information box stood on the plot when the load began.
  bool roiInfoShown = false;
  // The nuclides a converted record reported ("Reported in File:  ..."), when it reported any.
  bool reportedNuclides = false;
  std::string reportedText;
};

// What the completion leaves to the open-file command (shell/OpenFileCommand.*), which closes,
// asks and redraws what lies above the loader between the completion's steps.
struct CompletionOutcome {
  // A record is being completed; false once the load failed (g_Busy is 0 then, and g_QuietLoad -1
  // for a failed quiet load).
  bool completing = false;
  // Slot 1 holds the two channels of a file without spectrum data.
  bool emptySpectrum = false;
  // A locked calibration is settled after the analyst's answer (g_KeepCalibrationAnswer) ...
  bool settlesCalibration = false;
  // ... which is asked for between BeginCompletion and ContinueCompletion.
  bool askKeepCalibration = false;
  // The record went bad after the calibration: the display is cleared, then EndFailedCompletion.
  bool clearDisplay = false;
  // The marker line is on and must go off (a new channel count, or it lies beyond the spectrum).
  bool switchOffMarkerLine = false;
  // The file brings a count-rate chart: a system type, or a full count-rate profile.
  bool showChart = false;
  // What the calibration page does after the step that set it (the caller empties it once done).
  CalibrationPageWork page;
  // What the step to a multi-record file's first record leaves to the windows.
  RecordStepOutcome firstRecordStep;
};

// The completion's steps, in this order (CompleteLoad runs them with the reactions between;
// ContinueCompletion and the rest only while `completing`):
// the checks of what was read, the file fields and detector line, the channel count, up to the
// locked-calibration question.
CompletionOutcome BeginCompletion();
// After the answer (g_KeepCalibrationAnswer): the locked calibration kept or let go.
void SettleLockedCalibration(CompletionOutcome& outcome);
// The calibration, the peak labels, the detector class, the calibration page.
void ContinueCompletion(CompletionOutcome& outcome);
// After a cleared display: the no-file defaults, and the load fails.
void EndFailedCompletion();
// The record's box, date, time and texts; a multi-record file steps to its first record.
void ShowCompletedRecord(const LoadCompletionInput& input, CompletionOutcome& outcome);
// The automatic peak finder, the file-state texts, the neutron-file controls, the marker line's
// range and the detector models.  Sets g_Busy to 0 for an interactive load.
void EndCompletion(const LoadCompletionInput& input, CompletionOutcome& outcome);

// The whole completion of a record installed in slot 1, in its one order, with `reactions` between
// its steps (the open-file command's or the loader's runner's); without them, the runner's.
CompletionOutcome CompleteLoad(const LoadCompletionInput& input, OpeningReactions& reactions);
CompletionOutcome CompleteLoad(const LoadCompletionInput& input);

// The detector line of the loaded file by the table of detector lines (the last line whose test
// holds wins).  A few rows also set state: the PFPA row the neutron alarm level and system type,
// the ARAM row the alarm level, and an empty device path is derived from a Detective line.
std::string BuildDetectorInfoLine();
