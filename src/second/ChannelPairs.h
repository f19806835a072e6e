// Copying the displayed spectrum into the second spectrum, and double-binning the displayed one.
#pragma once

// Rebuilds the displayed spectrum from its record as read and combines neighbouring channels
// `halvings` times (an odd last channel is dropped), lowering the detector resolution class with
// the channel count.  Returns the channel count before the last halving, 0 for no halving, and 2
// when no spectrum is shown.
double RebinPrimaryByPairsNow(int halvings);

// "Double Bin Data (Combine every two channels)": one halving more of the record as read, with the
// calibration adjusted so that energies stay where they were.
void OnDoubleBin();

// "Copy Primary Spectrum to Second Spectrum" (Ctrl+D).
void OnCopyPrimaryToSecond();
