/*
 * Turns the read result into SPC text: keyed header lines padded to a common width, then the
 * counts in comma-separated rows. The start date and clock are first parsed into an SpcClock, and
 * the stop time is that clock moved on by the real time. Building the text also changes the read
 * result, because short times are dropped before they are printed. Saving is a separate thin step
 * that passes the finished text to WriteWriterOutput.
 */
#include "writers/IdentifinderSpcWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "app/DateText.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/ChartStores.h"
#include "stores/ReadResultStores.h"
#include "writers/WriterOutput.h"

namespace {

constexpr int kValuesPerLine = 8;

// Degrees, minutes and seconds of one angle, with its hemisphere letter.
std::string AngleText(double angle, char positive, char negative) {
  // The sign goes into the letter alone, so the parts are worked out from the magnitude. For
  // -33.8568 as a latitude: 33 degrees, 0.8568 * 60 = 51.408 gives 51 minutes, 0.408 * 60 = 24.48
  // gives 24 seconds, and the letter is 'S'.
  const double magnitude = std::fabs(angle);
  const long degrees = static_cast<long>(magnitude);
  const double minutesFull = (magnitude - static_cast<double>(degrees)) * 60.0;
  const long minutes = static_cast<long>(minutesFull);
  const long seconds = static_cast<long>((minutesFull - static_cast<double>(minutes)) * 60.0 + 0.499);
  return platform::FormatPrintf("%ld?%ld\"%ld'%c", degrees, minutes, seconds, angle < 0 ? negative : positive);
}

long WholeNumber(std::string_view text) { return platform::Atol(text); }

constexpr double kInt32Low = -2147483648.0;
constexpr double kInt32High = 2147483647.0;
// Longer than any measurement; keeps the stop time's arithmetic within range.
constexpr double kLongestSeconds = 1e9;

}  // namespace

// Whole counts are written as integers. Others lose decimals as they grow: 12.3456 gives "12.346",
// 123.456 gives "123.46" and 1234.56 gives "1234.6".
std::string SpcCountText(double value) {
  if (std::string whole; AppendWholeCount(whole, value)) return whole;
  const char* format = value > 999.999 ? "%.1f" : value > 99.999 ? "%.2f" : "%.3f";
  return platform::Trimmed(platform::FormatPrintf(format, value));
}

// Works in seconds since the start day's midnight and splits off whole days. 23:59:30 plus 45 s is
// 86415 s, which is one day and 00:00:15. A negative duration counts as 0.
SpcClock SpcStopClock(const SpcClock& start, long seconds) {
  SpcClock stop = start;
  long total = start.hour * 3600 + start.minute * 60 + start.second + std::max(seconds, 0L);
  const long days = total / 86400;
  total %= 86400;
  stop.hour = total / 3600;
  stop.minute = total / 60 % 60;
  stop.second = total % 60;
  using namespace std::chrono;
  const year_month_day date{year{start.year}, month{static_cast<unsigned>(start.month)},
                            day{static_cast<unsigned>(start.day)}};
  // A date that cannot be read stays as it is; only a real date moves on.
  if (days > 0 && date.ok()) {
    // Going through sys_days lets the calendar carry month ends, leap days and the year: 31
    // December plus one day is 1 January of the next year.
    const year_month_day later{sys_days{date} + std::chrono::days{days}};
    stop.year = static_cast<int>(later.year());
    stop.month = static_cast<int>(static_cast<unsigned>(later.month()));
    stop.day = static_cast<int>(static_cast<unsigned>(later.day()));
  }
  return stop;
}

