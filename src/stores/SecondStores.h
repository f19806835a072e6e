// Stores of the second spectrum: its counts, calibration, times, labels and file.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <string>

#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"

inline constexpr int kSecondCountsCapacity = 34001;
struct SecondPeakLabel {
  double position = 0.0;  // channel of the second spectrum
  std::string text;
};

// The second spectrum's times (s) and neutron values.
extern double g_SecondLiveTime;

extern double g_SecondRealTime;
extern double g_SecondNeutronCounts;
extern double g_SecondNeutronTime;
// The second spectrum's file: its record count, the record shown, its path, name and kind
// (1 library file, 666 module file).
extern int g_SecondRecordCount;

extern int g_SecondRecordNumber;
extern std::string g_SecondFilePath;
extern std::string g_SecondFileName;
extern int g_SecondFileKind;
// 1 while the main window's Enter reads another record of the second file.
extern int g_SecondRecordFromEnter;

// Counts of the second spectrum: channel c at element c.
extern double g_SecondCounts[kSecondCountsCapacity];

// Display transform: multiplier and its log10, counts added on a linear plot, decades added on a
// logarithmic plot.
extern double g_SecondMultiplier;

extern double g_SecondMultiplierLog10;
extern double g_SecondOffset;
extern double g_SecondLogShift;
// 1 when the second spectrum's channels are energy windows: drawn as flat bars, and as histogram
// steps even while the histogram setting is off.
extern int g_SecondHistogramStyle;

extern SecondPeakLabel g_SecondPeakLabels[kPeakLabelSlots];
extern int g_SecondPeakLabelCount;

// Channels of the second spectrum, at most 32768.
extern int g_SecondChannelCount;
// 1 while a second spectrum (of at least 2 channels) is loaded.
extern int g_SecondLoaded;
// The second spectrum's calibration as its file gave it (coefficients, table, pairs).
extern EnergyCalibration g_SecondFileCalibration;
// 1 after the analyst switched the second spectrum's deviation pairs or table off by hand.
extern int g_SecondPairsSwitchedOff;
extern int g_SecondTableSwitchedOff;

// The file of the load in hand (before it becomes g_SecondFilePath), its device path (the key the
// second spectrum's reader requests carry, never the primary's) and its record positions (record
// r at element r).
extern std::string g_SecondReadPath;
extern std::string g_SecondDevicePath;
extern BoundedTable<int64_t, kRecordPositionElements> g_SecondRecordPositions;
// The last three characters of the second file's name, as typed.
extern std::string g_SecondFileExtension;
// The last file the conversion library could not read, and its size and modification time then
// (SecondFileStamp): not offered to the library again while it is unchanged and no other file has
// been opened since.
extern std::string g_LastUnreadableFile;
extern std::string g_LastUnreadableStamp;
// Outcome of the last record load: 0 good, 1 the file could not be read, 2 the record's data.
extern int g_SecondLoadStatus;
// 1 while record stepping reads another record of the second file.
extern int g_SecondStepping;
// 1 when the record came from one of the program's own library spectrum files.
extern int g_SecondIsLibraryFile;
// 1 when a copy-in gave the second spectrum the primary's calibration for want of its own.
extern int g_SecondUsesPrimaryCalibration;
// 1 when the second file gives exact channel energies (the last channel ends at N, not N - 0.5).
extern int g_SecondExactEnergies;
// 1 once a second spectrum was loaded or copied in ("Normalize Second Spectrum" acts then).
extern int g_SecondNormalizable;
// The second spectrum's calibration as it stood when the record load began (put back while
// stepping under the calibration lock).
extern EnergyCalibration g_SecondCalibBeforeLoad;
// Set by a reader when the record it read is an instrument's internal factory background.
extern int g_FactoryBackgroundFlag;

// The factor the second spectrum is drawn with, as the normalise and subtract dialogs show and
// step it; 1 while the normalise dialog is open.
extern double g_SecondFactor;
extern int g_NormalizeDlgOpen;
// The normalise dialog: the factor last typed, stepped or applied, and the live-time ratio shown.
extern double g_NormalizeEntry;
extern double g_NormalizeRatio;
// The subtract dialog's outcome (0 nothing, 1 live-time normalised, 2 user factor), its factor,
// the live-time ratio it showed, and the option to clear the second spectrum afterwards.
extern int g_SubtractMode;
extern double g_SubtractFactor;
extern double g_SubtractRatio;
extern int g_SubtractClearsSecond;

// The summing dialog's sum of the chart's samples: counts (channel c at element c), live and
// real times, the counting time of the sum, the neutron totals, and 1 when it is to be used.
inline constexpr int kSampleSumChannels = 32990;
extern double g_SampleSum[kSampleSumChannels];
extern double g_SampleSumLiveTime;
extern double g_SampleSumRealTime;
extern double g_SampleSumTime;
extern double g_SampleSumNeutrons;
extern int g_SampleSumAccepted;
// Its progress: first and last sample, their count, samples done, the record in hand, whether
// its timer is installed, and the working folder when it opened.
extern int g_SampleSumFirst;
extern int g_SampleSumLast;
extern int g_SampleSumTotal;
extern int g_SampleSumDone;
extern int g_SampleSumRecord;
extern int g_SampleSumTimerOn;
extern std::string g_SavedWorkingFolder;

// Puts every store of this header back to its start value.
void ResetSecondStores();
