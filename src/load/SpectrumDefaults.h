// The display the program shows while no spectrum is loaded: an empty spectrum of 1005 channels
// at 3 keV per channel over 0 .. 3000 keV, the record and calibration controls disabled, the
// second-spectrum commands greyed and the read-outs blank.  Every load that fails, and the start
// of every load, comes back to it.
#pragma once

#include "load/ReadResult.h"
#include "stores/LoadStores.h"

// Main-window controls the no-file display writes (app/MainWindowControls.h).
inline constexpr int kDescriptionEditId = 1001;
inline constexpr int kRecordBoxId = 1007;
inline constexpr int kLiveTimeBoxId = 1030;
inline constexpr int kDeadTimeBoxId = 1031;
inline constexpr int kNeutronBoxId = 1043;
inline constexpr int kOffsetEditId = 1010;
inline constexpr int kGainEditId = 1011;
inline constexpr int kStoredCalibrationComboId = 1004;
inline constexpr int kDateBoxId = 1092;
inline constexpr int kTimeBoxId = 1014;
inline constexpr int kAnyFileButtonId = 1050;
// The main window's title with no file shown.
inline constexpr const char* kNoFileTitle = "Official Use Only";
// What the record box shows with no file.
inline constexpr const char* kNoRecordsText = "0  of  0";

// The controls that need a loaded spectrum: record controls, date and time, the keep-calibration
// check box, the stored-calibration combo and the offset and gain boxes with their labels, and
// the description.
inline constexpr int kSpectrumControlIds[] = {1007, 1006, 1003, 1009, 1090, 1091, 1015, 1038,
                                              1004, 1039, 1040, 1010, 1011, 1001, 1092, 1014};
// The second-spectrum, library-save and count-rate chart commands greyed with no file.
inline constexpr int kSpectrumCommandIds[] = {32788, 32806, 32801, 32799, 32853, 32797,
                                              32798, 32787, 32847, 32784, 32807};

// Puts the plot, the spectrum stores and the main window's controls back to the no-file state.
void ResetSpectrumDefaults();
// After a refused file emptied the display: the title names no file and the parameters and
// results windows of the file shown before close, so nothing on screen names a file whose data
// is gone.
void ForgetShownFile();
