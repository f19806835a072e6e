// Stores of the writers and the batch engine.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
#pragma once

#include <cstdint>
#include <string>

// 1 while the batch engine steps records without showing them (its record number to step to is
// g_BatchRecordStep, with the plot's stores).
extern int g_BatchSkipDisplay;

// (g_BatchRoiMode, 1 while the batch engine extracts ROI data, lives with the plot's stores.)
// 1 while the batch engine wants the peak labels kept across loads.
extern int g_KeepLabelsOnLoad;

// 1 when the last batch dialog was left with its Cancel button.
extern int g_BatchDialogCancelled;

// 1 sum, 2 append, 3 convert, 4 extract ROI data, 0 none.
extern int g_BatchOperation;

// 1-based file the batch engine works on, 0 when no batch runs; and the record within it
// (0 when each file holds one record).
extern int g_BatchProgressIndex;

extern int g_BatchRecordStep;
// 1 while the batch engine extracts ROI data: ROIs then follow their energies.
extern int g_BatchRoiMode;

// 1 when the batch dialog was left by its Cancel button; the caller then redraws the plot that
// the dialog covered.
extern int g_BatchCancelled;

// The system's text of the last error a writer that reports no status of its own met.
extern std::string g_LastErrorText;

// Title of the next spectrum the PCF writer writes (at most 60 bytes are written).
extern std::string g_PcfTitle;

// The N42 2011 writer's state between its calls: the number k of the calibration element
// ("ECal_k") the next measurement writes before it (0: write none and refer to an existing one),
// the calibration the measurement refers to, 1 while a measurement goes into an existing file in
// place of its closing tag, and where that tag begins (0: none found).
extern int g_N42NewCalibrationId;
extern int g_N42CalibrationRef;
extern int g_N42AppendInPlace;
extern int64_t g_N42CloseTagPosition;

// An energy calibration element of an existing N42 2011 file, as the writer's probe found it.
inline constexpr int kN42FileCalibrationCapacity = 50;
inline constexpr int kN42FilePointCapacity = 28;
struct N42FileCalibration {
  std::string id;
  double coefficients[5] = {};  // offset, gain, quadratic, cubic, quartic; all 0 when none
  // Up to 28 points with one more at each end: energies -1000000 below and 1000000 above (the other
  // way round when the values fall), deviations repeating the first and the last.
  double energies[kN42FilePointCapacity + 2] = {};
  double deviations[kN42FilePointCapacity + 2] = {};
  int pointCount = 0;  // the shorter list with its two ends; 0 when either is missing
  int kind = 0;        // 3: the element holds boundary values
  std::string boundaryText;
};
// Entries 0 .. g_N42FileCalibrationCount - 1 count.
extern N42FileCalibration g_N42FileCalibrations[kN42FileCalibrationCapacity];
extern int g_N42FileCalibrationCount;

// 1 while the text and CSV writers write a channel axis whatever the calibration (the save sets
// it for files whose calibration is the channel number itself, and clears it after).
extern int g_WriteChannelAxis;

// Puts every store of this header back to its start value.
void ResetWriterStores();
