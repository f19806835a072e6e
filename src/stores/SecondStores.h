// Stores of the second spectrum: its counts, calibration, times, labels and file.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
#pragma once

#include <string>

#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"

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

// Puts every store of this header back to its start value.
void ResetSecondStores();
