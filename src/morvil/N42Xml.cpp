#include "morvil/N42Xml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/Calibration.h"
#include "morvil/CountStore.h"
#include "morvil/FreeFormatText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

constexpr int kMostCoefficients = 6;
constexpr int kValuesPerLine = 12;
constexpr const char* kTagCharacters = "BCKNTckt";
constexpr const char* kNoSpectra = "No spectral data was found in this file!";
constexpr const char* kOneChannel = "This spectrum has only one channel because it represents neutron counts";
constexpr const char* kSummedSpectraForm =
    "Form=\"These numbers represent the energy scale that relates to the summed spectra and background spectra.\"";
constexpr const char* kReversedCubicForm = "Form=\"E = (Term0*Ch)^3 + (Term1*Ch)^2 + (Term2*Ch) + Term3\"";

// ---- element text: the four characters that cannot stand as themselves in XML text

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string XmlUnescape(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  static constexpr std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '&') {
      for (const auto& [entity, c] : kEntities) {
        const std::string_view e(entity);
        if (text.compare(at, e.size(), e) == 0) {
          out += c;
          at += e.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

// ---- reading

// One record's span of the normalised text: [begin, end), end the start of its closing tag.
struct Span {
  size_t begin = 0;
  size_t end = 0;
};

// The text of the first `tag` in the span; `found` false when there is none.
bool ElementText(std::string_view text, const char* tag, size_t from, size_t end, std::string& value,
                 size_t* after = nullptr) {
  const StreamMatch m = FindXmlTag(text, tag, from, end);
  if (!m.found || m.after > end) return false;
  value = XmlUnescape(ReadElementText(text.substr(0, end), m.after));
  if (after) *after = m.after;
  return true;
}

// The whitespace-separated numbers of a text; tokens that do not convert are skipped.
std::vector<double> NumbersOf(std::string_view text) {
  std::vector<double> numbers;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n' || text[at] == '\t')) ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\r' && text[at] != '\n' && text[at] != '\t') ++at;
    double value = 0.0;
    if (at > start && TryCountOrTerm(text.substr(start, at - start), value)) numbers.push_back(value);
  }
  return numbers;
}

bool ReadDuration(std::string text, double& seconds) {
  for (char c : {'P', 'S', 'T'}) {
    const size_t at = text.find(c);
    if (at != std::string::npos) text.erase(at, 1);
  }
  return TryStrToFloat(text, seconds);
}

// Whether `id` is one of the blank-separated names of `list`.
bool ListHolds(const std::string& list, const std::string& id) {
  if (id.empty()) return false;
  for (size_t at = list.find(id); at != std::string::npos; at = list.find(id, at + 1)) {
    const size_t after = at + id.size();
    if ((at == 0 || list[at - 1] == ' ') && (after == list.size() || list[after] == ' ')) return true;
  }
  return false;
}

struct CalibrationFound {
  bool found = false;
  size_t body = 0;  // just after the calibration tag
  size_t end = 0;   // its closing tag, or the search limit
  std::string attributes;
};

CalibrationFound ChooseCalibration(std::string_view text, const Span& record, size_t& cursor,
                                   const std::string& calibrationIds) {
  CalibrationFound c;
  auto closeOf = [&](size_t body) {
    const StreamMatch close = FindBytes(text, "</Calibration>", body);
    return close.found ? close.at : text.size();
  };
  for (size_t from = cursor;;) {
    const StreamMatch m = FindXmlTag(text, "<Calibration", from, record.end);
    if (!m.found || m.after > record.end) break;
    cursor = from = m.after;
    if (m.attributes.find("Type=\"Energy\"") != std::string::npos) {
      c = {true, m.after, std::min(closeOf(m.after), record.end), m.attributes};
      return c;
    }
  }
  if (calibrationIds.empty()) return c;
  // Calibrations shared by several spectra follow the measurements that name them.
  const StreamMatch measurementEnd = FindBytes(text, "</Measurement>", cursor);
  if (!measurementEnd.found) return c;
  for (size_t from = measurementEnd.after;;) {
    const StreamMatch m = FindXmlTag(text, "<Calibration", from);
    if (!m.found) break;
    from = m.after;
    if (m.attributes.find("Type=\"Energy\"") != std::string::npos &&
        ListHolds(calibrationIds, GetXmlAttribute(m.attributes, "ID"))) {
      c = {true, m.after, closeOf(m.after), m.attributes};
      return c;
    }
  }
  return c;
}

void FinishSpline(TSpectrum& s, bool dropped) {
  if (dropped) AddWarning(s, "Only the first " + std::to_string(kMaxSplinePoints) + " calibration points were read.");
  s.PointCalibration = s.SplinePointCount >= 2;
  s.CalibrationValid = s.PointCalibration;
  if (s.PointCalibration) SetupSpline(g_SplineChannels, g_SplineEnergies, g_SplineSecondDerivatives, s.SplinePointCount);
}

enum class Model { None, Polynomial, FullRangeFraction, Points };

// The energy scale inside the chosen calibration.  A full range fraction is only noted: it needs
// the channel count.
Model ReadCalibration(TSpectrum& s, std::string_view text, const CalibrationFound& c) {
  std::string equation;
  const StreamMatch eq = FindXmlTag(text, "<Equation", c.body, c.end);
  if (eq.found && eq.after <= c.end) equation = eq.attributes;
  const std::string attributes = c.attributes + " " + equation;
  const bool unitsOk = attributes.find("EnergyUnits=\"keV\"") != std::string::npos ||
                       attributes.find("EnergyUnits=") == std::string::npos;
  std::vector<double> numbers;
  const StreamMatch coefficients = FindXmlTag(text, "<Coefficients", c.body, c.end);
  if (coefficients.found && coefficients.after <= c.end)
    numbers = NumbersOf(ReadElementText(text.substr(0, c.end), coefficients.after));

  const StreamMatch table = [&] {
    const StreamMatch a = FindXmlTag(text, "<Array2D", c.body, c.end);
    return a.found ? a : FindXmlTag(text, "<ArrayXY", c.body, c.end);
  }();
  if (table.found && table.after <= c.end) {
    s.SplinePointCount = 0;
    bool dropped = false;
    for (size_t from = table.after;;) {
      const StreamMatch p = FindXmlTag(text, "<PointXY", from, c.end);
      if (!p.found || p.after > c.end || dropped) break;
      from = p.after;
      const StreamMatch close = FindBytes(text, "</PointXY>", p.after, c.end);
      const size_t pointEnd = close.found ? close.at : c.end;
      std::string x, y;
      double channel = 0.0, energy = 0.0;
      if (ElementText(text, "<X", p.after, pointEnd, x) && ElementText(text, "<Y", p.after, pointEnd, y) &&
          TryStrToFloat(x, channel) && TryStrToFloat(y, energy))
        dropped = !PutSplinePoint(s, channel, energy);
    }
    FinishSpline(s, dropped);
    return Model::Points;
  }
  if (!unitsOk) return Model::None;
  if (equation.find("Model=\"Other\"") != std::string::npos && equation.find(kSummedSpectraForm) != std::string::npos) {
    s.SplinePointCount = 0;
    bool dropped = false;
    for (size_t k = 0; k < numbers.size() && !dropped; ++k) dropped = !PutSplinePoint(s, k + 1.0, numbers[k]);
    FinishSpline(s, dropped);
    return Model::Points;
  }
  const bool polynomial = equation.find("Model=\"Polynomial\"") != std::string::npos;
  const bool fullRange = equation.find("Model=\"FullRangeFraction\"") != std::string::npos;
  if (!polynomial && !fullRange) return Model::None;
  double* e = s.EnergyCoefficients;
  for (size_t k = 0; k < numbers.size() && k < kMostCoefficients; ++k) e[k] = numbers[k];
  if (fullRange) return Model::FullRangeFraction;
  if (equation.find(kReversedCubicForm) != std::string::npos) {
    std::reverse(e, e + 4);
    e[4] = e[5] = 0.0;
  }
  s.CalibrationValid = e[0] != 0.0 || e[1] != 1.0 || e[2] != 0.0 || e[3] != 0.0 || e[4] != 0.0 || e[5] != 0.0;
  return Model::Polynomial;
}

void ApplyFullRangeFraction(TSpectrum& s) {
  double* e = s.EnergyCoefficients;
  if (e[2] == 0.0 && e[3] == 0.0) {
    const double gain = (e[1] - e[0]) / (s.ChannelCount + 1.0);
    e[0] += gain / 2.0;
    e[1] = gain;
  } else {
    // The higher terms matter: dropping them puts the top of a NaI spectrum tens of keV off.
    const double a[4] = {e[0], e[1], e[2], e[3]};
    FullScaleToPolynomial(s, a);
  }
  e[4] = e[5] = 0.0;
  s.CalibrationValid = e[1] > 0.0 && std::isfinite(e[1]);
}

// The counts of `<ChannelData`; false when the file holds more channels than the record.
bool ReadChannelData(TSpectrum& s, std::string_view text, const StreamMatch& tag, size_t end) {
  const bool counted = tag.attributes.find("Compression=\"CountedZeroes\"") != std::string::npos;
  int64_t stored = 0;
  bool afterZero = false;
  size_t at = tag.after;
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '!'; };
  while (at < end && text[at] != '<') {
    while (at < end && separator(text[at])) ++at;
    const size_t start = at;
    while (at < end && !separator(text[at]) && text[at] != '<') ++at;
    if (at == start) continue;
    // A token that is not a count ends the record: skipped, it would move every later count down.
    const double value = RecordValue(text.substr(start, at - start));
    if (afterZero) {
      afterZero = false;
      if (!(value > 0.0)) continue;  // a run of none, a negative one or NaN adds nothing
      const int64_t run = RoundEven(std::min(value, static_cast<double>(kMaxChannels) + 1.0));
      if (stored + run > kMaxChannels) {
        RefuseChannelCount(s, stored + run);
        return false;
      }
      for (int64_t k = 0; k < run; ++k) s.Counts[++stored] = 0.0f;
      continue;
    }
    if (counted && value == 0.0) {
      afterZero = true;
      continue;
    }
    if (!PutCountOrRefuse(s, ++stored, value)) return false;
  }
  s.ChannelCount = static_cast<int32_t>(stored);
  return true;
}

