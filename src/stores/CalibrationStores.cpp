/*
 * Gives the calibration globals their storage and start values, and ties each of them to one reset
 * table. Other code reads and writes the stores directly; ResetCalibrationStores then undoes all
 * of those changes in one pass. The table must stay below the definitions, because objects in one
 * source are initialised from top to bottom and it takes its start values from them. A new store
 * needs both a definition and an entry, or the reset leaves it as it was.
 */
#include "stores/CalibrationStores.h"

#include "stores/StoreReset.h"

namespace {

// The displayed spectrum starts with a gain of 3 keV per channel and no offset.
EnergyCalibration StartCalibration() {
  // The default members already give zero coefficients, the quadratic form, no table and no pairs,
  // so only the gain has to be set.
  EnergyCalibration c;
  // The array runs from the highest power down, so the result is {0, 0, 0, 3, 0}: channel 100 lies
  // at 300 keV.
  c.coeffs[EnergyCalibration::kGainTerm] = 3.0;
  return c;
}

}  // namespace

// -1 rather than 0, because 0 would be a valid saved count of no peaks.
int g_CalibPageSavedPeakCount = -1;
int g_ReadoutFilePairsMark = 0;
int g_ReadoutFileTableMark = 0;
// Filled by a function call at run time, so code in another source that runs before main cannot
// count on the gain being there yet.
EnergyCalibration g_PrimaryCalibration = StartCalibration();
// Unlike the primary, this starts with a gain of 0: every channel maps to 0 keV until coefficients
// are set, so it cannot be inverted before then.
EnergyCalibration g_SecondCalibration;
FileCalibrationCopy g_FileCalibration;
PreviousCalibration g_PreviousCalibration;
int g_CalibrationTarget = 1;
// Starts on the file's calibration, not on 0, which means channel view. Stored slots follow from
// item 2, so slot 4 is item 6.
int g_StoredCalibrationChoice = 1;
int g_KeepCalibration = 0;
std::string g_StoredComboText;
int g_PreciseInverseLines = 0;
int g_PreciseInverseRois = 0;
int g_PrimaryPairsOffByHand = 0;
int g_PrimaryTableOffByHand = 0;
CalibrationPoints g_CalibrationPoints;
ShownCalibLines g_ShownCalibLines;
AxisToggleSaved g_AxisToggleSaved;
int g_LinePickerMode = 0;
double g_LinePickerEnergy = 0.0;
int g_PopupAnchorX = 0;
int g_PopupAnchorSide = 0;
int g_LinePickerAction = 0;
double g_LinePickerChosenEnergy = 0.0;
std::string g_LinePickerChosenName;
// Each slot starts marked empty, with a table vector of size 0, so its TableCapacity() is 0 until
// the vector is sized. A reset also discards the calibrations the analyst has stored here.
StoredCalibration g_StoredCalibrations[kStoredCalibrationCount];
NewCalibrationLine g_NewCalibrationLine;
int g_RestoreDeletedCalibLines = 1;
int g_DeleteUserCalibLines = 1;
int g_StoreDialogOutcome = 0;
int g_StoreDialogPreselect = 0;
// 0 can stand for no slot because slot 0 is already item 2.
int g_StoreDialogComboItem = 0;
int g_StoreDialogComboEmptyItem = 0;
int g_StoredSlotJustStored = 0;
std::string g_StoreDescription;
int g_PickerFilterOn = 0;
std::string g_PickerFilterKey;
int g_CalibPageLeftInChannels = 0;
int g_AnimateRoiBounds = 0;
int g_TargetSwitchInProgress = 0;
int g_CalibrationJustLoaded = 0;
int g_FitRunning = 0;
int g_FitApplied = 0;
// The leading blank belongs to the text, as it does in the lists of source names; a comparison has
// to include it.
std::string g_CalibrationSourceSummary = " No Source Selected";
int g_LinesFromSourceCombo = 0;
int g_CalibrationPageLoading = 0;
int g_CalibLinesShown = 0;
int g_CalibrationButtonsWanted = 0;
int g_OffsetSliderDragging = 0;
int g_GainSliderDragging = 0;
int g_GainSliderMode = 0;
SliderDragState g_SliderDrag;
CalibrationPageState g_CalibrationPage;
PreviousRoiBounds g_PreviousRoiBounds;
double g_UndoXWindowChanged = 0.0;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kCalibrationStoresResets{
    stores::ResetEntry(g_CalibPageSavedPeakCount),
    stores::ResetEntry(g_ReadoutFilePairsMark),
    stores::ResetEntry(g_ReadoutFileTableMark),
    stores::ResetEntry(g_PrimaryCalibration),
    stores::ResetEntry(g_SecondCalibration),
    stores::ResetEntry(g_FileCalibration),
    stores::ResetEntry(g_PreviousCalibration),
    stores::ResetEntry(g_CalibrationTarget),
    stores::ResetEntry(g_StoredCalibrationChoice),
    stores::ResetEntry(g_KeepCalibration),
    stores::ResetEntry(g_StoredComboText),
    stores::ResetEntry(g_PreciseInverseLines),
    stores::ResetEntry(g_PreciseInverseRois),
    stores::ResetEntry(g_PrimaryPairsOffByHand),
    stores::ResetEntry(g_PrimaryTableOffByHand),
    stores::ResetEntry(g_CalibrationPoints),
    stores::ResetEntry(g_ShownCalibLines),
    stores::ResetEntry(g_AxisToggleSaved),
    stores::ResetEntry(g_LinePickerMode),
    stores::ResetEntry(g_LinePickerEnergy),
    stores::ResetEntry(g_PopupAnchorX),
    stores::ResetEntry(g_PopupAnchorSide),
    stores::ResetEntry(g_LinePickerAction),
    stores::ResetEntry(g_LinePickerChosenEnergy),
    stores::ResetEntry(g_LinePickerChosenName),
    stores::ResetEntry(g_StoredCalibrations),
    stores::ResetEntry(g_NewCalibrationLine),
    stores::ResetEntry(g_RestoreDeletedCalibLines),
    stores::ResetEntry(g_DeleteUserCalibLines),
    stores::ResetEntry(g_StoreDialogOutcome),
    stores::ResetEntry(g_StoreDialogPreselect),
    stores::ResetEntry(g_StoreDialogComboItem),
    stores::ResetEntry(g_StoreDialogComboEmptyItem),
    stores::ResetEntry(g_StoredSlotJustStored),
    stores::ResetEntry(g_StoreDescription),
    stores::ResetEntry(g_PickerFilterOn),
    stores::ResetEntry(g_PickerFilterKey),
    stores::ResetEntry(g_CalibPageLeftInChannels),
    stores::ResetEntry(g_AnimateRoiBounds),
    stores::ResetEntry(g_TargetSwitchInProgress),
    stores::ResetEntry(g_CalibrationJustLoaded),
    stores::ResetEntry(g_FitRunning),
    stores::ResetEntry(g_FitApplied),
    stores::ResetEntry(g_CalibrationSourceSummary),
    stores::ResetEntry(g_LinesFromSourceCombo),
    stores::ResetEntry(g_CalibrationPageLoading),
    stores::ResetEntry(g_CalibLinesShown),
    stores::ResetEntry(g_CalibrationButtonsWanted),
    stores::ResetEntry(g_OffsetSliderDragging),
    stores::ResetEntry(g_GainSliderDragging),
    stores::ResetEntry(g_GainSliderMode),
    stores::ResetEntry(g_SliderDrag),
    stores::ResetEntry(g_CalibrationPage),
    stores::ResetEntry(g_PreviousRoiBounds),
    stores::ResetEntry(g_UndoXWindowChanged),
};

}  // namespace

void ResetCalibrationStores() { kCalibrationStoresResets.Apply(); }
