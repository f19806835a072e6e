// Copying the displayed spectrum into the second spectrum, and double-binning the displayed one.
#pragma once

// The displayed spectrum rebuilt from its record and combined in pairs `halvings` times: the
// loader's RebinDisplayedRecordByPairs (load/RecordDisplay.h), which shows a record double-binned.
// Returns the channel count before the last halving, 0 for no halving, and 2 when no spectrum is
// shown.
double RebinPrimaryByPairsNow(int halvings);

// "Double Bin Data (Combine every two channels)": one halving more of the record as read, with the
// calibration adjusted so that energies stay where they were.
void OnDoubleBin();

// "Copy Primary Spectrum to Second Spectrum" (Ctrl+D).
void OnCopyPrimaryToSecond();