void ReadLibraryElements(TSpectrum& s, std::string_view text, const Span& r) {
  std::string value;
  if (ElementText(text, "<Morvil:SourceList", r.begin, r.end, value)) {
    s.SampleDescription = value;
  } else {
    SplitTitle(s);
  }
  if (ElementText(text, "<Morvil:Error", r.begin, r.end, value)) {
    s.ErrorMessage = value;
    s.ErrorFlag = 1;
  }
  if (ElementText(text, "<Morvil:Warning", r.begin, r.end, value)) {
    s.WarningText = value;
    s.WarningPresent = 1;
  }
  if (ElementText(text, "<Morvil:Information", r.begin, r.end, value)) {
    s.InformationText = value;
    s.InformationPresent = 1;
  }
  s.PcfTagChar = ElementText(text, "<Morvil:TagChar", r.begin, r.end, value) && !value.empty() ? value[0] : 'N';
  s.OriginalFileType = ElementText(text, "<Morvil:OriginalFileType", r.begin, r.end, value) ? value : "None";
}

void ReadRecord(TSpectrum& s, std::string_view text, const Span& r, const std::string& attributes) {
  const int sam940 = s.Sam940Source;
  const std::string detector = s.DetectorDescription;
  ResetSpectrum(s);
  s.Sam940Source = sam940;
  s.DetectorDescription = detector;
  const std::string calibrationIds = GetXmlAttribute(attributes, "CalibrationIDs");

  std::string value;
  if (s.InputPath.find("SumSpectraAtSea") != std::string::npos &&
      ElementText(text, "<SourceType", r.begin, r.end, value)) {
    s.Title = value;
  } else if (ElementText(text, "<Remark", r.begin, r.end, value)) {
    s.Title = value;
  }
  size_t cursor = r.begin;
  if (ElementText(text, "<StartTime", cursor, r.end, value, &cursor)) s.DateTimeText = ParseIsoDateTime(value, s);
  double seconds = 0.0;
  if (ElementText(text, "<RealTime", r.begin, r.end, value) && ReadDuration(value, seconds)) {
    s.TrueTime = seconds;
    s.TrueTimeRead = 1;
  }
  if (ElementText(text, "<LiveTime", r.begin, r.end, value) && ReadDuration(value, seconds)) {
    s.LiveTime = seconds;
    s.LiveTimeRead = 1;
  }
  if (ElementText(text, "<SourceType", cursor, r.end, value, &cursor)) s.SourceType = value;

  const CalibrationFound calibration = ChooseCalibration(text, r, cursor, calibrationIds);
  const Model model = calibration.found ? ReadCalibration(s, text, calibration) : Model::None;

  const StreamMatch data = FindXmlTag(text, "<ChannelData", cursor, r.end);
  s.ChannelCount = 0;
  if (data.found && data.after <= r.end && !ReadChannelData(s, text, data, r.end)) return;
  if (model == Model::FullRangeFraction) ApplyFullRangeFraction(s);

  ReadLibraryElements(s, text, r);
  s.ParentFileType = s.Sam940Source ? "SAM940 N42 XML " + s.DetectorDescription : std::string("N42.42 XML");
  FinishSpectrumRead(s);
  s.ReadOk = 1;
  if (s.ChannelCount == 1) {
    s.InformationPresent = 1;
    s.InformationText = kOneChannel;
  }
}

