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
  line("            <RadDetectorCharacteristic>");
  line("                <CharacteristicName>DetSerialNumber</CharacteristicName>");
  line("                <CharacteristicValue>0000</CharacteristicValue>");
  line("                <CharacteristicValueUnits>unitless</CharacteristicValueUnits>");
  line("            </RadDetectorCharacteristic>");
  line("    </RadDetectorInformation>");
}

std::string BeginText() {
  Lines line;
  if (g_N42AppendInPlace == 0) line("<?xml version=\"1.0\"?>");
  line("<RadInstrumentData xmlns=\"http://physics.nist.gov/N42/2011/N42\">");
  line("    <RadInstrumentInformation>");
  line("        <Remark>Vantorel Output</Remark>");
  line("        <RadInstrumentManufacturerName>unknown</RadInstrumentManufacturerName>");
  line("        <RadInstrumentModelName>unknown</RadInstrumentModelName>");
  line("        <RadInstrumentIdentifier>SerialNumber: 0000</RadInstrumentIdentifier>");
  line("        <RadInstrumentVersion>unknown</RadInstrumentVersion>");
  line(g_QuietLoad > 0 ? "        <RadInstrumentClassCode>Spectroscopic Portal Monitor</RadInstrumentClassCode>"
                       : "        <RadInstrumentClassCode>Radionuclide Identifier</RadInstrumentClassCode>");
  line("    </RadInstrumentInformation>");
  DetectorLines(line, "DetectorG1", "Gamma");
  DetectorLines(line, "DetectorN1", "Neutron");
  return line.Text();
}

// Values "%.3f " one after another.  The read result holds the real pairs only (the calibration's
// two end entries never reach it), so every one of them is written.
std::string PairValues(const double* values, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += platform::FormatPrintf("%.3f ", values[k]);
  return text;
}

void CalibrationLines(Lines& line, int channels) {
  line(platform::FormatPrintf("    <EnergyCalibration id=\"ECal_%ld\">", static_cast<long>(g_N42NewCalibrationId)));
  if (g_ReadChannelEnergyCount <= 0) {
    // The read result keeps the highest power first; the element lists the offset first.
    std::string terms;
    for (int k = 4; k >= 0; --k) terms += platform::FormatPrintf(k > 0 ? "%.5e " : "%.5e", g_ReadCalibCoeffs[k]);
    line("        <CoefficientValues>" + terms + "</CoefficientValues>");
  } else {
    const bool ownTable = g_ReadBoundaryEnergies == 1 && g_ReadCalibCoeffs[3] == 1.0 && g_ReadCalibCoeffs[4] == 0.0;
    std::string edges;
    for (int i = 0; i <= channels; ++i) {
      const double energy = ownTable && i < kReadChannelEnergyElements ? g_ReadChannelEnergies[i] : ChannelToEnergy(i - 0.5);
      edges += platform::FormatPrintf("%.3f ", energy);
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
    line(platform::FormatPrintf("            <CountData>%.6f</CountData>", g_ReadNeutronCounts));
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
  } else if (v >= 0.1) {
    text += platform::FormatPrintf("%.4f ", v);
  } else if (v >= 0.0001) {
    text += platform::FormatPrintf("%.6f ", v);
  } else {
    text += platform::FormatPrintf("%.2E ", v);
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

// A year-month-day text of a real day as xs:date's "YYYY-MM-DD"; nothing for anything else.
std::optional<std::string> XsDate(std::string_view text) {
  size_t at = 0;
  int year = 0, month = 0, day = 0;
  if (!Digits(text, at, 1, 4, year) || !Take(text, at, '-') || !Digits(text, at, 1, 2, month) ||
      !Take(text, at, '-') || !Digits(text, at, 1, 2, day) || at != text.size()) {
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  return platform::FormatPrintf("%04d-%02d-%02d", year, month, day);
}

// A clock text as the program and the readers keep it ("10:11:12", "03:16:38 AM",
// "12:50:00.0 Z", "10:15:30-0400") as xs:time's 24-hour "hh:mm:ss[.fraction]" and its zone ("Z"
// or "+hh:mm") right after it.  Text after the clock that is neither AM/PM nor a zone is left out;
// nothing for a text that does not start with a clock.
std::optional<std::string> XsTime(std::string_view raw) {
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
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::string zone;
  if (Take(text, at, 'Z') || Take(text, at, 'z')) {
    zone = "Z";
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const char sign = text[at++];
    int zoneHours = 0, zoneMinutes = 0;
    if (Digits(text, at, 2, 2, zoneHours)) {
      Take(text, at, ':');
      if (!Digits(text, at, 2, 2, zoneMinutes)) zoneMinutes = 0;
      if (zoneHours <= 14 && zoneMinutes <= 59) zone = platform::FormatPrintf("%c%02d:%02d", sign, zoneHours, zoneMinutes);
    }
  }
  return platform::FormatPrintf("%02d:%02d:%02d", hour, minute, second) + fraction + zone;
}

}  // namespace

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
  for (int c = 0; c < channels; ++c) AppendChannelValue(text, counts[c]);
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

std::string N42StartDateTime(std::string_view date, std::string_view time) {
  const std::optional<std::string> day = XsDate(N42DateText(date));
  if (!day) return std::string();
  return *day + "T" + XsTime(time).value_or("00:00:00");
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
