// Reading one record of the second spectrum's file by the reader code its probe found, and the
// finishing steps every record load ends with.
#pragma once

#include <string>

// Reads record `record` of the second file (path, shown name) through the reader `code` names.
// 0 when g_SecondLoadStatus reports a failure to read; otherwise 1 (also for a failure this
// function reported and cleaned up itself).
int ReadSecondSpectrumRecord(const std::string& path, const std::string& name, int record, int code);
// What reading another record of the second file shown came to.
enum class SecondRecordStep {
  Shown,   // the record was read and is shown (or the loader said what failed and cleaned up)
  Failed,  // g_SecondLoadStatus reports a failure that the caller reports
  Kept,    // the record could not be read: a message named the file and the record, and the second
           // spectrum shown, its record box and the store stayed as they were
};
// Reads record `record` of the second file shown (the record box, the step buttons).  A file
// removed, made unreadable or cut short before the record's start since it was opened, a reader
// that refuses the record, or a record without channels, ends in Kept.
SecondRecordStep ReadAnotherSecondRecord(int record);
// The finishing steps: checks the spectrum, updates the panel and menus, hands it to the plot,
// points out a duplicate of the primary and normalises a library spectrum.  Returns the loader's
// result (for the module's code, `moduleResult`, the module's record count).
int FinishSecondLoad(int code, int moduleResult);
// Scales a library spectrum down to the primary between 400 and 1000 keV; true when it did.
bool NormalizeLibrarySpectrum();
// The status line after that scaling: the factor with 2, 4 or 5 decimals.
std::string LibraryNormalizedText(double multiplier);
// Shows " Duplicate Second Spectrum Loaded " when the second trace repeats the primary.
void PointOutDuplicateSecond();
// A warning box of the second spectrum's loads.
void WarnSecond(const std::string& text, const std::string& caption);
// Widens the Y window when no channel of the second trace drawn with `multiplier` lies inside it.
void EnsureSecondSpectrumVisible(double multiplier);
// Clears the second spectrum without an undo step of its own (after a failed load).
void ClearSecondQuietly();

// Main-window controls of the second spectrum's panel and its menu commands.
namespace second_ids {
inline constexpr int kFileNameBox = 1013;
inline constexpr int kAnyFileButton = 1050;
inline constexpr int kClearButton = 1051;
inline constexpr int kLibraryButton = 1208;
inline constexpr int kRecordLabel = 1209;
inline constexpr int kPreviousButton = 1210;
inline constexpr int kRecordBox = 1211;
inline constexpr int kNextButton = 1212;
inline constexpr int kLibraryFileLabel = 1255;
inline constexpr int kLoadCommand = 32787;
inline constexpr int kSubtractCommand = 32788;
inline constexpr int kClearForUndoCommand = 32797;
inline constexpr int kClearCommand = 32798;
inline constexpr int kResetOffsetCommand = 32799;
inline constexpr int kApplyGainCommand = 32801;
inline constexpr int kAddCommand = 32806;
inline constexpr int kNormalizeCommand = 32853;
inline constexpr int kCopyPrimaryCommand = 32847;
inline constexpr int kDoubleBinCommand = 32865;
}  // namespace second_ids

// The calibration page offers its target radios ("Apply Changes to:"), the primary spectrum chosen,
// and shows its values again: there is a second spectrum to calibrate now.
void OfferCalibrationTargets();