// SAM940 files: the probe ("" when none is named), and the neutron count of the first neutron
// dose record that has one.
bool ReadSam940(std::string_view text, std::string& probe, double& neutrons) {
  std::string value;
  if (ElementText(text, "<ProbeType", 0, text.size(), value)) probe = "Probe: " + value;
  for (size_t from = 0;;) {
    const StreamMatch m = FindXmlTag(text, "<CountDoseData", from);
    if (!m.found) return false;
    from = m.after;
    if (m.attributes.find("neutron") == std::string::npos) continue;
    const StreamMatch close = FindBytes(text, "</CountDoseData>", m.after);
    const size_t end = close.found ? close.at : text.size();
    if (ElementText(text, "<Counts", m.after, end, value) && TryStrToFloat(value, neutrons)) return true;
  }
}

// ---- writing

constexpr const char* kRootEnd = "</N42InstrumentData>";

// The file a collection writes: its measurements go into the staged output as each is written, and
// the root's end is added when the collection ends.  A write that failed leaves it unsaved.
struct Collected {
  std::string path;
  std::unique_ptr<StagedSave> file;
  bool failed = false;
};

struct Collection {
  bool active = false;
  Collected file;
};
Collection g_Collection;

// Ends the file and puts it at its path; MorvilError when it cannot (or a write into it failed).
void SaveCollected(Collected& kept) {
  if (kept.path.empty()) return;
  std::unique_ptr<StagedSave> file = std::move(kept.file);
  if (kept.failed || !file) throw MorvilError("Could not save to file " + kept.path);
  file->Append(std::string(kRootEnd) + "\r\n");
  file->Commit();
}

