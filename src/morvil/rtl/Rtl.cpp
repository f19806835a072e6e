#include "morvil/rtl/Rtl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/FinalName.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace morvil {

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days from 1 March of year 0 (proleptic Gregorian) for a civil date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days from 1970-01-01
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::string Pad(int64_t value, int width) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

double FromTimeT(time_t t) {
  struct tm local {};
  if (!localtime_r(&t, &local)) return 0.0;
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

// Reads digits at `at`; false when there is none.
bool Digits(std::string_view s, size_t& at, int& value, int maxDigits = 9) {
  const size_t start = at;
  value = 0;
  while (at < s.size() && at - start < static_cast<size_t>(maxDigits) &&
         std::isdigit(static_cast<unsigned char>(s[at]))) {
    value = value * 10 + (s[at] - '0');
    ++at;
  }
  return at > start;
}

void SkipBlanks(std::string_view s, size_t& at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
}

}  // namespace

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const size_t at = s.find(sub);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > static_cast<int>(s.size())) return {};
  return std::string(s.substr(index - 1, count));
}

void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0 || index > static_cast<int>(s.size())) return;
  s.erase(index - 1, count);
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string TrimText(std::string_view s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
  return std::string(s.substr(first, last - first));
}

std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

bool TryStrToInt(std::string_view text, int& value) {
  const std::string t = TrimText(text);
  if (t.empty()) return false;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (*first == '+') ++first;
  int parsed = 0;
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || result.ptr != last) return false;
  value = parsed;
  return true;
}

namespace {
bool g_ReadRefused = false;
}  // namespace

bool IsUnboundedNumber(std::string_view text) {
  // Plain decimals (the counts of nearly every file) are settled without a parse: they are
  // unbounded only with more than 30 digits before the point.
  int digits = 0;
  bool plain = true, point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += point ? 0 : 1;
    } else if (c == '.') {
      point = true;
    } else if (!(c == '+' || c == '-' || static_cast<unsigned char>(c) <= ' ')) {
      plain = false;
      break;
    }
  }
  if (plain && digits <= 30) return false;
  const std::string t = TrimText(text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  double parsed = 0.0;
  const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
  if (result.ptr != last || result.ec == std::errc::invalid_argument) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for a double; a number too small for one ("1e-400") is merely small.
    const size_t exponent = t.find_first_of("eE");
    return exponent == std::string::npos || exponent + 1 >= t.size() || t[exponent + 1] != '-';
  }
  return !platform::IsReadableFileValue(parsed);
}

void RefuseUnboundedNumber(std::string_view text) {
  if (!IsUnboundedNumber(text)) return;
  g_ReadRefused = true;
  throw MorvilError("'" + TrimText(text) + "' is not a count or calibration term a spectrum can hold");
}

bool TryCountOrTerm(std::string_view text, double& value) {
  // The text is looked at again only when it is no plain number or a large one.
  if (TryStrToFloat(text, value) && std::fabs(value) <= platform::kLargestFileValue) return true;
  RefuseUnboundedNumber(text);
  return TryStrToFloat(text, value);
}

bool ReadRefused() { return g_ReadRefused; }
void ClearReadRefused() { g_ReadRefused = false; }
void RefuseRead() { g_ReadRefused = true; }

