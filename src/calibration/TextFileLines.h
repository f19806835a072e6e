// Line reading and writing shared by the calibration files: every file is read one line at a
// time through text_fgets and written with CR LF line ends.
#pragma once

#include <string>

#include "platform/Files.h"

inline constexpr const char* kLineEnd = "\r\n";

// The next line of `file`, at most `limit` characters of it (the rest of a longer line is
// skipped); false at the end of the file, with `line` empty.  A NUL byte ends the line's text.
bool ReadTextLine(platform::File& file, int limit, std::string& line);
