// The module's readers of GR-130/GR-135 text exports: a header line of one cell per spectrum, then
// one line per channel holding every spectrum's value in that channel.  The ASCII export holds
// counts per minute, the ASCII PLUS export counts and, optionally, a neutron count per cell.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Numbers.h"
#include "readers/module/ModuleParts.h"

namespace {

// Treats the export as a table in which a spectrum is one column. Open walks the header cells and
// stores where each one's date begins, then puts the start of the channel lines at position
// records + 1. Read takes date and times from the header cell and then goes down the channel
// lines, picking the value in the record's column. Both public functions share this path and
// differ in the Variant they pass, which selects the marker, the date layout and the scaling.
struct Variant {
  bool plus;
  std::string_view marker;
};
constexpr Variant kAscii{false, " cpm Live time (s) "};
constexpr Variant kPlus{true, " counts Live time (s) "};

constexpr size_t kProbeBytes = 80;
constexpr size_t kHeaderBytes = 64000;
constexpr int kRecordCap = 149999;
constexpr int kLongestLineLimit = 30000;
constexpr int kCountedLines = 1100;
constexpr int kChannelLines = 9000;
constexpr int kGr135Lines = 300;
constexpr int64_t kLongestPlusCell = 32000;  // longer cells are not read
constexpr size_t kLongestValue = 255;

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

bool Probe(ModuleFile& file, const Variant& v) {
  // The marker must lie whole within these 80 bytes, or the file is refused.
  const std::string head = file.ReadAt(0, kProbeBytes);
  const size_t at = head.find(v.marker);
  if (at == std::string::npos) return false;
  const auto before = std::string_view(head).substr(0, at);
  const auto colons = std::count(before.begin(), before.end(), ':');
  if (!v.plus) return colons == 4;
  return colons == 2 && std::count(before.begin(), before.end(), '.') == 1;
}

// The lower bound matters: ReadModuleLine takes a limit of 0 as "no limit".
int LineLimit(const ModuleSlot& slot) { return std::clamp(slot.lineLimit, 1, kLongestLineLimit); }

// "hh:mm:ss AM" on a 12-hour clock from eight characters of a 24-hour time.
std::string TwelveHourTime(std::string_view time) {
  // Relies on two leading digits, which are not checked. "13:05:09" becomes "01:05:09 PM",
  // "00:05:09" becomes "12:05:09 AM", and 12 stays 12 with PM.
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  std::string text(time);
  const char* half = "AM";
  int shown = hour;
  if (hour == 12) {
    half = "PM";
  } else if (hour >= 13 && hour <= 23) {
    shown = hour - 12;
    half = "PM";
  } else if (hour == 0) {
    shown = 12;
  }
  if (shown != hour) {
    text[0] = static_cast<char>('0' + shown / 10);
    text[1] = static_cast<char>('0' + shown % 10);
  }
  return text + " " + half;
}

std::string MonthName(std::string_view digits) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // IsNumberChar also accepts a point, hence the extra tests. Text that is not a month from 01 to
  // 12 is returned unchanged.
  if (digits.size() == 2 && IsNumberChar(digits[0]) && IsNumberChar(digits[1]) && digits[0] != '.' && digits[1] != '.') {
    const int m = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (m >= 1 && m <= 12) return kMonths[m - 1];
  }
  return std::string(digits);
}

// A number of up to `width` characters from `at`: the first character is skipped when blank, and
// from `strictFrom` on the first character that is neither a digit nor a point ends it.
double CellNumber(std::string_view text, size_t at, size_t width, size_t strictFrom, bool skipBlanksBefore) {
  std::string number;
  for (size_t k = 0; k < width && at + k < text.size(); ++k) {
    const char c = text[at + k];
    if (k < strictFrom) {
      // Blanks are dropped throughout the first `strictFrom` characters but still use up `width`.
      // With strictFrom 3, "  12.5 " gives "12.5", and the blank after it ends the number.
      if (skipBlanksBefore && c == ' ') continue;
      number.push_back(c);
      continue;
    }
    if (!IsNumberChar(c)) break;
    number.push_back(c);
  }
  return platform::Atof(number);
}

