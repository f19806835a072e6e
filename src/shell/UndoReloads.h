// The put-back of the steps that change what is displayed as a whole: another record, another
// second spectrum, a spectrum computed from two, another file.  The record is stepped to again
// through its reader and the file is loaded again; the saved state is then laid over what they
// give, so counts and calibrations are exactly as saved even where the file would give others.
// Each leaves g_Busy at 1 (the caller clears it): the loader clears it on its exits, so it is set
// again after every call into the loader.
#pragma once

void RestoreRecordStep(int slot);
void RestoreLoadFile(int slot);
void RestoreSecondSpectrum(int slot);
void RestoreSpectrumArithmetic(int slot);

// Whether `action` is one of the four above, whose restores put the saved parts back themselves
// (after the reload, not before it).
bool RestoresByReload(int action);