std::string HeaderTemplate() {
  const std::string ns = kN42Namespace;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData xmlns=\"" + ns + "\"\r\nxmlns:xsi=\"" +
         kXmlSchemaInstanceNamespace + "\"\r\nxmlns:Morvil=\"Morvil\"\r\nxsi:schemaLocation=\"" + ns + "\r\n" + ns +
         ".xsd\">\r\n";
}

// The header the user may have edited in the work folder; written there when missing.
std::string LoadHeaderTemplate() {
  if (g_WorkFolder.empty()) return HeaderTemplate();
  const std::string path = g_WorkFolder + kN42HeaderFileName;
  std::string bytes;
  if (!FileExists(path)) {
    try {
      SaveFileReplacing(path, HeaderTemplate(), std::string());
    } catch (const MorvilError&) {
      return HeaderTemplate();
    }
  }
  return ReadWholeFile(path, bytes) && !bytes.empty() ? bytes : HeaderTemplate();
}

// The measurements of an existing output, as they stand between its root tags (read from the
// file the save that follows replaces).
std::string CarriedMeasurements(const std::string& path) {
  std::string bytes;
  if (!ReadExistingOutput(path, bytes)) return {};
  // A 2011 document has another root and other elements: records of this layout added to it would
  // make it neither, and replacing it would lose every record it holds.
  if (bytes.find("RadInstrumentData") != std::string::npos || bytes.find("/N42/2011/") != std::string::npos)
    throw SaveRefused("it is an N42 2011 file, to which N42 2006 records cannot be added; it was left as it was");
  const StreamMatch open = FindXmlTag(bytes, "<N42InstrumentData", 0);
  if (!open.found) return {};
  const StreamMatch close = FindBytes(bytes, "</N42InstrumentData>", open.after);
  if (!close.found) return {};
  size_t begin = open.after;
  if (begin < close.at && bytes[begin] == '\r') ++begin;
  if (begin < close.at && bytes[begin] == '\n') ++begin;
  size_t end = close.at;
  while (end > begin && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n')) --end;
  if (FindBytes(std::string_view(bytes).substr(0, end), "<Measurement", begin).found == false) return {};
  return bytes.substr(begin, end - begin) + "\r\n";
}

// The file as the reader searches it (comments out, line ends, tabs and blanks after tags made
// plain), where each record starts and ends, and the SAM940 look once it was made.  A job reading
// every record keeps it with the file.
struct N42Reading {
  std::string text;
  std::vector<StreamMatch> starts;
  std::vector<size_t> ends;
  bool sam940Looked = false;
  std::string probe;  // the SAM940 detector description, "" when the file names no probe
  bool neutronsFound = false;
  double neutrons = 0.0;
};

std::shared_ptr<N42Reading> PrepareN42(const std::string& bytes) {
  auto r = std::make_shared<N42Reading>();
  r->text = bytes;
  std::string& text = r->text;
  StripXmlComments(text);
  LineBreaksToBlanks(text);
  TabsToBlanks(text);
  CollapseBlanksAfterTags(text);
  for (size_t from = 0;;) {
    StreamMatch m = FindXmlTag(text, "<Spectrum", from);
    if (!m.found) break;
    from = m.after;
    r->starts.push_back(std::move(m));
  }
  for (size_t from = 0;;) {
    const StreamMatch m = FindBytes(text, "</Spectrum>", from);
    if (!m.found) break;
    from = m.after;
    r->ends.push_back(m.at);
  }
  return r;
}

void ReadN42Text(TSpectrum& s) {
  constexpr const char* kMaker = "N42";
  const std::shared_ptr<const std::string> loaded = LoadSharedInput(s.InputPath);
  std::shared_ptr<N42Reading> reading = std::static_pointer_cast<N42Reading>(KeptReading(loaded, kMaker));
  if (!reading) {
    reading = PrepareN42(*loaded);
    KeepReading(loaded, kMaker, reading);
  }
  const std::string& text = reading->text;

  if (s.Sam940Source && !reading->sam940Looked) {
    reading->neutronsFound = ReadSam940(text, reading->probe, reading->neutrons);
    reading->sam940Looked = true;
  }
  const bool neutronsFound = s.Sam940Source && reading->neutronsFound;
  const double neutrons = reading->neutrons;
  if (s.Sam940Source && !reading->probe.empty()) s.DetectorDescription = reading->probe;

  const std::vector<StreamMatch>& starts = reading->starts;
  const std::vector<size_t>& ends = reading->ends;
  const int records = static_cast<int>(starts.size());
  if (records == 0) {
    // Nothing to convert: a file written from no spectrum would pass for an empty measurement.
    ResetSpectrum(s);
    s.ChannelCount = 0;
    s.RecordCount = 0;
    s.WarningPresent = 1;
    s.WarningText = kNoSpectra;
    FailRead(s, kNoSpectra);
    return;
  }
  if (s.RecordNumber > records) s.RecordNumber = records;
  const size_t n = static_cast<size_t>(std::max(s.RecordNumber, 1)) - 1;
  Span span{starts[n].after, n < ends.size() ? std::max(ends[n], starts[n].after) : text.size()};
  ReadRecord(s, text, span, starts[n].attributes);
  // A record without its end tag is one the file was cut off in.
  if (n >= ends.size() && s.ReadOk) {
    AddWarning(s, "The file ends early: the spectrum stops after " + std::to_string(s.ChannelCount) +
                      " channels, and the rest of it is missing.");
  }
  if (s.ReadOk && static_cast<int>(n) + 1 == records && n < ends.size()) NoteAfterLastRecord(s, LinesAfterLastTag(text));
  s.NeutronsPresent = neutronsFound;
  if (neutronsFound) s.NeutronCounts = neutrons;
  s.RecordCount = records;
}

}  // namespace

