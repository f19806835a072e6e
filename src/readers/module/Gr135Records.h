// What the two GR-135 binary record readers share (the module's version-1 sub-reader and the DAT
// reader of the probe chain): finding records by their run of "Z" bytes, the date and time texts
// built from the packed-BCD stamp, and the check that replaces calibration values no instrument
// would write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Reads up to `bytes` bytes from `position`; fewer at the end of the file.
using ByteSource = std::function<std::string(int64_t position, size_t bytes)>;

struct ZRunScanRule {
  int letterDistance = 0;   // where the kind letter lies from the first byte after the run
  int64_t maxBlocks = 0;    // 0: until the end of the file
  int recordCap = 99999;    // records kept; later ones are counted as cut
};
struct ZRunScanResult {
  int records = 0;
  bool cut = false;  // more records than the cap were found
};
// Scans a file in 1000-byte blocks for runs of four or more "Z" whose kind letter is "A" or "C";
// each such record starts four bytes before the run's end.  `found(n, start, scanOffset)` is
// told of record n (from 1).  When the byte after a run lies within six bytes of its block's
// end, the next six bytes are read ahead to find the letter and are not scanned themselves, as
// the instruments' own software does.
ZRunScanResult ScanZRunRecords(const ByteSource& read, const ZRunScanRule& rule,
                               const std::function<void(int record, int64_t start, int64_t scanOffset)>& found);

// "15-Jan-2006" from packed-BCD year, month and day bytes ("%02ld-%s-20%02ld"); a month byte that
// is not a valid BCD month shows as its number.
std::string Gr135DateText(uint8_t year, uint8_t month, uint8_t day);
// "1:02:03 PM" from packed-BCD hour, minute and second bytes, on a 12-hour clock.
std::string Gr135TimeText(uint8_t hour, uint8_t minute, uint8_t second);

// Offset, gain and quadratic as the readers keep them: an offset above 1000 keV or not above
// -1000 keV becomes 0, a gain above 20 or not above 0 keV per channel becomes 2.9, a quadratic
// beyond +-0.01 becomes 0.  A value that is not a number is out of range.
struct Gr135Calibration {
  double offset = 0.0;
  double gain = 0.0;
  double quadratic = 0.0;
};
Gr135Calibration CheckedGr135Calibration(float offset, float gain, float quadratic);
