#include "writers/N42Writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "calibration/EnergyConversion.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"
#include "writers/WriterOutput.h"

namespace {

constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

class Lines {
 public:
  void operator()(const std::string& text) {
    out_ += text;
    out_ += "\r\n";
  }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

void DetectorLines(Lines& line, const char* id, const char* category) {
  line(platform::FormatPrintf("    <RadDetectorInformation id=\"%s\">", id));
  line(platform::FormatPrintf("        <RadDetectorCategoryCode>%s</RadDetectorCategoryCode>", category));
  line("        <RadDetectorKindCode>unknown</RadDetectorKindCode>");
  line("        <RadDetectorLengthValue>0.000000</RadDetectorLengthValue>");
  line("        <RadDetectorDiameterValue>0.000000</RadDetectorDiameterValue>");
  line("    </RadDetectorInformation>");
}

// A text as XML element content: its markup characters as entities, its tabs and line breaks as
// character references (a reader would fold them as written into blanks), other control
// characters as blanks.
std::string XmlText(std::string_view text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch; break;
    }
  }
  return out;
}

// The maker and model are required elements, "unknown" where the spectrum does not say; the
// serial numbers are optional and left out, as a number of 0000 would be one the source never had.
std::string BeginText() {
  Lines line;
  if (g_N42AppendInPlace == 0) line("<?xml version=\"1.0\"?>");
  line("<RadInstrumentData xmlns=\"http://physics.nist.gov/N42/2011/N42\">");
  line("    <RadInstrumentInformation>");
  line("        <Remark>Vantorel Output</Remark>");
  line("        <RadInstrumentManufacturerName>unknown</RadInstrumentManufacturerName>");
  line("        <RadInstrumentModelName>unknown</RadInstrumentModelName>");
  line("        <RadInstrumentVersion>unknown</RadInstrumentVersion>");
  line(g_QuietLoad > 0 ? "        <RadInstrumentClassCode>Spectroscopic Portal Monitor</RadInstrumentClassCode>"
                       : "        <RadInstrumentClassCode>Radionuclide Identifier</RadInstrumentClassCode>");
  line("    </RadInstrumentInformation>");
  DetectorLines(line, "DetectorG1", "Gamma");
  DetectorLines(line, "DetectorN1", "Neutron");
  return line.Text();
}

// Values "%.3f " one after another, or in the digits that keep a value "%.3f" would move.  The
// read result holds the real pairs only (the calibration's two end entries never reach it), so
// every one of them is written.
std::string PairValues(const double* values, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += KeptValueText("%.3f", values[k]) + " ";
  return text;
}

void CalibrationLines(Lines& line, int channels) {
  line(platform::FormatPrintf("    <EnergyCalibration id=\"ECal_%ld\">", static_cast<long>(g_N42NewCalibrationId)));
  if (g_ReadChannelEnergyCount <= 0) {
    // The read result keeps the highest power first; the element lists the offset first.
    std::string terms;
    for (int k = 4; k >= 0; --k) terms += KeptTermText(g_ReadCalibCoeffs[k], 5, TermForm::kExponent) + (k > 0 ? " " : "");
    line("        <CoefficientValues>" + terms + "</CoefficientValues>");
  } else {
    const bool ownTable = g_ReadBoundaryEnergies == 1 && g_ReadCalibCoeffs[3] == 1.0 && g_ReadCalibCoeffs[4] == 0.0;
    std::string edges;
    for (int i = 0; i <= channels; ++i) {
      const double energy = ownTable && i < kReadChannelEnergyElements ? g_ReadChannelEnergies[i] : ChannelToEnergy(i - 0.5);
      edges += KeptValueText("%.3f", energy) + " ";
    }
    line("        <EnergyBoundaryValues>" + edges + "</EnergyBoundaryValues>");
  }
  if (g_ReadDeviationPairsOn > 0) {
    const int pairs = std::clamp(g_ReadDeviationPairCount, 0, kReadDeviationPairCapacity);
    line("        <EnergyValues>" + PairValues(g_ReadDeviationEnergies, pairs) + "</EnergyValues>");
    line("        <EnergyDeviationValues>" + PairValues(g_ReadDeviations, pairs) + "</EnergyDeviationValues>");
  }
  line("    </EnergyCalibration>");
}

