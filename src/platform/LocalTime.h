// Local time, the CTime stand-in: breaking a time_t into its parts, formatting it in the C
// locale (English day and month names whatever the user's locale), and making a time_t
// from local parts.  Local time follows TZ as the C library does.
#pragma once

#include <ctime>
#include <string>

namespace platform {

struct LocalTimeParts {
  bool valid = false;  // false when the time cannot be represented
  int year = 0;        // e.g. 2024
  int month = 0;       // 1-12
  int day = 0;         // 1-31
  int hour = 0;        // 0-23
  int minute = 0;      // 0-59
  int second = 0;      // 0-59 (60 for a leap second)
  int dayOfWeek = 0;   // 1 = Sunday ... 7 = Saturday, as CTime::GetDayOfWeek
};

LocalTimeParts LocalTimeOf(time_t t);

// CTime::Format stand-in: strftime in the C locale.  The Windows '#' flag (no leading zeros)
// is translated to glibc's '-' for %#d %#H %#I %#j %#m %#M %#S %#U %#w %#W %#y %#Y, and
// Windows' C-locale forms are kept: %c is "%m/%d/%y %H:%M:%S", %#c is the long date and
// time "%A, %B %-d, %Y %H:%M:%S", %#x the long date "%A, %B %-d, %Y".
// Returns "" for a time that cannot be represented or a null format.
std::string FormatLocalTime(time_t t, const char* format);

// The time_t of a local date and time (CTime's constructor; daylight saving time decided by
// the C library).  -1 when a part is out of range (year 1900-9999, month 1-12, day within the
// month, hour 0-23, minute 0-59, second 0-59) or mktime fails.
time_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second);

// "Jan" .. "Dec" for months 1 to 12; null for any other value, so no caller indexes past the table.
const char* EnglishMonthAbbreviation(int month);

// Last modification time of a file or folder; false (errno set) when it cannot be read.
bool FileModificationTime(const std::string& path, time_t& out);

}  // namespace platform