bool TryStrToFloat(std::string_view text, double& value) {
  const std::string t = TrimText(text);
  if (t.empty()) return false;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (*first == '+') ++first;
  if (first == last || *first == 'i' || *first == 'I' || *first == 'n' || *first == 'N') return false;
  double parsed = 0.0;
  const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

int StrToInt(std::string_view text) {
  int value = 0;
  if (!TryStrToInt(text, value)) throw MorvilError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

double StrToFloat(std::string_view text) {
  double value = 0.0;
  if (!TryStrToFloat(text, value)) throw MorvilError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

int StrToIntDef(std::string_view text, int fallback) {
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  if (value == 0.0) return "0";
  // Whole numbers below 10^15 (every count of a spectrum) are their own 15 digits.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return std::to_string(static_cast<int64_t>(value));
  // The 15 significant digits and the power of ten, then either notation built from them.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const std::string mantissa = buffer;
  const size_t e = mantissa.find('e');
  std::string digits = mantissa.substr(0, 1) + mantissa.substr(2, e - 2);
  const int power = std::atoi(mantissa.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  const double magnitude = std::fabs(value);
  if (magnitude < 1e-5 || magnitude >= 1e15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "E" + (power < 0 ? "-" : "") + std::to_string(std::abs(power));
  }
  if (power < 0) return out + "0." + std::string(-power - 1, '0') + digits;
  if (static_cast<int>(digits.size()) <= power + 1) return out + digits + std::string(power + 1 - digits.size(), '0');
  return out + digits.substr(0, power + 1) + "." + digits.substr(power + 1);
}

std::string FormatFixed(double value, int decimals) {
  // A whole number without decimals is its integer text, as the formatter would print it; the
  // writers put every count of a spectrum through here.  Negative zero keeps its sign.
  if (decimals == 0 && std::fabs(value) < 9.0e18 && value == std::trunc(value) && !(value == 0.0 && std::signbit(value))) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value)).ptr;
    return std::string(digits, end);
  }
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

int64_t RoundEven(double value) {
  const double r = std::nearbyint(value);
  if (!(r > -9.2e18 && r < 9.2e18)) throw MorvilError("Invalid floating point operation");
  return static_cast<int64_t>(r);
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       double& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return false;
  const double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
  const double fraction = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
  // Before the epoch the fraction counts away from zero, as the day count's sign says.
  value = days >= 0 ? days + fraction : days - fraction;
  return true;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  double value = 0.0;
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, millisecond, value))
    throw MorvilError("Invalid argument to date encode");
  return value;
}

void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond) {
  if (!std::isfinite(value) || std::fabs(value) > 3e6) value = 0.0;
  const double whole = std::trunc(value);
  int64_t ms = static_cast<int64_t>(std::llround(std::fabs(value - whole) * 86400000.0));
  int64_t days = static_cast<int64_t>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += value >= 0 ? 1 : -1;
  }
  int64_t y = 0;
  CivilFromDays(days + kEpochOffset, y, month, day);
  year = static_cast<int>(y);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

double NowDateTime() { return FromTimeT(std::time(nullptr)); }

bool TryStrToDateTime(std::string_view text, double& value) {
  const std::string t = TrimText(text);
  size_t at = 0;
  int month = 0, day = 0, year = 0;
  if (!Digits(t, at, month, 2) || at >= t.size() || t[at] != '/') return false;
  ++at;
  if (!Digits(t, at, day, 2) || at >= t.size() || t[at] != '/') return false;
  ++at;
  const size_t yearStart = at;
  if (!Digits(t, at, year, 4)) return false;
  if (at - yearStart <= 2) year += year < 50 ? 2000 : 1900;
  int hour = 0, minute = 0, second = 0, ms = 0;
  SkipBlanks(t, at);
  if (at < t.size()) {
    if (!Digits(t, at, hour, 2) || at >= t.size() || t[at] != ':') return false;
    ++at;
    if (!Digits(t, at, minute, 2)) return false;
    if (at < t.size() && t[at] == ':') {
      ++at;
      if (!Digits(t, at, second, 2)) return false;
      if (at < t.size() && t[at] == '.') {
        ++at;
        const size_t msStart = at;
        if (!Digits(t, at, ms, 3)) return false;
        for (size_t k = at - msStart; k < 3; ++k) ms *= 10;
      }
    }
    SkipBlanks(t, at);
    if (at < t.size()) {
      const std::string rest = UpperCase(t.substr(at));
      if (rest != "AM" && rest != "PM") return false;
      if (hour < 1 || hour > 12) return false;
      if (rest == "AM" && hour == 12) hour = 0;
      if (rest == "PM" && hour != 12) hour += 12;
    }
  }
  return TryEncodeDateTime(year, month, day, hour, minute, second, ms, value);
}

std::string DateTimeToStr(double value) { return FormatDateTime("m/d/yyyy hh:nn:ss", value); }