// What a measurement's spectrum refers to: its own new calibration, or, appending into an existing
// file, that file's calibration entry by its id.
std::string CalibrationReference() {
  const int ref = g_N42CalibrationRef;
  if (g_N42NewCalibrationId == 0 && g_N42AppendInPlace == 1 && ref >= 0 && ref < g_N42FileCalibrationCount) {
    // The id is the attribute's text as the file holds it, entities included; only a double
    // quote, possible in a single-quoted attribute, would end ours early.
    std::string id;
    for (char ch : g_N42FileCalibrations[ref].id) id += ch == '"' ? std::string("&quot;") : std::string(1, ch);
    return id;
  }
  return platform::FormatPrintf("ECal_%ld", static_cast<long>(ref));
}

std::string MeasurementText(int n) {
  Lines line;
  const int channels = std::clamp(g_ReadChannelCount, 0, kReadCountsElements - 1);
  const char* kind = g_QuietLoad > 0 ? "Sample" : "Saved";
  const long number = n;
  if (g_N42NewCalibrationId > 0) CalibrationLines(line, channels);
  line(platform::FormatPrintf("    <RadMeasurement id=\"%s%ld\">", kind, number));
  // The template has no element of its own for the description; the measurement's remark keeps it.
  if (HasDescription(g_ReadRemark)) line("        <Remark>" + XmlText(platform::Trimmed(g_ReadRemark)) + "</Remark>");
  line("        <MeasurementClassCode>Foreground</MeasurementClassCode>");
  g_ReadStartDate = N42DateText(g_ReadStartDate);
  const std::string start = N42StartDateTime(g_ReadStartDate, g_ReadStartTime);
  if (!start.empty()) line("        <StartDateTime>" + start + "</StartDateTime>");
  DropShortReadTimes();
  line(platform::FormatPrintf("        <RealTimeDuration>PT%.3fS</RealTimeDuration>", g_ReadRealTime));
  line(platform::FormatPrintf("        <Spectrum id=\"%s%ldG1\" radDetectorInformationReference=\"DetectorG1\"", kind,
                              number) +
       " energyCalibrationReference=\"" + CalibrationReference() + "\">");
  line(platform::FormatPrintf("            <LiveTimeDuration>PT%.3fS</LiveTimeDuration>", g_ReadLiveTime));
  // The readers of counted zeroes take any value of 0 or below as a run of zeroes, so a spectrum
  // with a channel below 0 (a background-subtracted one) is written one value per channel.
  const double* counts = g_ReadCounts + 1;
  if (std::any_of(counts, counts + channels, [](double v) { return v < 0.0; })) {
    line("            <ChannelData>" + N42PlainValues(counts, channels) + "</ChannelData>");
  } else {
    line("            <ChannelData compressionCode=\"CountedZeroes\">" + N42CountedZeroes(counts, channels) +
         "</ChannelData>");
  }
  line("        </Spectrum>");
  if (g_ReadNeutronCounts >= 0.0) {
    line(platform::FormatPrintf(
        "        <GrossCounts id=\"%s%ldN1\" radDetectorInformationReference=\"DetectorN1\">", kind, number));
    line(platform::FormatPrintf("            <LiveTimeDuration>PT%.3fS</LiveTimeDuration>", g_ReadNeutronTime));
    line("            <CountData>" + KeptValueText("%.6f", g_ReadNeutronCounts) + "</CountData>");
    line("        </GrossCounts>");
  }
  if (g_ReadGpsLatitude != 0.0) {
    line("        <RadDetectorState>");
    line("            <StateVector>");
    line("                <GeographicPoint>");
    line(platform::FormatPrintf("                    <Latitude>%.6f</Latitude>", g_ReadGpsLatitude));
    line(platform::FormatPrintf("                    <Longitude>%.6f</Longitude>", g_ReadGpsLongitude));
    if (g_ReadGpsElevation != 0.0) {
      line(platform::FormatPrintf("                    <Elevation>%.2f</Elevation>", g_ReadGpsElevation));
    }
    line("                </GeographicPoint>");
    line("            </StateVector>");
    line("        </RadDetectorState>");
  }
  if (g_QuietLoad > 0) line("        <OccupancyIndicator>false</OccupancyIndicator>");
  line("    </RadMeasurement>");
  return line.Text();
}

