/*
 * Locates GR-135 records in a stream of bytes and converts their stamp and calibration fields.
 * ScanZRunRecords pulls blocks from the caller's byte source and reports each record through the
 * callback as soon as it is found. The text and calibration functions keep no state and work on
 * values the caller has already taken from a record.
 */
#include "readers/module/Gr135Records.h"

#include <cstdio>

namespace {

constexpr int64_t kBlockBytes = 1000;
constexpr int64_t kReadAheadBytes = 6;
constexpr int kShortestRun = 4;

bool IsKindLetter(char c) { return c == 'A' || c == 'C'; }

// A BCD byte as the instruments' formula reads it, and whether both nibbles are digits.
long BcdValue(uint8_t b) { return 10L * (b >> 4) + (b & 15); }
bool IsBcd(uint8_t b) { return (b >> 4) <= 9 && (b & 15) <= 9; }

}  // namespace

ZRunScanResult ScanZRunRecords(const ByteSource& read, const ZRunScanRule& rule,
                               const std::function<void(int, int64_t, int64_t)>& found) {
  ZRunScanResult result;
  int64_t offset = 0;
  int run = 0;
  for (int64_t block = 0; rule.maxBlocks == 0 || block < rule.maxBlocks; ++block) {
    const std::string bytes = read(offset, static_cast<size_t>(kBlockBytes));
    if (bytes.empty()) break;
    // Kept apart from `offset`, which a read-ahead moves on further while this block is still
    // being scanned.
    const int64_t blockStart = offset;
    const int64_t n = static_cast<int64_t>(bytes.size());
    offset += n;
    std::string ahead;
    bool readAhead = false;
    for (int64_t i = 0; i < n; ++i) {
      if (bytes[static_cast<size_t>(i)] == 'Z') {
        // The count is not reset at a block's end, so a run split between two blocks still counts
        // as one.
        ++run;
        continue;
      }
      if (run >= kShortestRun) {
        // In a full block with distance 4, a run ending before byte 996 has its letter at 1000,
        // which is ahead[0]. The flag limits this to one read-ahead per block.
        if (i >= n - kReadAheadBytes && !readAhead) {
          ahead = read(offset, static_cast<size_t>(kReadAheadBytes));
          offset += static_cast<int64_t>(ahead.size());
          readAhead = true;
        }
        const int64_t at = i + rule.letterDistance;
        char letter = '\0';
        if (at < n) {
          letter = bytes[static_cast<size_t>(at)];
        } else if (at - n < static_cast<int64_t>(ahead.size())) {
          letter = ahead[static_cast<size_t>(at - n)];
        }
        if (IsKindLetter(letter)) {
          if (result.records < rule.recordCap) {
            ++result.records;
            // A run of six from byte 0 ends before byte 6 and gives start 2, so only its last four
            // Z belong to the record. The start may also lie in the previous block.
            found(result.records, blockStart + i - 4, offset);
          } else {
            result.cut = true;
          }
        }
      }
      run = 0;
    }
    if (n < kBlockBytes) break;
  }
  return result;
}

std::string Gr135DateText(uint8_t year, uint8_t month, uint8_t day) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long m = BcdValue(month);
  char monthText[8];
  // The nibble check matters because 0x0C also has the value 12, yet is shown as "12" and not as
  // "Dec".
  if (IsBcd(month) && m >= 1 && m <= 12) {
    std::snprintf(monthText, sizeof monthText, "%s", kMonths[m - 1]);
  } else {
    std::snprintf(monthText, sizeof monthText, "%02ld", m);
  }
  char text[40];
  std::snprintf(text, sizeof text, "%02ld-%s-20%02ld", BcdValue(day), monthText, BcdValue(year));
  return text;
}

std::string Gr135TimeText(uint8_t hour, uint8_t minute, uint8_t second) {
  long h = BcdValue(hour);
  const char* half = "AM";
  // Hour 13 becomes 1 PM, 12 stays 12 PM and 0 becomes 12 AM.
  if (h > 12) {
    h -= 12;
    half = "PM";
  } else if (h == 12) {
    half = "PM";
  } else if (h == 0) {
    h = 12;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld %s", h, BcdValue(minute), BcdValue(second), half);
  return text;
}

Gr135Calibration CheckedGr135Calibration(float offset, float gain, float quadratic) {
  Gr135Calibration c{offset, gain, quadratic};
  // The tests are negated range checks because comparisons with a NaN are false, which makes it
  // fail them and be replaced.
  if (!(c.offset <= 1000.0 && c.offset > -1000.0)) c.offset = 0.0;
  if (!(c.gain <= 20.0 && c.gain > 0.0)) c.gain = 2.9;
  if (!(c.quadratic <= 0.01 && c.quadratic >= -0.01)) c.quadratic = 0.0;
  return c;
}