void ReadN42File(TSpectrum& s) {
  try {
    ReadN42Text(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading the N42 XML file");
  }
}

namespace {

// A zone as xs:dateTime writes it: "Z" or "+hh:mm" (a source's "-0400" or "+05" too); "" for a
// text that is no zone, which is then left out.
std::string IsoZone(const std::string& text) {
  const std::string zone = TrimText(text);
  if (zone.empty() || zone == "Z") return zone;
  if (zone[0] != '+' && zone[0] != '-') return {};
  std::string digits;
  for (size_t k = 1; k < zone.size(); ++k) {
    if (zone[k] >= '0' && zone[k] <= '9') {
      digits += zone[k];
    } else if (zone[k] != ':') {
      return {};
    }
  }
  if (digits.size() == 2) digits += "00";
  if (digits.size() != 4) return {};
  return zone.substr(0, 1) + digits.substr(0, 2) + ":" + digits.substr(2);
}

// The start with its fraction of a second (to the millisecond) and its zone.
std::string IsoStart(const TSpectrum& s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(s.AcquisitionDateTime, year, month, day, hour, minute, second, ms);
  std::string text = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", s.AcquisitionDateTime);
  if (ms > 0) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%03d", ms);
    std::string digits = fraction;
    while (digits.back() == '0') digits.pop_back();
    text += digits;
  }
  return text + IsoZone(s.TimeZoneText);
}

}  // namespace