// One channel value and its blank: a whole number as such, any other in the form its size asks for.
void AppendChannelValue(std::string& text, double v) {
  if (AppendWholeCount(text, v)) {
    text += ' ';
  } else {
    text += KeptValueText(v >= 0.1 ? "%.4f" : v >= 0.0001 ? "%.6f" : "%.2E", v) + " ";
  }
}

long FieldNumber(std::string_view field) { return platform::Atol(field); }

long MonthNumber(std::string_view text) {
  const long number = FieldNumber(text);
  if (number != 0) return number;
  const std::string letters = platform::ToUpper(platform::Trimmed(text)).substr(0, 3);
  for (int m = 0; m < 12; ++m) {
    if (letters == kMonthNames[m]) return m + 1;
  }
  return 0;
}

// Reads digits at `at` (at least `least`, at most `most` of them) into `value`.
bool Digits(std::string_view text, size_t& at, size_t least, size_t most, int& value) {
  size_t n = 0;
  value = 0;
  while (at < text.size() && n < most && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++n;
  }
  return n >= least;
}

bool Take(std::string_view text, size_t& at, char ch) {
  if (at >= text.size() || text[at] != ch) return false;
  ++at;
  return true;
}

void SkipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

struct Day {
  int year = 0, month = 0, day = 0;
};

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A year-month-day text of a real day; nothing for anything else.
std::optional<Day> RealDay(std::string_view text) {
  size_t at = 0;
  Day d;
  if (!Digits(text, at, 1, 4, d.year) || !Take(text, at, '-') || !Digits(text, at, 1, 2, d.month) ||
      !Take(text, at, '-') || !Digits(text, at, 1, 2, d.day) || at != text.size()) {
    return std::nullopt;
  }
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) return std::nullopt;
  return d;
}

Day NextDay(Day d) {
  if (++d.day <= DaysIn(d.year, d.month)) return d;
  d.day = 1;
  if (++d.month <= 12) return d;
  d.month = 1;
  ++d.year;
  return d;
}

// xs:date's "YYYY-MM-DD".
std::string XsDate(const Day& d) { return platform::FormatPrintf("%04d-%02d-%02d", d.year, d.month, d.day); }

// A zone as xs:dateTime writes it ("Z", "+hh:mm") from "Z", "+hh:mm" or "+hhmm"; nothing from any
// other text, a cut one ("+05:", "+05") included: a zone is written whole or not at all.
std::optional<std::string> WholeZone(std::string_view text) {
  if (text == "Z" || text == "z") return std::string("Z");
  size_t at = 0;
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const char sign = text[at++];
  int hours = 0, minutes = 0;
  if (!Digits(text, at, 2, 2, hours)) return std::nullopt;
  Take(text, at, ':');
  if (!Digits(text, at, 2, 2, minutes) || at != text.size() || hours > 14 || minutes > 59) return std::nullopt;
  return platform::FormatPrintf("%c%02d:%02d", sign, hours, minutes);
}

// The zone the reader kept whole for this start, when the start is still the one it read: the same
// day, and a time text that is the one it handed over or the record's cut of it.  Nothing when the
// start came from elsewhere; an empty text when the read start had no zone.
std::optional<std::string> ReadZoneOf(std::string_view date, std::string_view time) {
  const ReadStartZone& read = g_ReadStartZone;
  const std::string shown = platform::Trimmed(time);
  const std::string kept = platform::Trimmed(read.time);
  if (shown.empty() || kept.compare(0, shown.size(), shown) != 0) return std::nullopt;
  const std::optional<Day> day = RealDay(N42DateText(date));
  const std::optional<Day> readDay = RealDay(N42DateText(read.date));
  if (!day || !readDay || XsDate(*day) != XsDate(*readDay)) return std::nullopt;
  return read.zone;
}

