// ARIS text exports (".ASC"): a series of records, each opened by a "!" line naming a "Record",
// then a description, a date and time line with the live time, real time and channel count (on
// that line or the next), a spectrum header "0 0 n 0 gain" and lines of blank-separated counts.
// Isotope results of the instrument's analysis appear anywhere as XML-style attribute lines and
// are gathered for the whole file.  The probe also claims XML sensor events of an ARIS or EDNS
// model, whose model text becomes the instrument text; their open finds no record, so the chain
// passes them on to the next reader.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"
#include "stores/ChartStores.h"
#include "stores/TextStores.h"

namespace {

constexpr int kProbeLineLimit = 100;
constexpr int kLineLimit = 250;
constexpr int kRemarkLimit = 255;
constexpr int kColonOfDateLine = 11;  // a date line's first ':' stands here or later
constexpr int kMostChannels = 9000;
constexpr int kStatedCountBelowWhichReadWins = 512;
constexpr char kCrLf[] = "\r\n";

using platform::StartsWith;

bool Holds(std::string_view text, std::string_view part, size_t from = 0) {
  return text.size() >= from && text.find(part, from) != std::string_view::npos;
}

bool IsMarker(std::string_view line) { return StartsWith(line, "!") && Holds(line, "Record", 1); }

// The position of the first `c`, or -1.
int FirstOf(std::string_view line, char c) {
  const size_t at = line.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsDateLine(std::string_view line) { return FirstOf(line, ':') >= kColonOfDateLine; }

// The value of `name` (which ends in its opening quote) up to the next double quote; empty when
// the line has no such attribute.
std::string Attribute(std::string_view line, std::string_view name) {
  const size_t at = line.find(name);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = line.substr(at + name.size());
  return std::string(rest.substr(0, rest.find('"')));
}

// The XML sensor-event probe: the declaration, a SensorEvent of revision 1.x, then a tag carrying
// the model.  Sets the kept model text when claimed.
bool ClaimedAsSensorEvent(ReaderFrame& frame) {
  if (!Holds(frame.ReadAt(0, 20), "<?xml version")) return false;
  frame.SeekTo(0);
  SpectrumReader scanner;
  scanner.ReadXmlTag(frame.File());  // the declaration
  if (!StartsWith(scanner.ReadXmlTag(frame.File()), "<SensorEvent rev=\"1.")) return false;
  const std::string tag = scanner.ReadXmlTag(frame.File());
  if (tag == kXmlEndOfFile) return false;
  for (const char* model : {"model=\"MARIS", "model=\"EDNS"}) {
    const size_t at = tag.find(model);
    if (at == std::string::npos || at == 0) continue;
    const size_t close = tag.find('"', at + 7);
    g_ArisModelText = tag.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
    g_ArisModelFound = 1;
    return true;
  }
  return false;
}

bool Claimed(const std::string& path, ReaderFrame& frame) {
  g_ArisModelText.clear();
  g_ArisModelFound = 0;
  if (PathNameEndsWith(path, "ASC")) {
    TextLines lines(frame);
    if (lines.Next(kProbeLineLimit) && lines.Next(kProbeLineLimit)) {
      const std::string& second = lines.Line();
      if (Holds(second, "!") && Holds(second, "Record")) return true;
      if (lines.Next(kProbeLineLimit) && IsMarker(lines.Line())) return true;
    }
  }
  return ClaimedAsSensorEvent(frame);
}

int Info(ReaderFrame&) {
  CopyBounded(g_ReadInstrumentInfo, g_ArisModelFound == 1 ? g_ArisModelText : std::string("ARIS Text File"));
  return 1;
}

// One reported isotope into the file's analysis text and, when `keepList`, the kept short list.
void AddIsotope(std::string_view line, bool keepList) {
  const std::string name = Attribute(line, "IsotopeName\" text=\"");
  if (name == "None" || !Holds(line, "IsotopeName\" text=\"", 1)) return;
  if (g_ReadAnalysisText.empty()) {
    g_ReadAnalysisText = std::string("Nuclides Reported in File: ") + kCrLf + name;
  } else {
    g_ReadAnalysisText += kCrLf + name;
  }
  if (keepList) {
    g_ArisShortList = g_ArisIsotopeFound == 1 ? g_ArisShortList + ",  " + name : "  Reported in File:   " + name;
    g_ArisIsotopeFound = 1;
  }
  const std::string kind = Attribute(line, "valuetype=\"");
  if (!kind.empty()) g_ReadAnalysisText += "     " + kind + " ( " + Attribute(line, "value=\"") + " )";
  const std::string threat = Attribute(line, "ThreatDescription=\"");
  if (!threat.empty()) g_ReadAnalysisText += "   Threat = " + threat;
}

int Open(ReaderFrame& frame) {
  // Only the displayed file's open starts the kept list afresh; a second spectrum's open leaves it
  // to the displayed file.
  const bool displayed = frame.Mode() == READER_OPEN;
  if (displayed) {
    g_ArisIsotopeFound = 0;
    g_ArisShortList.clear();
  }
  g_ReadAnalysisText.clear();
  int records = 0;
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    const std::string& line = lines.Line();
    if (IsMarker(line)) {
      if (records >= kMaxRecordCount) {
        NoteReadTruncated();
        break;
      }
      ++records;
      g_ScanRecordPositions.Set(records, lines.Tell());
      for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, records, 0.0);
    } else if (Holds(line, "IsotopeName\"", 1)) {
      AddIsotope(line, displayed);
    }
    frame.StepOpenProgress(lines.Tell());
  }
  frame.FinishOpenProgress();
  return records;
}