std::string BuildIdentifinderSpcText(std::string_view spectrumName) {
  // Counts start at element 1, so the last usable channel number is one below the array's size.
  const int channels = std::clamp(g_ReadChannelCount, 0, kReadCountsElements - 1);
  double sum = 0.0;
  for (int c = 1; c <= channels; ++c) sum += g_ReadCounts[c];

  DateParts parts;
  SplitDateString(g_ReadStartDate, parts);
  SpcClock start;
  // Two-digit years turn after 90 here: 90 becomes 2090 and 91 becomes 1991. SpeDateText in the
  // SPE writer turns at 80, so the two must not be interchanged.
  start.year = parts.year < 100 ? parts.year + (parts.year <= 90 ? 2000 : 1900) : parts.year;
  start.month = parts.month;
  start.day = parts.day;
  // A month above 12 shows that the day came first, so month 25 and day 3 become 25 March. Where
  // both numbers are 12 or less the order is taken as it stands.
  if (start.month > 12) std::swap(start.month, start.day);

  std::string time = platform::Trimmed(g_ReadStartTime);
  // A 12-hour clock ("09:51:06 PM", as the start a file's date gives) is written in 24 hours.
  std::string half;
  // Splits at the first blank: "09:51:06 PM" leaves "09:51:06" in `time` and "PM" in `half`, which
  // the hour correction below turns into 21.
  if (const int blank = platform::Find(time, ' '); blank >= 0) {
    half = platform::ToUpper(platform::Trimmed(time.substr(static_cast<size_t>(blank)))).substr(0, 2);
    time.resize(static_cast<size_t>(blank));
  }
  // Fractions of a second are cut off, but just for a text with a colon: "09:51:06.5" becomes
  // "09:51:06".
  if (platform::Find(time, ':') > 0) {
    if (const int dot = platform::Find(time, '.'); dot >= 0) time.resize(static_cast<size_t>(dot));
  }
  // Found after the cut: a '.' before the ':' leaves no clock to read.
  const int colon = platform::Find(time, ':');
  if (colon > 0) {
    const int second = platform::Find(time, ':', colon + 1);
    start.hour = WholeNumber(time.substr(0, static_cast<size_t>(colon)));
    // The text passed on still holds the seconds ("51:06"), so this relies on the conversion
    // stopping at the second colon.
    start.minute = WholeNumber(time.substr(static_cast<size_t>(colon) + 1));
    if (second >= 0) start.second = WholeNumber(time.substr(static_cast<size_t>(second) + 1, 2));
    // Noon and midnight are the special cases: 12 PM stays 12 and 12 AM becomes 0.
    if (half == "PM" && start.hour < 12) start.hour += 12;
    if (half == "AM" && start.hour == 12) start.hour = 0;
  }
  const SpcClock stop = SpcStopClock(start, WholeNumberWithin(g_ReadRealTime, 0.0, kLongestSeconds));
  auto dateText = [](const SpcClock& c) {
    return platform::FormatPrintf("%02ld.%02ld.%4ld", static_cast<long>(c.day), static_cast<long>(c.month),
                                  static_cast<long>(c.year));
  };
  auto clockLine = [&](const char* key, const SpcClock& c) {
    return platform::FormatPrintf("%-22s: %s %02ld:%02ld:%02ld", key, dateText(c).c_str(), c.hour, c.minute, c.second);
  };

  // Has to precede the Realtime, Livetime and Deadtime lines, so that all three are printed from
  // the same adjusted times.
  DropShortReadTimes();

  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  auto keyed = [&line](const char* key, const std::string& value) {
    line(platform::FormatPrintf("%-22s: ", key) + value);
  };
  keyed("SpectrumName", std::string(spectrumName));
  keyed("XUnit", "keV");
  keyed("YUnit", "");
  keyed("Length", platform::FormatPrintf("%ld", static_cast<long>(channels)));
  keyed("SubSpcNum", "1");
  keyed("StartSubSpc", "0");
  keyed("StopSubSpc", "0");
  keyed("Comment", "");
  keyed("Realtime", platform::FormatPrintf("%.3f", g_ReadRealTime));
  keyed("Livetime", platform::FormatPrintf("%.3f", g_ReadLiveTime));
  keyed("Deadtime", platform::FormatPrintf("%.3f", g_ReadRealTime - g_ReadLiveTime));
  // The sum over all channels, held within 32-bit limits because a long spectrum of large counts
  // can exceed them.
  keyed("FastChannel", platform::FormatPrintf("%ld", WholeNumberWithin(sum, kInt32Low, kInt32High)));
  line(clockLine("Starttime", start));
  line(clockLine("Stoptime", stop));
  // Read-result coefficients are kept highest power first: x^3 is element 1, the offset element 4.
  std::string calibration;
  // Letters follow the elements: a is element 1 (x^3) and d is element 4 (the offset). Element 0,
  // the x^4 term, has no letter and is not written.
  for (int k = 1; k <= 4; ++k) {
    calibration += platform::FormatPrintf("%s%c=", k == 1 ? "" : " ", static_cast<char>('a' + k - 1));
    calibration += platform::FormatExponent(g_ReadCalibCoeffs[k], 9, true);
  }
  keyed("CalibCoeff", calibration);
  keyed("FWHMCCoeff", "a=0.000000000E+000 b=0.000000000E+000 c=0.000000000E+000 d=0.000000000E+000");
  // A negative count means no neutron reading; zero is a reading and is written.
  if (g_ReadNeutronCounts >= 0.0) {
    keyed("NeutronCounts", platform::FormatPrintf("%ld", WholeNumberWithin(g_ReadNeutronCounts, 0.0, kInt32High)));
  }
  const double latitude = g_TimeSeries.Gps(kGpsLatitude, g_CurrentRecord);
  const double longitude = g_TimeSeries.Gps(kGpsLongitude, g_CurrentRecord);
  // Only a position on the globe is written as valid; a file's nonsense is left out.
  if (latitude != 0.0 && longitude != 0.0 && std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0) {
    keyed("GPS", AngleText(latitude, 'N', 'S') + " / " + AngleText(longitude, 'E', 'W'));
    keyed("GPSValid", "Yes");
  }
  std::string values;
  for (int c = 1; c <= channels; ++c) {
    values += SpcCountText(g_ReadCounts[c]);
    // A full row of eight ends without a comma, while a shorter last row ends with one. Ten
    // channels give a row of eight values with seven commas, then "v9,v10,".
    if (c % kValuesPerLine == 0 || c == channels) {
      if (c % kValuesPerLine != 0) values += ',';
      line(values);
      values.clear();
    } else {
      values += ',';
    }
  }
  return out;
}

// Success is 1 and failure 0, unlike WriteIaeaSpeFile, where success is 0.
int WriteIdentifinderSpcFile(std::string path, std::string spectrumName) {
  return WriteWriterOutput(path, BuildIdentifinderSpcText(spectrumName), WriteKind::kReplace, false) ? 1 : 0;
}