struct Clock {
  std::string text;       // "hh:mm:ss[.fraction][zone]"
  bool nextDay = false;   // "24:00:00" was written as 00:00:00 of the day after
};

// A clock text as the program and the readers keep it ("10:11:12", "03:16:38 AM",
// "12:50:00.0 Z", "10:15:30-0400") as xs:time's 24-hour "hh:mm:ss[.fraction]" and its zone ("Z"
// or "+hh:mm") right after it.  `zone`, when given, is the zone the reader kept whole and stands in
// for what the text holds; otherwise the text's own zone is written when it is whole.  Text after
// the clock that is neither AM/PM nor a zone is left out; nothing for a text that does not start
// with a clock.  The end of a day, 24:00:00, is the start of the next one.
std::optional<Clock> XsTime(std::string_view raw, const std::optional<std::string>& zone) {
  const std::string trimmed = platform::Trimmed(raw);
  const std::string_view text = trimmed;
  size_t at = 0;
  int hour = 0, minute = 0, second = 0;
  if (!Digits(text, at, 1, 2, hour) || !Take(text, at, ':') || !Digits(text, at, 2, 2, minute)) return std::nullopt;
  if (Take(text, at, ':') && !Digits(text, at, 2, 2, second)) return std::nullopt;
  std::string fraction;
  if (at + 1 < text.size() && text[at] == '.' && text[at + 1] >= '0' && text[at + 1] <= '9') {
    fraction = ".";
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) fraction += text[at];
  }
  SkipBlanks(text, at);
  const std::string rest = platform::ToUpper(std::string(text.substr(at)));
  if (rest.rfind("AM", 0) == 0 || rest.rfind("PM", 0) == 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (rest[0] == 'P' ? 12 : 0);
    at += 2;
    SkipBlanks(text, at);
  }
  Clock clock;
  if (hour == 24 && minute == 0 && second == 0 && fraction.find_first_not_of(".0") == std::string::npos) {
    hour = 0;
    clock.nextDay = true;
  }
  if (hour == 23 && minute == 59 && second == 60) {
    hour = minute = second = 0;
    clock.nextDay = true;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::string written;
  if (zone) {
    written = WholeZone(*zone).value_or("");
  } else {
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    written = WholeZone(text.substr(at, end - at)).value_or("");
  }
  clock.text = platform::FormatPrintf("%02d:%02d:%02d", hour, minute, second) + fraction + written;
  return clock;
}

}  // namespace

bool HasDescription(std::string_view remark) {
  const std::string text = platform::Trimmed(remark);
  return !text.empty() && !platform::StartsWith(text, "No Description") && !platform::StartsWith(text, "None") &&
         !platform::StartsWith(text, "NONE");
}

std::string N42CountedZeroes(const double* counts, int channels) {
  std::string text;
  text.reserve(static_cast<size_t>(std::max(channels, 0)) * 5);
  long zeros = 0;
  auto putZeros = [&] {
    if (zeros == 0) return;
    text += "0 ";
    AppendWholeCount(text, static_cast<double>(zeros));
    text += ' ';
    zeros = 0;
  };
  for (int c = 0; c < channels; ++c) {
    const double v = counts[c];
    if (v == 0.0) {
      ++zeros;
      continue;
    }
    putZeros();
    AppendChannelValue(text, v);
  }
  putZeros();
  return text;
}

std::string N42PlainValues(const double* counts, int channels) {
  std::string text;
  text.reserve(static_cast<size_t>(std::max(channels, 0)) * 5);
  for (int c = 0; c < channels; ++c) {
    // A value below 0 keeps the digits its size would have above 0: -12.37 stays -12.3700.
    const double v = counts[c];
    if (v < 0.0) text += '-';
    AppendChannelValue(text, v < 0.0 ? -v : v);
  }
  return text;
}

