// Closing the main window, the Esc key, and the clean-up after the window has ended.
#pragma once

#include <string>

// The close sequence before the window ends: the closing flag, the settings (only once the first
// tick's start-up has finished), the hot keys, the stored-calibration buffers, this copy's line of
// Position.dat and the plug-in kit's structures.
void RunCloseSequence();

// Removes this copy's line from Position.dat, or the file itself when at most one line is left.
void RemoveWindowPosition();

// Deletes the plain files in `folder` whose names contain "(instance)", looking at no more than
// 500 entries; failures are ignored.  Returns the number deleted.
int RemoveInstanceCopies(const std::string& folder, int instance);

// After the window has ended: this copy's temporary copies of opened files are removed from the
// zip-copy folder, only when this run made one (g_ZipCopyMade), and the conversion library's work
// folder of this copy with its files.
void RemoveTemporaryCopiesAtExit();
