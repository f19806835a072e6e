#include "writers/ChnWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "app/DateText.h"
#include "load/RecordInstall.h"
#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "writers/WriterOutput.h"

namespace {

using platform::ByteOrder;
using platform::ByteWriter;

constexpr int kMostChannels = 32768;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The two characters after the second colon of "hh:mm:ss", else "00".
std::string SecondsText(const std::string& time) {
  const int first = platform::Find(time, ':');
  const int second = first > 0 ? platform::Find(time, ':', first + 1) : -1;
  if (second < 0) return "00";
  std::string seconds = time.substr(static_cast<size_t>(second) + 1, 2);
  return seconds.size() == 2 ? seconds : "00";
}

// "hhmm" in 24-hour form from "h:mm", "hh.mm", "2:05 PM" and the like; empty when the text has
// no separator one or two characters in.
std::string HourMinuteText(const std::string& time) {
  int separator = platform::Find(time, ':');
  if (separator < 0) separator = platform::Find(time, '.');
  if (separator != 1 && separator != 2) return {};
  long hour = platform::Atol(time.substr(0, static_cast<size_t>(separator)));
  if (platform::Find(time, "PM") > 0 && hour < 12) hour += 12;
  if (platform::Find(time, "AM") > 0 && hour == 12) hour = 0;
  std::string minutes = time.substr(static_cast<size_t>(separator) + 1, 2);
  if (minutes.size() < 2) minutes = "00";
  return platform::FormatPrintf("%02ld", hour).substr(0, 2) + minutes;
}

// Day, month name, two-digit year and century byte: eight bytes from offset 16.
void PutDate(ByteWriter& out, const std::string& dateText) {
  DateParts date;
  SplitDateString(dateText, date);
  out.AppendText(platform::FormatPrintf("%02ld", static_cast<long>(date.day)), 2);
  out.AppendText(kMonths[date.month >= 2 && date.month <= 12 ? date.month - 1 : 0], 3);
  // A full year gives its last two digits and its own century; a two-digit year keeps the
  // layout's rule: 70 to 99 are the 1900s.  The century byte is "0" for every year of the 1900s
  // (readers that take a zero byte as the 1900s for 70 to 99 only, or not at all, all take "0")
  // and "1" for the 2000s; a year outside them is written in the century nearer to it, which the
  // save names (`ChnYearNotKept`).
  long year = date.year;
  const bool nineteen = year >= 100 ? year < 2000 : year >= 70;
  if (year >= 100) year %= 100;
  const std::string yearText = platform::FormatPrintf("%02ld", year).substr(0, 2);
  const char century = nineteen ? '0' : '1';
  out.AppendText(yearText, 2);
  out.AppendBytes(std::string(1, century));
}

constexpr double kInt32High = 2147483647.0;

// A count as the reader takes it back: rounded, never below 0 or beyond the 32-bit range.
int32_t CountWord(double value) { return static_cast<int32_t>(WholeNumberWithin(value + 0.499, 0.0, kInt32High)); }

void PutDescription(ByteWriter& out, const std::string& text) {
  const std::string cut = CutAtCharacter(text, kChnDescriptionLength);
  out.Append(ByteOrder::Little, static_cast<uint8_t>(cut.size()));
  out.AppendText(cut, kChnDescriptionLength);
}

}  // namespace

std::string WithoutDescriptionLabel(std::string remark) {
  if (remark.rfind(kOrtecDescriptionLabel, 0) == 0) remark.erase(0, std::strlen(kOrtecDescriptionLabel));
  return remark;
}

std::string ChnYearNotKept() {
  DateParts date;
  SplitDateString(g_ReadStartDate, date);
  if (date.year < 100 || (date.year >= 1900 && date.year <= 2099)) return {};
  const long written = (date.year < 2000 ? 1900 : 2000) + date.year % 100;
  return platform::FormatPrintf("the start's year %d (written as %ld: the layout holds the years 1900 to 2099)", date.year,
                                written);
}

bool ChnCutsTimes() { return g_ReadLiveTime * 50.0 + 0.49 > kInt32High || g_ReadRealTime * 50.0 + 0.49 > kInt32High; }

std::string WithoutOrtecLabel(std::string description) {
  // The ORTEC readers put the label before a description with one blank, the conversion of other
  // files (CNF among them) with two and blanks after it: the text alone is the description.
  const bool converted = platform::StartsWith(description, std::string(kOrtecDescriptionLabel) + " ");
  if (!converted && !platform::StartsWith(g_FileDevicePath, "ORTEC/")) return description;
  const std::string text = WithoutDescriptionLabel(std::move(description));
  return converted ? platform::Trimmed(text) : text;
}

