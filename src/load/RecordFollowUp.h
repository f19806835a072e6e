// What follows a record change once the chosen record sits in its display slot: the slot's
// channel count and calibration take effect (or the locked calibration stays), the read-outs and
// the record-kind caption are rewritten and the record is put on the screen by
// SelectDetectorClass.  The three entry points of record navigation differ in a few steps.  What
// the windows above the loader do about the change (the marker line, the count-rate chart, the
// calibration page) is returned, not done: the shell's record-step command
// (shell/RecordStepCommand.h) does it.
#pragma once
#include "stores/LoadStores.h"

#include <string>

enum class RecordEntry { Next, Previous, Typed };

// The loaded file's count-rate series is not its records (a reader's time-bin series or an N42
// count-rate profile): the count-rate chart's samples and the main window's records then move
// independently.
bool CountRateSeriesLoaded();

// What the calibration page (shell/CalibrationPageCommands.h) still has to do after a step of the
// loader changed the record, its channel count or its calibration; the open-file command and the
// record step do it, in this order, right after the step.
struct CalibrationPageWork {
  // A new channel count ends the fit: the point table empties, quietly (no undo step).
  bool clearPointTable = false;
  // The read-outs are rewritten from the calibration in force; with `freshCalibration` they also
  // tick the fit checks of the terms a freshly loaded calibration uses.
  bool refreshReadout = false;
  bool freshCalibration = false;
  // The list of fit points is refilled, when there are points.
  bool refillPointList = false;

  bool Any() const { return clearPointTable || refreshReadout || refillPointList; }
};

// What a record step leaves to the windows above the loader.
struct RecordStepOutcome {
  // Double binning ended (the record brings its own calibration) while the marker line was on:
  // the line goes off, without an undo step.
  bool markerLineOff = false;
  // The open count-rate chart's current sample follows the record: `chartSample` becomes its
  // sample and its read-outs follow; with `repaintChart` (the ">" path) it repaints at once.
  bool chartFollows = false;
  int chartSample = 0;
  bool repaintChart = false;
  // The calibration page follows the record's calibration (before the marker line and the chart).
  CalibrationPageWork page;

  bool Any() const { return markerLineOff || chartFollows || page.Any(); }
};

// Runs the follow-up for the record in g_DisplaySlot.
RecordStepOutcome RunRecordFollowUp(RecordEntry entry);

// The second spectrum takes the primary calibration: coefficients, form, per-channel energies
// (with one entry 100 keV past the last) and, when the primary's are on, the deviation pairs.
void CopyPrimaryCalibrationToSecond();