std::string FormatDateTime(std::string_view pattern, double value) {
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(value, year, month, day, hour, minute, second, ms);
  std::string out;
  bool afterHour = false;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    size_t run = 1;
    while (i + run < pattern.size() &&
           std::tolower(static_cast<unsigned char>(pattern[i + run])) == c)
      ++run;
    if (c == '"') {
      const size_t close = pattern.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      out += pattern.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    switch (c) {
      case 'y':
        out += run <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
        break;
      case 'm':
        if (afterHour && run <= 2) {
          out += Pad(minute, run == 2 ? 2 : 1);
        } else if (run >= 3) {
          out += kMonths[month - 1];
        } else {
          out += Pad(month, run == 2 ? 2 : 1);
        }
        afterHour = false;
        break;
      case 'd':
        out += Pad(day, run >= 2 ? 2 : 1);
        break;
      case 'h':
        out += Pad(hour, run >= 2 ? 2 : 1);
        afterHour = true;
        i += run;
        continue;
      case 'n':
        out += Pad(minute, run >= 2 ? 2 : 1);
        break;
      case 's':
        out += Pad(second, run >= 2 ? 2 : 1);
        break;
      default:
        out.append(run, pattern[i]);
        // Separators between an hour and its minutes keep "mm" meaning minutes.
        i += run;
        continue;
    }
    if (c != 'm') afterHour = false;
    i += run;
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExtractFileName(std::string_view path) {
  const size_t at = path.find_last_of("/\\");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileExt(std::string_view path) {
  const size_t dot = path.find_last_of("./\\");
  if (dot == std::string_view::npos || path[dot] != '.') return {};
  return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::string ext = ExtractFileExt(path);
  return std::string(path.substr(0, path.size() - ext.size())) + std::string(extension);
}

bool FileDateTime(const std::string& path, double& value) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  value = FromTimeT(info.st_mtime);
  return true;
}

bool SetFileDateTimeFrom(const std::string& path, const std::string& source) {
  struct stat info {};
  if (stat(source.c_str(), &info) != 0) return false;
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  // Through the file itself, opened without following a link: a link at the name sets nothing.
  const int fd = platform::OpenRegularFile(path, O_WRONLY);
  if (fd < 0) return false;
  const bool set = futimens(fd, times) == 0;
  close(fd);
  return set;
}

WholeFileReads g_WholeFileReads;

void CountWholeFileRead(const std::string& path) {
  if (!g_WholeFileReads.name.empty() && ExtractFileName(path) == g_WholeFileReads.name) ++g_WholeFileReads.reads;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  if (!FileExists(path)) return false;
  CountWholeFileRead(path);
  return platform::ReadUserFile(path, bytes);
}

bool WriteOwnFile(const std::string& path, std::string_view bytes, bool keep) {
  const int fd = platform::OpenRegularFile(path, O_WRONLY | O_CREAT | (keep ? 0 : O_TRUNC), 0666);
  if (fd < 0) return false;
  const bool written = WriteAllBytes(fd, bytes) && (!keep || ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
  return close(fd) == 0 && written;
}

namespace {

// What the output's name held when a writer read it to add records to it, and that file, held
// open under the lock every copy of the program and of the library takes before it adds to or
// rewrites a file: held until the rewrite is in place, so no record another writer adds meanwhile
// goes with the old file.
struct ExistingOutput {
  std::string path;  // "" when nothing was read
  platform::OutputTarget target;
  int lockFd = -1;

  ExistingOutput() = default;
  ExistingOutput(const ExistingOutput&) = delete;
  ExistingOutput& operator=(const ExistingOutput&) = delete;
  ~ExistingOutput() { Release(); }
  void Release() {
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
    path.clear();
    target = platform::OutputTarget{};
  }
};
ExistingOutput g_ExistingOutput;

[[noreturn]] void RefuseSave(int error) { throw SaveRefused(platform::SystemErrorText(error)); }

// Opens the output at `path` for reading and takes its lock, as ReadExistingOutput does; -1 when
// nothing is at the name.  A file another writer replaced while this one waited is opened again.
int OpenLockedOutput(const std::string& path, platform::OutputTarget& target) {
  for (int attempt = 1;; ++attempt) {
    int fd = -1;
    if (!platform::OpenOutputTarget(path, platform::OutputLinks::kFollowOwn, target, &fd)) RefuseSave(errno);
    if (fd < 0) return -1;
    const int error = platform::LockAsNamed(fd, target);
    if (error == 0) return fd;
    close(fd);
    if (error != ESTALE || attempt >= platform::kLockTries) {
      RefuseSave(error == ESTALE ? platform::kErrorOutputReplaced : error);
    }
  }
}

}  // namespace

bool ReadExistingOutput(const std::string& path, std::string& bytes) {
  bytes.clear();
  ForgetExistingOutput();
  platform::OutputTarget target;
  const int fd = OpenLockedOutput(path, target);
  if (fd >= 0) {
    CountWholeFileRead(path);
    const bool read = platform::ReadOpenFile(fd, bytes);
    const int error = errno;
    // What an append killed half way left at the end is no record: the rewrite leaves it out.
    if (read) {
      const off_t whole = platform::WholeLength(fd, static_cast<off_t>(bytes.size()));
      if (whole < static_cast<off_t>(bytes.size())) bytes.resize(static_cast<size_t>(whole));
    }
    if (!read) {
      close(fd);
      RefuseSave(error);
    }
  }
  g_ExistingOutput.path = path;
  g_ExistingOutput.target = target;
  g_ExistingOutput.lockFd = fd;
  return target.exists;
}

bool HoldExistingOutput(const std::string& path, const FileIdentity& written) {
  ForgetExistingOutput();
  platform::OutputTarget target;
  const int fd = OpenLockedOutput(path, target);
  g_ExistingOutput.path = path;
  g_ExistingOutput.target = target;
  g_ExistingOutput.lockFd = fd;
  if (fd >= 0 && target.device == written.device && target.inode == written.inode) return true;
  ForgetExistingOutput();
  return false;
}

void ForgetExistingOutput() { g_ExistingOutput.Release(); }

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "./";
  return ExtractFilePath(std::string(buffer.data(), static_cast<size_t>(n)));
}

}  // namespace morvil

namespace morvil {

bool WriteAllBytes(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

StagedSave::StagedSave(const std::string& path, const std::string& source) : path_(path) {
  // The output's name is kept by the program's final-name rules: another user's link there is not
  // followed, the staged bytes have no name until the end, and the rename happens only while the
  // name still holds what was there when the save began.  The output keeps the user's mode.
  // An output read to add records to is replaced only while its name still holds the file read,
  // and that file's lock is held until then.
  const bool read = g_ExistingOutput.path == path;
  if (read) {
    target_ = g_ExistingOutput.target;
    lockFd_ = std::exchange(g_ExistingOutput.lockFd, -1);
    ForgetExistingOutput();
  }
  try {
    if (!read && !platform::OpenOutputTarget(path, platform::OutputLinks::kFollowOwn, target_)) RefuseSave(errno);
    struct stat input {};
    if (target_.exists && stat(source.c_str(), &input) == 0 && target_.device == input.st_dev &&
        target_.inode == input.st_ino)
      throw MorvilError("Could not save to file " + path);
    fd_ = platform::OpenStagedBeside(target_.path, staged_);
    if (fd_ < 0) RefuseSave(errno);
  } catch (...) {
    // No destructor runs for a save that never began: the lock goes here.
    if (lockFd_ >= 0) close(std::exchange(lockFd_, -1));
    throw;
  }
}

StagedSave::~StagedSave() {
  if (lockFd_ >= 0) close(lockFd_);
  if (fd_ < 0) return;
  platform::RemoveStagedName(fd_, staged_);
  close(fd_);
}

void StagedSave::Append(std::string_view bytes) {
  if (fd_ < 0) throw MorvilError("Could not save to file " + path_);
  if (!WriteAllBytes(fd_, bytes)) RefuseSave(errno);
}

FileIdentity StagedSave::Commit() {
  if (fd_ < 0) throw MorvilError("Could not save to file " + path_);
  // A writer waiting for the old file's lock learns from this mark that the name moved on to this
  // file, and reads it again.
  platform::MarkSuccessor(fd_, lockFd_);
  struct stat st {};
  const bool placed = fchmod(fd_, target_.mode) == 0 && fstat(fd_, &st) == 0 &&
                      platform::PutInPlace(fd_, staged_, target_);
  int error = errno;
  if (!placed) platform::RemoveStagedName(fd_, staged_);
  // Closed whether or not the rename went through, so a failed save leaves no descriptor open; the
  // lock goes only once the new file is in place.
  const int fd = fd_;
  fd_ = -1;
  const bool closed = close(fd) == 0;
  if (!closed && placed) error = errno;
  if (lockFd_ >= 0) close(std::exchange(lockFd_, -1));
  if (placed && closed) return FileIdentity{st.st_dev, st.st_ino};
  RefuseSave(error);
}

FileIdentity SaveFileReplacing(const std::string& path, const std::string& bytes, const std::string& source) {
  StagedSave save(path, source);
  save.Append(bytes);
  return save.Commit();
}

}  // namespace morvil
