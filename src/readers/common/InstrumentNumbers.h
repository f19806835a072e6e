// Numbers as instruments write them into their files: fixed-width number texts and the positions
// of NMEA sentences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteFields.h"

// A fixed-width number text as the instruments write it: the bytes up to the first NUL, read by
// the C conversion rule (leading blanks skipped, the number ends at the first byte that cannot
// continue it, no number gives 0).
double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width);

// A position of an NMEA sentence, degrees x 100 + minutes ("4807.038" is 48 degrees 7.038
// minutes), in decimal degrees; negative for the southern and western hemispheres.
double NmeaDegrees(double field, bool southOrWest);
// The comma-separated fields of an NMEA sentence, the sentence name ("$GPGGA") first.
std::vector<std::string> NmeaFields(const std::string& sentence);