std::string N42DateText(std::string_view date) {
  const std::string text(date);
  char separator = 0;
  for (char candidate : {'-', '/', '.'}) {
    if (platform::Find(text, candidate) > 0) {
      separator = candidate;
      break;
    }
  }
  if (separator == 0) return text;
  const int first = platform::Find(text, separator);
  const int second = platform::Find(text, separator, first + 1);
  if (second < 0 || second - first > 6) return text;
  const std::string_view a = std::string_view(text).substr(0, static_cast<size_t>(first));
  const std::string_view b = std::string_view(text).substr(static_cast<size_t>(first) + 1, static_cast<size_t>(second - first - 1));
  const std::string_view c = std::string_view(text).substr(static_cast<size_t>(second) + 1);
  long year = 0, day = 0;
  std::string_view monthText;
  if (FieldNumber(a) > 31) {
    year = FieldNumber(a);
    monthText = b;
    day = FieldNumber(c);
  } else {
    year = FieldNumber(c);
    if (year < 200) year += 2000;
    if (FieldNumber(a) != 0 && FieldNumber(b) <= 12) {
      monthText = b;
      day = FieldNumber(a);
    } else {
      monthText = a;
      day = FieldNumber(b);
    }
  }
  return platform::FormatPrintf("%ld-%02ld-%02ld", year, MonthNumber(monthText), day);
}

int BoundariesFallAt(const float* boundaries, int count) {
  for (int k = 1; k < count; ++k) {
    if (!(boundaries[k] >= boundaries[k - 1])) return k - 1;
  }
  return -1;
}

std::string TableFallsNotKept(int channel) {
  return platform::FormatPrintf("the energy table, whose boundaries fall at channel %d (its readers show the polynomial "
                                "instead)",
                                channel);
}

bool StartAtLeapSecond(std::string_view time) {
  const std::string text = platform::Trimmed(time);
  return text.rfind("23:59:60", 0) == 0 && (text.size() == 8 || !(text[8] >= '0' && text[8] <= '9'));
}

std::string N42StartDateTime(std::string_view date, std::string_view time) {
  const std::optional<Day> day = RealDay(N42DateText(date));
  if (!day) return std::string();
  const std::optional<Clock> clock = XsTime(time, ReadZoneOf(date, time));
  if (!clock) return XsDate(*day) + "T00:00:00";
  return XsDate(clock->nextDay ? NextDay(*day) : *day) + "T" + clock->text;
}

int WriteN42v2012File(WriterRequest request) {
  std::string text;
  WriteKind kind = WriteKind::kAppend;
  switch (request.mode) {
    case 0:
      text = BeginText();
      if (g_N42AppendInPlace == 0) kind = WriteKind::kReplace;
      break;
    case 1:
      text = MeasurementText(request.index);
      // In place of the file's closing tag: the file up to the tag, then the measurement, put in
      // the old file's place in one step.  Without a tag found there is nothing to write over, and
      // the measurement is added at the end.
      if (g_N42AppendInPlace == 1 && g_N42CloseTagPosition > 0) {
        return WriteWriterOutputAt(request, g_N42CloseTagPosition, text, true) ? 0 : -1;
      }
      break;
    case 2:
      text = "</RadInstrumentData>\r\n";
      break;
    case 4: {
      platform::File file;
      return OpenWriterInput(request, file) ? ProbeN42v2012File(file) : -1;
    }
    default:
      return 0;
  }
  return WriteWriterOutput(request, text, kind, true) ? 0 : -1;
}

void SetReadPositionOfSample(int sample) {
  g_ReadGpsLatitude = g_TimeSeries.Gps(kGpsLatitude, sample);
  g_ReadGpsLongitude = g_TimeSeries.Gps(kGpsLongitude, sample);
  g_ReadGpsElevation = g_TimeSeries.Gps(kGpsElevation, sample);
}