namespace {

// The line without the label the program's CHN reader shows a detector description under
// ("Info: text;"), where the open file is one that reader read.
std::string WithoutInfoLabel(std::string line) {
  line = platform::Trimmed(line);
  static const std::string label = "Info: ";
  if (platform::StartsWith(g_FileDevicePath, "ORTEC/CHN/") && platform::StartsWith(line, label) &&
      line.size() > label.size() && line.back() == ';') {
    line = platform::Trimmed(line.substr(label.size(), line.size() - label.size() - 1));
  }
  return line;
}

}  // namespace

std::string ChnInstrumentText(std::string line) { return CutAtCharacter(WithoutInfoLabel(std::move(line)), kChnDescriptionLength); }

std::string ChnInstrumentNotKept() {
  const std::string line = WithoutInfoLabel(ShownInstrumentLine());
  if (line.size() <= kChnDescriptionLength) return {};
  return platform::FormatPrintf("the instrument line's characters after the first %zu (written cut)",
                                CharacterCount(CutAtCharacter(line, kChnDescriptionLength)));
}

void FormatSystemErrorText(int code) { g_LastErrorText = platform::SystemErrorText(code); }

std::string BuildChnFile() {
  ByteWriter out;
  const auto le = ByteOrder::Little;
  out.Append(le, static_cast<int16_t>(-1));
  out.Append(le, g_ChnMcaSegment[0]);
  out.Append(le, g_ChnMcaSegment[1]);
  const std::string time = platform::ToUpper(platform::Trimmed(g_ReadStartTime));
  out.AppendText(SecondsText(time), 2);
  DropShortReadTimes();
  // Times in ticks of 20 ms, held within the field.
  out.Append(le, static_cast<int32_t>(WholeNumberWithin(g_ReadRealTime * 50.0 + 0.49, 0.0, kInt32High)));
  out.Append(le, static_cast<int32_t>(WholeNumberWithin(g_ReadLiveTime * 50.0 + 0.49, 0.0, kInt32High)));
  PutDate(out, g_ReadStartDate);
  out.AppendText(HourMinuteText(time), 4);
  g_ReadChannelCount = std::clamp(g_ReadChannelCount, 0, kMostChannels);
  out.Append(le, static_cast<uint16_t>(0));
  out.Append(le, static_cast<uint16_t>(g_ReadChannelCount));
  for (int c = 1; c <= g_ReadChannelCount; ++c) out.Append(le, CountWord(g_ReadCounts[c]));

  const size_t trailer = out.Size();
  out.Append(le, static_cast<int16_t>(-102));
  out.Append(le, static_cast<int16_t>(0));
  // The read result keeps the highest power first: offset, gain and x^2 are elements 4, 3, 2.
  for (int k = 4; k >= 2; --k) out.Append(le, static_cast<float>(g_ReadCalibCoeffs[k]));
  const bool shape = g_ReadShapeCoeffs[4] != 0.0 || g_ReadShapeCoeffs[3] != 0.0;
  for (int k = 4; k >= 2; --k) {
    out.Append(le, static_cast<float>(shape ? g_ReadShapeCoeffs[k] : (k == 4 ? 1.0 : 0.0)));
  }
  out.AppendText(g_McsData == 1 ? "Sec" : "keV", 4);
  out.Resize(trailer + 256);
  PutDescription(out, ChnInstrumentText(std::string(g_ReadInstrumentInfo, strnlen(g_ReadInstrumentInfo, sizeof g_ReadInstrumentInfo))));
  g_ReadRemark = WithoutDescriptionLabel(g_ReadRemark);
  g_ReadRemark = CutAtCharacter(g_ReadRemark, kChnDescriptionLength);
  const bool noRemark = platform::StartsWith(g_ReadRemark, "No Description") ||
                        platform::StartsWith(g_ReadRemark, "None") || platform::StartsWith(g_ReadRemark, "NONE");
  PutDescription(out, noRemark ? std::string() : g_ReadRemark);
  out.Resize(trailer + 512);
  return out.Take();
}

int WriteChnFile(std::string path) {
  if (WriteWriterOutput(path, BuildChnFile(), WriteKind::kReplace, false)) return 1;
  FormatSystemErrorText(errno);
  return 0;
}
