// The time-bin table of a neutron multiplicity or list-mode file: the multiplicity histogram of
// every gate width side by side, with their moments.
#pragma once

#include <string>

#include "writers/WriterOutput.h"

// True when the displayed file was loaded by one of the neutron multiplicity or list-mode readers,
// whose saves as text or CSV write the time-bin table.
bool DisplayedFileHasTimeBins();

// Re-reads gate widths 1 .. B of the displayed neutron file (B its record count, at most 12) with
// the reader that loaded it and builds the table; false when no neutron reader loaded the file or
// a re-read failed.  The read result then holds the last histogram read.
bool BuildTimeBinTable(std::string& table);

// 1 when written; 0 when the file could not be written (the old file then as it was); -1 when a
// re-read of the displayed file failed, nothing then written.
int WriteTimeBinTable(WriterRequest request);
