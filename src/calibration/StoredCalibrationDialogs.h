// The analyst's way into the 25 stored calibration slots: StoreCurrentCalibration, which runs the
// " Stored Calibration Settings" dialog and saves the slots after a change, and what that dialog
// and its " Store Current Calibration" description dialog decide, as plain functions.  The dialogs
// themselves (calibration/ui) fill the runStoreDialog slot of calibration/CalibrationUpcalls.h;
// tests script it.
#pragma once

#include <string>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "stores/CalibrationStores.h"

// Shows the store dialog through its slot.
void RunStoreDialog();

// Main menu 32774 "Store Current Calibration" runs StoreCurrentCalibration, as the page's button does.
inline constexpr int kStoreCalibrationCommand = 32774;
// Runs the store dialog, then saves the slots, rebuilds combo 1004 and the caption rows after a
// change, and reports a store once the slots were saved (a failed save reports only its error).
void StoreCurrentCalibration();

// The calibration a store reads: the second spectrum's for target 2, else the primary's.
EnergyCalibration& CalibrationToStore();

// The slot the dialog starts on (-1 none).
int StoreDialogStartSlot();

// The coefficient texts of the dialogs: offset "%.3f"; gain "%.4f" below 1, "%.3f" below 10,
// "%.2f" from 10; higher terms "%.2E".
std::string FormatDialogGain(double gain);

// What the dialog shows for slot s: blank edits for an empty slot (or no slot), the five
// coefficients, and for pairs or a table their count and caption ("extras").
struct SlotDisplay {
  std::string edits[5];  // offset, gain, second, third, fourth
  std::string count;
  bool showExtras = false;
  std::string extrasCaption;
};
SlotDisplay DescribeSlot(int s);
// The same for the calibration to store (the description dialog): pairs when they are on, else a
// table ("Exact Energies\rUsed" whatever its kind).
SlotDisplay DescribeCalibrationToStore();

// Checks the description typed in the description dialog (trimmed here).  Returns the message to
// show (caption "Input Error") and leaves the dialog open, or "" when accepted: then
// g_StoreDescription takes the text, g_StoredSlotJustStored the store dialog's selected `slot` and
// g_StoreDialogComboItem 0.  `clearEdit` is set when the edit is to be emptied.
std::string CheckStoreDescription(const std::string& typed, int slot, bool& clearEdit);

// Stores the calibration to store into slot s under g_StoreDescription (a table is cut to 32999
// entries, in the spectrum as well; pairs are cut to 100 entries for the primary).
void StoreCalibrationIntoSlot(int s);

// The list the View button shows for slot s: the column caption and one row per pair or channel
// (a boundary table ends with an unnumbered row holding its last edge).  Empty for a slot with
// neither.
std::vector<std::string> SlotViewRows(int s, std::string& column);

// Asks "Do you want to clear: <name>?" and empties slot s on OK.  False when the slot is empty or
// out of range, or the analyst cancelled.
bool ClearStoredSlot(int s);

// Puts g_StoredComboText back into combo 1004's edit field (timer 1381).
void RestoreStoredComboText();
