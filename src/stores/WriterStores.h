// Stores of the writers and the batch engine.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>

#include "stores/CalibrationStores.h"

// 1 while the batch engine steps records without showing them (its record number to step to is
// g_BatchRecordStep, with the plot's stores).
extern int g_BatchSkipDisplay;

// (g_BatchRoiMode, 1 while the batch engine extracts ROI data, lives with the plot's stores.)
// 1 while the batch engine wants the peak labels kept across loads.
extern int g_KeepLabelsOnLoad;

// 1 sum, 2 append, 3 convert, 4 extract ROI data, 0 none.
extern int g_BatchOperation;

// 1-based file the batch engine works on, 0 when no batch runs; and the record within it
// (0 when each file holds one record).
extern int g_BatchProgressIndex;

extern int g_BatchRecordStep;
// 1 while the batch engine extracts ROI data: ROIs then follow their energies.
extern int g_BatchRoiMode;

// 1 when the batch dialog was left by a page's Cancel button (cleared when it opens); the caller
// then redraws the plot that the dialog covered.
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

// The batch dialog's options.  They keep their values between runs, so the dialog reopens as the
// last run left it.  Paths use '/' as their separator; folders end in one.
inline constexpr int kBatchPageSum = 1;
inline constexpr int kBatchPageAppend = 2;
inline constexpr int kBatchPageConvert = 3;
inline constexpr int kBatchPageExtract = 4;
extern int g_BatchPage;  // the page shown when the dialog opens (1 .. 4)
extern int g_BatchAppendExpanded;
extern int g_BatchConvertExpanded;
extern int g_PopupCentreX;
extern int g_PopupCentreY;
// 1 channel by channel, 2 re-bin each record into g_BatchSumCalibration first; the setting is the
// mode remembered between runs.
extern int g_BatchSumMode;
extern int g_BatchSumModeSetting;
// Coefficients highest power first, as in EnergyCalibration::coeffs.
extern double g_BatchSumCalibration[5];
extern double g_BatchFirstCalibration[5];
extern DeviationPairs g_BatchFirstPairs;
extern std::string g_BatchSumDate;
extern std::string g_BatchSumTime;
extern std::string g_BatchSumDescription;
// Append output: 0 N42, 1 SPE, 2 PCF.
extern int g_BatchAppendType;
extern int g_BatchAppendChoice;
extern int g_BatchSortByName;
extern std::string g_BatchAppendName;
extern std::string g_BatchAppendLastName;
extern std::string g_BatchAppendExtension;
extern std::string g_BatchFolder;
extern std::string g_BatchLastFolder;
extern std::string g_BatchAppendPath;
// Convert output: 0 SPE, 1 PCF, 2 text, 3 CSV, 4 CHN.
extern int g_BatchConvertType;
extern std::string g_BatchConvertExtension;
extern std::string g_BatchConvertName;
extern std::string g_BatchConvertBaseName;
extern std::string g_BatchConvertPath;
extern int g_BatchUseSameName;
extern int g_BatchIncrement;  // the next number put into numbered output names, 0 .. 9999
extern int g_BatchOutputInLoadFolder;
extern int g_BatchInsertDescription;
extern int g_BatchReplaceDescription;
extern std::string g_BatchDescription;
extern int g_BatchSubtractBackground;
extern int g_BatchRebin;
extern int g_BatchTruncate;
extern int g_BatchTargetChannels;
extern int g_BatchRoiFromDisplay;
extern int g_BatchRoiCount;
extern int g_BatchRoiFileCount;
// 1 once a batch run has ended in this program run.
extern int g_BatchHasRun;

// The running sum of the batch sum: channel c at element c.
inline constexpr int kBatchSumChannelLimit = 32800;
extern double g_BatchSumCounts[kBatchSumChannelLimit + 1];
extern int g_BatchSumChannels;
extern double g_BatchSumLiveTime;
extern double g_BatchSumRealTime;
extern double g_BatchSumNeutronCounts;  // -1 while no record had any
extern double g_BatchSumNeutronTime;

// Puts every store of this header back to its start value.
void ResetWriterStores();
