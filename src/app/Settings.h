// The options kept in the settings file, VantorelData.ini, in the data folder, the version
// state read from it, and its reader and writer.
//
// The file is 8-bit text, one "<Key>value" line per option, ending with "<END>".  Each option
// is owned by the part of the program named beside it; that part reads the value from here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "stores/AppStores.h"

// ---- Version state ------------------------------------------------------------------------------

// ---- Paths -------------------------------------------------------------------------------------

// ---- Recent files (File menu) ---------------------------------------------------------------------

// ---- Colours ----------------------------------------------------------------------------------

// ---- Options (the part of the program that reads each) ---------------------------------------------

// ---- Lines kept for a later version ------------------------------------------------------------

// ---- Defaults, reading, writing ----------------------------------------------------------------

// The colour scheme number 2 and its colours, preferences and colours in effect alike.
void SetDefaultColours();
// Every option above with its default, and the paths whose default is empty; the paths taken
// from the program folder, the captions, the reach-back texts and the recent files have steps of
// their own in the start-up.  Also g_FirstRunOfVersion = 1, stored display settings not to be
// taken, and no version read yet.
void SetOptionDefaults();

// Reads the settings file (g_FilePaths.settings) over the defaults.  A file that cannot be
// opened leaves every default.
void ReadSettingsFile();

// Writes the whole settings file: to a temporary file in the data folder, renamed over the old
// file only after a complete write.  A read-only file is made writable by its owner first.
// Access denied fails silently; any other failure shows "Error #<errno>: Could not save
// settings to VantorelData.ini" and leaves the old file as it was.
void SaveSettingsFile();