void ReadTimes(ModuleWork& work, const Variant& v, int record) {
  const ModuleSlot& slot = work.slot;
  const int64_t at = slot.positions.Get(record);
  const std::string head = work.file.ReadAt(at, v.plus ? 25 : 17);
  if (!v.plus && head.size() == 17) {
    // The stamp is year, month, day, two digits each. A year starting with 9 belongs to the 1900s,
    // others to the 2000s: 98 gives 1998, 04 gives 2004.
    g_ModuleResult.startDate = head.substr(6, 2) + " " + MonthName(std::string_view(head).substr(3, 2)) + " " +
                               (head[0] == '9' ? "19" : "20") + head.substr(0, 2);
    g_ModuleResult.startTime = TwelveHourTime(std::string_view(head).substr(9, 8));
  } else if (v.plus && head.size() == 25) {
    // Here the month is already a name. Offsets count from its first letter: day at 5, year at 8,
    // time at 14.
    g_ModuleResult.startDate = head.substr(5, 2) + " " + head.substr(0, 3) + " " + head.substr(8, 4);
    g_ModuleResult.startTime = TwelveHourTime(std::string_view(head).substr(14, 8));
  }
  if (!v.plus) {
    const std::string cell = work.file.ReadAt(at, 45);
    // The value starts at 36 because the 17-character stamp is followed by the 19-character
    // marker.
    if (cell.size() > 30) g_ModuleResult.liveTime = CellNumber(cell, 36, 9, 3, true);
    return;
  }
  // The next position bounds the cell. For the last record that is the start of the channel lines,
  // so records + 1 must always be set.
  const int64_t length = slot.positions.Get(record + 1) - at;
  if (length <= 0 || length > kLongestPlusCell) return;
  const std::string cell = work.file.ReadAt(at, static_cast<size_t>(length));
  if (static_cast<int64_t>(cell.size()) != length) return;
  const size_t seconds = cell.find("(s)");
  // Skips "(s)" and the blank after it, four characters in all.
  if (seconds != std::string::npos && seconds >= 1) g_ModuleResult.liveTime = CellNumber(cell, seconds + 4, 10, 1, true);
  const size_t neutron = cell.find("neutron ");
  if (neutron != std::string::npos && neutron >= 1) {
    g_ModuleResult.neutronCounts = CellNumber(cell, neutron + 8, 10, 0, false);
    g_ModuleResult.neutronTime = g_ModuleResult.liveTime;
  }
}

int Read(ModuleWork& work, const Variant& v, int record) {
  const ModuleSlot& slot = work.slot;
  InitRecordResult(slot);
  ReadTimes(work, v, record);
  // Turns counts per minute into counts: 120 cpm over 30 s of live time is 120 * 0.5 = 60.
  // ReadTimes must therefore run first.
  const double scale = v.plus ? 1.0 : g_ModuleResult.liveTime / 60.0;
  int64_t at = slot.positions.Get(slot.records + 1);
  int channels = 0;
  std::string line;
  while (channels < kChannelLines && ReadModuleLine(work.file, at, LineLimit(slot))) {
    if (IsBlankLine(g_ModuleLineBuffer)) break;
    line = g_ModuleLineBuffer;
    std::replace(line.begin(), line.end(), '\t', ',');
    // The closing comma gives the last value an end like the others, so the search for the field's
    // end below cannot fail.
    if (line.empty() || line.back() != ',') line.push_back(',');
    // The value of record n lies between the (n-1)-th and the n-th comma.
    size_t begin = 0;
    bool present = true;
    for (int k = 1; k < record; ++k) {
      const size_t comma = line.find(',', begin);
      // A comma at the very end is the closing one, with no value behind it. In "5,7," record 2
      // starts at 2, while record 3 is missing; its value is 0, but the line still counts as a
      // channel.
      if (comma == std::string::npos || comma + 1 >= line.size()) {
        present = false;
        break;
      }
      begin = comma + 1;
    }
    double value = 0.0;
    if (present) {
      std::string_view field = std::string_view(line).substr(begin, line.find(',', begin) - begin);
      const size_t first = field.find_first_not_of(' ');
      field = first == std::string_view::npos ? std::string_view() : field.substr(first);
      value = platform::Atof(field.substr(0, kLongestValue));
    }
    // Channels beyond the buffer are read but dropped, which keeps one element free for the
    // closing zero.
    if (channels < kModuleCountsElements - 1) g_ModuleCounts[channels] = value * scale;
    ++channels;
  }
  g_ModuleResult.channels = std::min(channels, kModuleCountsElements - 1);
  g_ModuleCounts[g_ModuleResult.channels] = 0.0;
  g_ModuleResult.calibForm = 1;
  return record;
}

