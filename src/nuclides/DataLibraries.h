// The second half of the start-up, run once on the first timer tick: the embedded files are
// written out, the data libraries read, and the window's menus follow the settings.
#pragma once

// Returns only when every step succeeded; a failure ends the process after its message.
void LoadDataLibraries();
