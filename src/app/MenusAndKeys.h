// Hot keys and the menus whose items follow the settings.
#pragma once

// Registers the hot-key table (app/HotKeys.h) on the main window, unless the keys are registered
// already or the count-rate chart's waterfall request runs, and then clears g_ShellDocumentOpen.
void RegisterHotKeys();
// Brings the recent-file items of the File menu (app/RecentFiles.h) in line with g_RecentFiles
// and g_MaxLastFiles (cut to 9 here).
void RebuildRecentFilesMenu();
// Gives the first two items of the "Reachback" menu the texts of "Web Label 1" and "Web Label 2".
void UpdateReachbackMenuTexts();
// Releases the hot keys again (deactivation, minimising, closing).
void UnregisterHotKeys();
