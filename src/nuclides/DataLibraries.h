// The second half of the start-up, run once on the first timer tick: the main window put into its
// state without a spectrum, the embedded files written out, the three data libraries read with the
// analyst's calibration-line lists, a change of program version handled, the stored calibrations
// prepared, and the menus, combo boxes and pages that show library or settings data filled.
#pragma once

// Returns only when every step succeeded; a failure ends the process after its message, and where
// EndProcess returns (tests) no later step runs.
void LoadDataLibraries();

// The version step: when this version runs for the first time after another one, the reach-back
// web entry 2 and eight display settings go back to their defaults (after an older version, or
// none recorded; a notice when `betaNumber` is above 0), and the analyst is asked whether to go on
// when a later version wrote the settings.  False when the process was ended.
bool ApplyVersionChange(int betaNumber);