int Open(ModuleWork& work, const Variant& v) {
  ModuleSlot& slot = work.slot;
  ClearModuleSlot(slot);
  const std::string header = work.file.ReadAt(0, kHeaderBytes);
  std::string cell;
  int64_t cellStart = 0;
  int records = 0;
  size_t stop = 0;
  bool ended = false;
  for (size_t i = 0; i < kHeaderBytes && !ended; ++i) {
    if (i >= header.size()) return -1;  // the header ran into the end of the file
    stop = i;
    const char c = header[i];
    if (c != ',' && c != '\t' && c != '\r' && c != '\n') {
      cell.push_back(c);
      continue;
    }
    const size_t marker = cell.find(v.marker);
    const size_t point = cell.find('.');
    // A cell without the marker, or for PLUS without a point after some text, ends the header; the
    // records found so far are kept.
    if (marker == std::string::npos || marker == 0 || (v.plus && (point == std::string::npos || point < 1))) break;
    if (records == kRecordCap) {
      work.cut = true;
      break;
    }
    ++records;
    // The stored offset is where the date begins, not the cell: 17 characters before the marker,
    // or for PLUS the three letters of the month before the point.
    slot.positions.Set(records, cellStart + static_cast<int64_t>(v.plus ? point - 3 : marker - 17));
    // Provisional end of this record; the next cell overwrites it, and after the last one it
    // becomes the start of the channel lines.
    slot.positions.Set(records + 1, static_cast<int64_t>(i) + 1);
    cell.clear();
    cellStart = static_cast<int64_t>(i) + 1;
    ended = c == '\r' || c == '\n';
  }
  if (records == 0) return -1;
  // Channel lines may be a quarter as long as the header: one ending at offset 2000 allows 500
  // bytes. The lower bound avoids 0, which would mean no limit.
  const int limit = std::clamp(static_cast<int>(stop / 4), 1, kLongestLineLimit);

  int64_t lines = slot.positions.Get(records + 1);
  // The loop above consumed just one line-end character. The rest, such as the LF of a CR LF, must
  // be skipped here, or it would read as a blank line and end the channel list before its first
  // channel.
  const std::string after = work.file.ReadAt(lines, 3);
  for (char c : after) {
    if (c != '\r' && c != '\n') break;
    ++lines;
  }
  slot.positions.Set(records + 1, lines);
  int counted = 0;
  for (int64_t at = lines; counted < kCountedLines && ReadModuleLine(work.file, at, limit); ++counted) {
    if (IsBlankLine(g_ModuleLineBuffer)) break;
  }

  // The number of channel lines tells the instruments apart: 256 lines make it a GR-130, 1024 a
  // GR-135.
  const bool gr130 = counted < kGr135Lines;
  slot.records = records;
  slot.loaded = true;
  slot.devicePath = std::string(gr130 ? "GR130" : "GR135") + (v.plus ? "/ASCII/PLUS" : "/ASCII/");
  slot.fileKindText = gr130 ? "GR-130 ASCII File" : "GR-135 ASCII File";
  slot.gammaDetectors = 1;
  slot.gammaOn[0] = 1;
  // Kept in the slot so that later reads cut lines exactly as this count did; it must be set
  // before Read runs.
  slot.lineLimit = limit;
  return Read(work, v, 1);
}

int ReadExport(ModuleWork& work, int action, const Variant& v) {
  if (action > 0) return Read(work, v, action);
  if (!Probe(work.file, v)) return -1;
  return Open(work, v);
}

}  // namespace

int ReadGrAsciiPlus(ModuleWork& work, int action) { return ReadExport(work, action, kPlus); }
int ReadGrAscii(ModuleWork& work, int action) { return ReadExport(work, action, kAscii); }
