// The second half of the start-up, run once on the first timer tick: the embedded files are
// written out, the data libraries read, the calibration state built on them (stored calibrations,
// calibration lines), and the window's menus follow the settings.
#pragma once

// Returns only when every step succeeded; a failure ends the process after its message.
void LoadDataLibraries();
