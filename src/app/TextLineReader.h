// The line reader of every text file the program reads (settings, calibration files, the
// text spectrum formats): one call consumes exactly one line, whatever its length and line end.
#pragma once

#include <cstdint>

#include "platform/Files.h"
#include "stores/AppStores.h"

// The longest line a caller may ask for.
inline constexpr int kTextLineLimit = 60000;

// Reads the next line of `file` into `buffer` (room for limit + 1 bytes) without its line end.
// A line end is CR, LF, CR LF, LF CR or CR CR LF and counts once.  The first `limit` characters
// of a longer line are returned and the rest of it is skipped (up to 100 blocks of 1000 bytes;
// a line longer still goes on at the next call).  Returns 1 when a line was read, an empty one
// too, and 0 at the end of the file with `buffer` empty.  The file then stands at the start of
// the next line.  A limit above kTextLineLimit is a programming error: a message box, then the
// program ends.
int text_fgets(char* buffer, int limit, platform::File& file);