// The live time, real time and stated channel count of a times text (leading blanks removed).
int ReadTimes(std::string times) {
  platform::TrimLeft(times);
  const size_t first = times.find(' ');
  const size_t second = first == std::string::npos ? std::string::npos : times.find(' ', first + 1);
  g_ReadLiveTime = TextNumber(times);
  g_ReadRealTime = first == std::string::npos ? 0.0 : TextNumber(std::string_view(times).substr(first + 1));
  if (second == std::string::npos) return 0;
  return static_cast<int>(TextWhole(std::string_view(times).substr(second + 1, 5)));
}

// The gain of a trimmed spectrum header: its fifth blank-separated field.
double HeaderGain(std::string_view header) {
  size_t blank = header.find(' ');
  for (int n = 1; n < 4 && blank != std::string_view::npos; ++n) blank = header.find(' ', blank + 2);
  if (blank == std::string_view::npos) return 0.0;
  const size_t end = header.find(' ', blank + 2);
  return TextNumber(header.substr(blank + 1, end == std::string_view::npos ? std::string_view::npos : end - blank - 1));
}

// The count lines after a spectrum header, up to a "!" line, an empty line or the end.
int ReadCounts(TextLines& lines) {
  int channels = 0;
  while (lines.Next(kLineLimit)) {
    std::string line = TrimmedText(lines.Line());
    if (line.empty() || line[0] == '!') break;
    line += ' ';
    size_t from = 0;
    for (size_t blank; (blank = line.find(' ', from)) != std::string::npos; from = blank + 1) {
      if (channels >= kMostChannels) return channels;
      if (SetReadChannel(channels, TextNumber(std::string_view(line).substr(from, blank - from)))) ++channels;
    }
  }
  return channels;
}

int Read(ReaderFrame& frame, int64_t position, int record) {
  TextLines lines(frame, position);
  ResetReadResult();
  if (lines.Next(kRemarkLimit)) g_ReadRemark = lines.Line();
  int stated = 0, channels = 0;
  bool dated = false;
  while (channels == 0 && lines.Next(kLineLimit)) {
    const std::string line = lines.Line();
    if (IsMarker(line)) break;  // the next record: this one has no spectrum
    if (IsDateLine(line)) {
      dated = true;
      const int colon = FirstOf(line, ':');
      size_t third = line.find(' ');
      for (int n = 1; n < 3 && third != std::string::npos; ++n) third = line.find(' ', third + 1);
      g_ReadStartDate = line.substr(0, third);
      g_ReadStartTime = line.substr(static_cast<size_t>(colon - 2), 8);
      const int dot = FirstOf(line, '.');
      if (dot < kColonOfDateLine) {
        stated = lines.Next(kLineLimit) ? ReadTimes(lines.Line()) : 0;
      } else {
        stated = ReadTimes(line.substr(std::min(line.size(), static_cast<size_t>(colon + 6)), 50));
      }
    } else if (dated && Holds(line, "0 0 ")) {
      g_ReadCalibCoeffs[3] = HeaderGain(TrimmedText(line));
      channels = ReadCounts(lines);
    }
  }
  if (channels == 0) return 0;
  // A stated count above what was read keeps the stated count; the channels between hold zeros,
  // never a previous record's counts.
  int count = channels;
  if (stated >= kStatedCountBelowWhichReadWins) {
    count = std::min(stated, kReadChannelCapacity);
    for (int c = channels; c < count; ++c) SetReadChannel(c, 0.0);
  }
  g_ReadChannelCount = SetReadChannelCount(count);
  g_ReadReportedNuclides.clear();
  if (record == 2 && frame.Mode() == READER_READ && g_ArisIsotopeFound == 1) g_ReadReportedNuclides = g_ArisShortList;
  return record;
}

}  // namespace

int SpectrumReader::ReadArisText(ShortReaderRequest request) {
  return RunTextReader(request.path, request.mode, request.position, request.record, {Claimed, Info, Open, Read},
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND});
}
