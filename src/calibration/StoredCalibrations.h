// The 25 stored calibration slots (g_StoredCalibrations) and their file StoredCalibrationsV2.dat
// in the data folder; the fixed-column caption row kept for every slot in g_DetCalibCaptions;
// the items of combo 1004 "Stored Calibration Parameters".
//
// File layout (text, CR LF line ends; the reader takes CR, LF or CR LF and any exponent width):
//   <StoredCalibrations Ver: 2.0>
//   then one record per slot, slots 0 to 24:
//   <Empty Slot>
//   <name>offset gain second third fourth          each "%.6e " (three-digit exponent)
//     followed on the same line by nothing, or by
//     (DevPairs = n)        then n lines "    <Deviation>energy deviation" (real pairs only)
//     (ExactEnergies = L)   or (BoundEnergies = L), then L lines "    <Energy>value"
#pragma once

#include <string>
#include <vector>

#include "calibration/CalibrationStore.h"

// The empty state: empty, named "Empty Slot", coefficients 0, no table, no pairs.  The table's
// buffer and capacity stay as they are.
void SetSlotEmpty(StoredCalibration& slot);

// The caption row of a non-empty slot, in fixed columns: the name (0-31), "Phrase or Word"
// (32-49), offset, gain and second-order coefficient ("% .4e" at columns 50, 63 and 76), then
// "0 " and two zero fields (95 and 108).  121 characters.
std::string StoredCalibrationCaption(const StoredCalibration& slot);

// Reads StoredCalibrationsV2.dat, or StoredCalibrations.dat when that one cannot be opened, into
// the slots, rebuilding the caption row of every non-empty slot read.  A missing file or a wrong
// header changes nothing.  Declared counts are kept to 0 .. 98 pairs and 0 .. 32999 entries; a
// pair or entry line without its prefix drops that slot's list and is consumed; a slot whose
// numbers are not all finite reads as empty.
void LoadStoredCalibrations();

// Writes all 25 slots to StoredCalibrationsV2.dat (a table longer than 32999 entries or its
// capacity is first cut, in the slot too).  The file is replaced only once it is completely
// written; when that fails the old file stays, a message names the error, and the result is false.
bool SaveStoredCalibrations();

// The start-up sequence: every slot emptied, the slots pre-filled from the captions the settings
// file supplied (rows 2 to 24 that are not "Empty"), a table buffer of 10 entries each, the file
// read over them, and the file's calibration chosen (g_StoredCalibrationChoice 1, combo 1004 filled
// and item 1 selected).
void StartStoredCalibrations();

// Combo box 1004 "Stored Calibration Parameters" of the main window.
inline constexpr int kStoredCalibComboId = 1004;

// Length of the first line of the slot's record in the file (without its line end).  The reader
// keeps 256 characters of a line, so a record whose line is longer would lose its numbers.
int StoredRecordLineLength(const StoredCalibration& slot);

// Fills combo 1004 with its 27 items (the edit field keeps its text).
void RebuildStoredCalibrationCombo();
// Rebuilds the caption rows of the 25 slots (rows 2 .. 26 of g_DetCalibCaptions).
void RebuildStoredCalibrationCaptions();

// The 27 items of combo 1004: "Channel/Energy Toggle  (Cntl+K)", "Use Calibration from Current
// File " and the names of slots 0 to 24.
std::vector<std::string> StoredCalibrationComboItems();
