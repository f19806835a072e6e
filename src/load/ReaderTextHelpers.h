// Small text routines that the text-format readers and the load front end share.  Their edge
// behaviour is part of their contract: readers rely on exactly what they keep and drop.
//
// Characters are compared as signed bytes, so every byte above 127 counts as a value below 0.
#pragma once

#include <string>
#include <string_view>

// The reader kit's line reader (text_fgets), date split (SplitDateString) and number helpers
// (FitLine, FitPolynomial, IsoDurationToSeconds) are the program's own, below the loader; readers
// reach them through this header.
#include "app/DateText.h"
#include "app/NumericHelpers.h"
#include "app/TextLineReader.h"

// Removes from both ends every byte of value 0 to 32 or 127 to 255 (control characters, blanks,
// DEL and every byte above 127); what remains moves to the start.  `text` is NUL-terminated.
void TrimSpaces(char* text);
void TrimSpaces(std::string& text);

// Position of the first match of `pattern` in `text` at or after `start`, compared with case;
// -1 when there is none, when either text is empty or when start is negative.
int FindText(std::string_view text, std::string_view pattern, int start);

// Splits `text` into numbers and converts each with the C library's text-to-double rule.  A
// character belongs to a number when its value lies above 42 ('*') and below 102 ('f') and it is
// not a comma; any other character ends the number.  At most `maximum` values are stored; the
// result is how many.  "A004 12.5 3.0E2" gives 0, 12.5 and 300; "1.5f2" gives 1.5 and 2.
int ParseNumbers(double* values, std::string_view text, int maximum);

// The text after the last '.' of `name` (a dot in a folder name counts too); empty when there is
// no dot, when the dot is the last character, or when `name` is 255 characters or longer.
std::string GetFileExtension(std::string_view name);
