// Hot keys and the menus whose items follow the settings.  The hot-key table, the recent-files
// menu and the reach-back menu fill these; until then they change nothing.
#pragma once

// Registers the main window's hot keys.
void RegisterHotKeys();
// Rebuilds the recent-files items of the File menu from g_RecentFiles.
void RebuildRecentFilesMenu();
// Gives the first two items of the "Reachback" menu the texts of "Web Label 1" and "Web Label 2".
void UpdateReachbackMenuTexts();
// Releases them again (closing, minimising).
void UnregisterHotKeys();
