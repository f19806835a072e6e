/*
 * Converts number texts, NMEA positions and NMEA sentences without keeping any state.
 */
#include "readers/common/InstrumentNumbers.h"

#include <cmath>

#include "platform/Numbers.h"

double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width) {
  std::string text;
  if (!fields.ReadText(offset, width, text)) return 0.0;
  return platform::Atof(text);
}

double NmeaDegrees(double field, bool southOrWest) {
  // For 4807.038 this gives 48; the remaining 7.038 minutes divided by 60 make 48.1173 degrees.
  const double degrees = std::trunc(field / 100.0);
  const double value = degrees + (field - degrees * 100.0) / 60.0;
  return southOrWest ? -value : value;
}

std::vector<std::string> NmeaFields(const std::string& sentence) {
  // Starting with one field keeps empty fields in place: "a,,b" gives three.
  std::vector<std::string> fields(1);
  for (char c : sentence) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}
