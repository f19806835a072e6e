/*
 * Converts between time_t and local calendar parts, and formats times as text with English names.
 * LocalTimeOf and FormatLocalTime both break the time down with localtime_r; the latter then
 * rewrites the Windows format for glibc and passes it to strftime_l with the shared C locale.
 * MakeLocalTime goes the other way, checking the ranges before it calls mktime.
 */
#include "platform/LocalTime.h"

#include <locale.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

// The C locale, made once and kept for the life of the process.
locale_t CLocale() {
  // Null if newlocale fails, which FormatLocalTime checks before it formats.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Needs month in 1-12, since it indexes the table directly.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Rewrites the Windows-only strftime forms as glibc forms with the same output.
std::string ToGlibcFormat(const char* format) {
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] != '%' || p[1] == '\0') {
      out += *p;
      continue;
    }
    // A trailing "%#" has no conversion after it, so the '#' itself is then taken as the
    // conversion and copied through.
    bool alternate = p[1] == '#' && p[2] != '\0';
    char conversion = alternate ? p[2] : p[1];
    // Stops on the conversion character, which the loop's ++p then passes. "%%d" is thus consumed
    // as "%%" and a plain 'd'.
    p += alternate ? 2 : 1;
    if (conversion == 'c') {
      out += alternate ? "%A, %B %-d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S";
    } else if (alternate && conversion == 'x') {
      out += "%A, %B %-d, %Y";
    } else if (alternate && std::strchr("dHIjmMSUwWyY", conversion) != nullptr) {
      out += std::string("%-") + conversion;
    } else {
      // A '#' before any other conversion is dropped here: "%#B" becomes "%B".
      out += '%';
      out += conversion;
    }
  }
  return out;
}

}  // namespace

LocalTimeParts LocalTimeOf(time_t t) {
  LocalTimeParts parts;
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) return parts;
  parts.valid = true;
  parts.year = tm.tm_year + 1900;
  parts.month = tm.tm_mon + 1;
  parts.day = tm.tm_mday;
  parts.hour = tm.tm_hour;
  parts.minute = tm.tm_min;
  parts.second = tm.tm_sec;
  parts.dayOfWeek = tm.tm_wday + 1;
  return parts;
}

std::string FormatLocalTime(time_t t, const char* format) {
  struct tm tm {};
  if (format == nullptr || localtime_r(&t, &tm) == nullptr || CLocale() == static_cast<locale_t>(nullptr)) {
    return "";
  }
  std::string glibcFormat = ToGlibcFormat(format);
  if (glibcFormat.empty()) return "";
  // strftime gives 0 both for a buffer too small and for an empty result: grow a few times.
  for (size_t size = 256; size <= (1u << 20); size *= 16) {
    // The sizes tried are 256, 4096, 65536 and 1048576 bytes.
    std::vector<char> buffer(size);
    size_t length = strftime_l(buffer.data(), buffer.size(), glibcFormat.c_str(), &tm, CLocale());
    if (length > 0) return std::string(buffer.data(), length);
  }
  return "";
}

time_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before DaysInMonth uses it as an index. Without the day test mktime would
  // normalise 31 April to 1 May.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return -1;
  }
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime decide on daylight saving; the initial 0 would declare standard time.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

bool FileModificationTime(const std::string& path, time_t& out) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  out = st.st_mtime;
  return true;
}

const char* EnglishMonthAbbreviation(int month) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : nullptr;
}

}  // namespace platform