void WriteN42(TSpectrum& s) {
  if (std::string_view(kTagCharacters).find(s.PcfTagChar) == std::string_view::npos) s.PcfTagChar = 'N';
  if (s.OriginalFileType == "None") s.OriginalFileType = s.ParentFileType;

  Collected* kept = g_Collection.active ? &g_Collection.file : nullptr;
  if (kept && kept->path != s.OutputPath && !kept->path.empty()) {
    Collected other = std::move(*kept);
    *kept = Collected{};
    SaveCollected(other);
  }
  if (kept && kept->path.empty()) {
    // The first record of the collection: what the file holds already is read once, and the
    // records follow it into the staged output one by one, so that no long output is held whole.
    const std::string start = LoadHeaderTemplate() + CarriedMeasurements(s.OutputPath);
    auto file = std::make_unique<StagedSave>(s.OutputPath, WriterSource(s));
    file->Append(start);
    kept->file = std::move(file);
    kept->path = s.OutputPath;
  }
  if (kept && kept->failed) throw MorvilError("Could not save to file " + kept->path);
  // The measurement is built apart, so that a write that fails leaves no part of it behind.
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  auto element = [&line](const char* tag, const std::string& value) { line(XmlElement(tag, XmlEscape(OneLine(value)))); };
  line("  <Measurement>");
  line(AddXmlAttribute("    <Spectrum>", "Type=\"PHA\""));
  if (!TrimText(s.Title).empty()) element("      <Remark>", TrimText(s.Title));
  if (s.DateTimeRead)
    element("      <StartTime>", IsoStart(s));
  if (s.LiveTimeRead) element("      <LiveTime>", "PT" + FloatToStr(s.LiveTime) + "S");
  if (s.TrueTimeRead) element("      <RealTime>", "PT" + FloatToStr(s.TrueTime) + "S");
  if (s.CalibrationValid && !s.QccBinning && !s.PointCalibration && !s.Sam940Source && !s.EnergyTableCalibration) {
    line(AddXmlAttribute("      <Calibration>", "Type=\"Energy\" EnergyUnits=\"keV\""));
    line(AddXmlAttribute("        <Equation>", "Model=\"Polynomial\" Units=\"keV\""));
    const double* e = s.EnergyCoefficients;
    // Offset, gain and quadratic always; a higher term only when it is there (up to the last one
    // that is not zero), so that a calibration without one is written as it always was.
    int terms = 3;
    for (int k = 3; k < kMostCoefficients; ++k) {
      if (e[k] != 0.0) terms = k + 1;
    }
    std::string coefficients = FloatToStr(e[0]);
    for (int k = 1; k < terms; ++k) coefficients += " " + FloatToStr(e[k]);
    element("          <Coefficients>", coefficients);
    line("        </Equation>");
    line("      </Calibration>");
  }
  line(AddXmlAttribute("      <ChannelData>", "Compression=\"CountedZeroes\""));
  const std::vector<float> values = PackCountedZeroes(s);
  for (size_t k = 0; k < values.size(); ++k) {
    out += CountValueText(values[k]);
    out += (k + 1) % kValuesPerLine == 0 || k + 1 == values.size() ? "\r\n" : " ";
  }
  line("      </ChannelData>");
  if (!TrimText(s.SampleDescription).empty()) element("      <Morvil:SourceList>", TrimText(s.SampleDescription));
  if (s.ErrorFlag) element("      <Morvil:Error>", s.ErrorMessage);
  if (s.WarningPresent) element("      <Morvil:Warning>", s.WarningText);
  if (s.InformationPresent) element("      <Morvil:Information>", s.InformationText);
  element("      <Morvil:TagChar>", std::string(1, s.PcfTagChar));
  element("      <Morvil:OriginalFileType>", s.OriginalFileType);
  element("      <Morvil:Version>", kVersion);
  line("    </Spectrum>");
  line("  </Measurement>");
  if (kept) {
    try {
      kept->file->Append(out);
    } catch (...) {
      // Part of the measurement may be in the file: it is never put in place.
      kept->failed = true;
      kept->file.reset();
      throw;
    }
    return;
  }
  SaveFileReplacing(s.OutputPath, LoadHeaderTemplate() + CarriedMeasurements(s.OutputPath) + out + kRootEnd + "\r\n",
                    WriterSource(s));
}

N42Collection::N42Collection() {
  g_Collection.file = Collected{};
  g_Collection.active = true;
}

N42Collection::~N42Collection() {
  try {
    Finish();
  } catch (...) {
  }
}

std::string N42Collection::Finish() {
  g_Collection.active = false;
  Collected kept = std::move(g_Collection.file);
  g_Collection.file = Collected{};
  if (kept.path.empty()) return {};
  try {
    SaveCollected(kept);
  } catch (const std::exception&) {
    return kept.path;
  }
  return {};
}

}  // namespace morvil
