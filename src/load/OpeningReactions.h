// What the windows above the loader do between the steps of a file's opening.  The loader runs the
// steps in their one order (RunOpening, load/LoadSpectrumFile.h; CompleteLoad,
// load/LoadCompletion.h) and calls these reactions between them: the shell's open-file command
// (shell/OpenFileCommand.*) implements every one; the loader's runner (LoaderOnlyReactions) only
// what the loader reaches itself, the calibration page through the calibration library's table.
#pragma once

#include "load/RecordFollowUp.h"

struct CompletionOutcome;

class OpeningReactions {
 public:
  virtual ~OpeningReactions() = default;

  // A file refused by its name: the display back to no file, before or after the warning.
  virtual void ClearRefusedDisplay() = 0;
  // A picture, for the desktop to show.
  virtual void OpenPicture() {}
  // A CALv file: the calibration import reads g_CurrentFilePath (the loader's path).
  virtual void ImportCalibrationFile() {}
  // The second spectrum goes with the file shown before.
  virtual void DropSecondSpectrum() {}
  // The second spectrum stays: the calibration page applies its calibration to the primary spectrum.
  virtual void ApplyPageCalibration() = 0;
  // The per-file state is reset: the windows that showed the file before close (`resultsHeld`: the
  // results panel still shows identification results).
  virtual void CloseWindowsOfPreviousFile(bool /*resultsHeld*/) {}
  // The previous file's nuclide lines left the plot while the marker line was on: it goes off.
  virtual void SwitchOffMarkerLineWithLines() {}

  // The completion's reactions.  The calibration page does `work`, then `work` is emptied.
  virtual void WorkOnCalibrationPage(CalibrationPageWork& work) = 0;
  // Once the checks of what was read passed: a file without a system type has no chart.
  virtual void CloseChartOfFileWithoutSystem() {}
  // The marker line goes off where the completion asks (CompletionOutcome::switchOffMarkerLine).
  virtual void SwitchOffMarkerLineIfAsked(CompletionOutcome& /*outcome*/) {}
  // The analyst is asked whether to keep the locked calibration (g_KeepCalibrationAnswer).
  virtual void AskToKeepCalibration() {}
  // The record went bad after the calibration: the display is cleared.
  virtual void ClearDisplayOfBadRecord() {}
  // Before the record is shown: an open chart is rebuilt for the file.
  virtual void RebuildChartForFile() {}
  // A multi-record file stepped to its first record.
  virtual void FollowFirstRecordStep(RecordStepOutcome& step) = 0;
  // The record is shown: its chart and the window's title.
  virtual void RecordShown(const CompletionOutcome& /*outcome*/) {}
};

// The loader's runner's reactions: the calibration page through the calibration library's table
// (calibration/CalibrationUpcalls.h), nothing else above the loader.
class LoaderOnlyReactions : public OpeningReactions {
 public:
  void ClearRefusedDisplay() override;
  void ApplyPageCalibration() override;
  void WorkOnCalibrationPage(CalibrationPageWork& work) override;
  void FollowFirstRecordStep(RecordStepOutcome& step) override;
};
