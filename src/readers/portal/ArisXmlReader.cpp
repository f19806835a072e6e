/*
 * Recognises an ARIS XML file, lists its spectra and reads one of them back. The open walks the
 * tags once and stores two things per record: the position of the last detector tag seen and the
 * ordinal of the "Record" line inside its Spectrum element. The read returns to that detector tag,
 * so it passes the detector's name and PolyFit pairs before it counts "Record" lines up to the
 * stored ordinal. The ordinals and the path they belong to are shared state: a read of a path that
 * was not the last one opened falls back to ordinal 1.
 */
#include "readers/portal/ArisXml.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kRecordCap = 99999;
constexpr int kOpenBlockLines = 1000;
constexpr int kReadBlockLines = 500;
constexpr int kReadTags = 100;
constexpr int kLineLimit = 250;
constexpr int kCountValues = 9000;
constexpr int kPolyFitLines = 10;
constexpr int kInstrumentLimit = 999;
constexpr int kFewChannels = 512;

// An empty result can mean an empty line as well as the end of the file, so the block loops also
// compare Tell() with the file's length. The limit is held to 256, inside the 258 bytes of the
// buffer.
std::string Line(platform::File& file, int limit = kLineLimit) {
  char buffer[kLineLimit + 8] = {};
  if (text_fgets(buffer, std::min(limit, kLineLimit + 6), file) == 0) return {};
  return buffer;
}

// The value after `name` and its double quote, up to the next double quote.
std::string ValueAfter(const std::string& tag, const char* name) {
  const size_t at = tag.find(name);
  if (at == std::string::npos) return {};
  return n42::QuotedValue(tag, static_cast<int>(at));
}

// The nuclide name of an IsotopeName result tag, empty for others and for "None" results.
std::string IsotopeName(const std::string& tag) {
  if (!Contains(tag, "<Result texttype=") || ValueAfter(tag, "texttype=") != "IsotopeName") return {};
  if (!n42::HoldsAfterFirst(tag, " text=")) return {};
  const std::string name = ValueAfter(tag, " text=");
  return Contains(platform::ToUpper(name), "NONE") ? std::string() : name;
}

// The fields of a line split at every blank (runs of blanks give empty fields between them).
std::vector<std::string> BlankFields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ' ') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool IsRecordLine(const std::string& line) { return n42::HoldsAfterFirst(line, "Record"); }

// The scanner's first tag is passed over whatever it is; the three after it must start with the
// kTags texts in that order, so a different tag between them gives 0.
int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  if (!StartsWith(Line(frame.File(), 20), "<?xml")) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  static constexpr const char* kTags[] = {"<ARIS>", "<Detector ", "<SensorEvent rev=\"1."};
  if (!scan.Next()) return 0;
  for (const char* start : kTags) {
    if (!scan.Next() || !StartsWith(scan.Raw(), start)) return 0;
  }
  return 1;
}

int Open(SpectrumReader& reader, ReaderFrame& frame, const std::string& path) {
  ResetReadResult();
  g_ArisRecordPath = path;
  // Element 0 is a filler, so a record number, which starts at 1, is its own index. Each ++count
  // below needs exactly one push_back to keep that true.
  g_ArisRecordOrdinals.assign(1, 0);
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  int count = 0;
  int64_t detector = 0;
  bool sensorTaken = false;
  while (scan.Next()) {
    const std::string& raw = scan.Raw();
    if (Contains(raw, "<Detector name=")) {
      // Holds for the records of all Spectrum elements up to the next detector tag.
      detector = scan.Position();
      continue;
    }
    const std::string name = IsotopeName(raw);
    if (!name.empty()) {
      if (g_ReadAnalysisText.empty()) g_ReadAnalysisText = "Nuclides found in File:";
      g_ReadAnalysisText += "\r\n" + name;
      if (n42::HoldsAfterFirst(raw, " valuetype=")) g_ReadAnalysisText += ";    " + ValueAfter(raw, " valuetype=") + " = ";
      if (Contains(raw, " value=")) g_ReadAnalysisText += ValueAfter(raw, " value=");
      if (Contains(raw, " ThreatDescription=")) g_ReadAnalysisText += ";   Threat = " + ValueAfter(raw, " ThreatDescription=");
      continue;
    }
    if (!sensorTaken && Contains(raw, "<SensorData ")) {
      sensorTaken = true;
      std::string model = ValueAfter(raw, "model=");
      // A model that holds "-R" or "-L" loses its last two characters: "X100-L" becomes "X100".
      if (Contains(model, "-R") || Contains(model, "-L")) model = platform::Left(model, std::max(0, static_cast<int>(model.size()) - 2));
      g_ReadInstrumentInfo[0] = '\0';
      n42::AppendInstrumentPiece(ValueAfter(raw, "oemid=") + ";  Model: " + model, kInstrumentLimit);
      continue;
    }
    if (!Contains(raw, "<Spectrum>")) continue;
    frame.SeekTo(scan.Position());
    // Starts again in each Spectrum element, because the read counts from the top of the element
    // too: two elements with two "Record" lines each give 1, 2, 1, 2.
    int ordinal = 0;
    for (int n = 0; n < kOpenBlockLines; ++n) {
      const std::string line = Line(frame.File());
      if (frame.File().Tell() >= frame.Length() && line.empty()) break;
      if (Contains(line, "</Spectrum")) break;
      if (StartsWith(line, "!") || !IsRecordLine(line)) continue;
      // Past the cap the scan goes on, but neither the count nor the list of ordinals grows, so
      // the two stay in step.
      if (count >= kRecordCap) {
        NoteReadTruncated();
        continue;
      }
      ++count;
      for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, count, 0.0);
      g_ScanRecordPositions.Set(count, detector);
      g_ArisRecordOrdinals.push_back(++ordinal);
    }
    // The block's lines were read from the same file the scanner works on, so this call has to
    // come before the next scan.Next().
    MarkXmlWindowUsedUp();
  }
  return count;
}

void ReadPolyFit(ReaderFrame& frame, int64_t tagPosition) {
  // "<PolyFit>" is nine characters long, so reading starts just behind the tag. What remains of
  // the tag's own line uses up one of the ten lines.
  frame.SeekTo(tagPosition + 9);
  int n = 0;
  for (int k = 0; k < kPolyFitLines; ++k) {
    const std::string line = platform::Trimmed(Line(frame.File()));
    // The list ends at a "!" line or at the element's end: short lists have fewer lines than
    // the limit, and reading on would take the spectrum block for pairs.
    if (n42::HoldsAfterFirst(line, "!") || line == "!" || StartsWith(line, "</PolyFit")) break;
    const int blank = platform::Find(line, ' ');
    if (blank < 0) continue;
    // Two entries are reserved beside the n pairs: element 0 and element n + 1, both filled after
    // the loop.
    if (n + 2 >= kReadDeviationPairCapacity) break;
    ++n;
    g_ReadDeviationEnergies[n] = platform::Atof(platform::Left(line, blank));
    g_ReadDeviations[n] = platform::Atof(platform::Mid(line, blank + 1, 10));
  }
  g_ReadDeviationPairCount = 0;
  if (n == 0) return;
  g_ReadDeviationPairsOn = 1;
  // The outer entries carry the first and last deviation far beyond the listed energies. Pairs
  // (100, 1) and (600, 2) become (-100000, 1), (100, 1), (600, 2), (1000000, 2), with a pair count
  // of 4.
  g_ReadDeviationEnergies[0] = -100000.0;
  g_ReadDeviations[0] = g_ReadDeviations[1];
  g_ReadDeviationEnergies[n + 1] = 1000000.0;
  g_ReadDeviations[n + 1] = g_ReadDeviations[n];
  g_ReadDeviationPairCount = n + 2;
}

int Read(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request) {
  int ordinal = 1;
  if (request.path == g_ArisRecordPath && request.record >= 1 &&
      request.record < static_cast<int>(g_ArisRecordOrdinals.size())) {
    ordinal = g_ArisRecordOrdinals[static_cast<size_t>(request.record)];
  }
  ResetReadResult();
  frame.SeekTo(request.position);
  N42TagScanner scan(reader, frame.File());
  std::string detector;
  bool blockFound = false;
  for (int n = 0; n < kReadTags && !blockFound && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (Contains(raw, "Detector name=")) {
      detector = "    Detector = " + ValueAfter(raw, "Detector name=");
      continue;
    }
    // Names are gathered only for the second and later records of an element, and only from tags
    // that stand before the spectrum block, since the loop ends there.
    if (ordinal > 1) {
      const std::string name = IsotopeName(raw);
      if (!name.empty()) {
        g_ReadAnalysisText += g_ReadAnalysisText.empty() ? "  Reported in File:   " : ",  ";
        g_ReadAnalysisText += name;
        continue;
      }
    }
    if (Contains(raw, "<PolyFit>")) {
      const int64_t at = scan.Position();
      ReadPolyFit(frame, at);
      continue;
    }
    if (!Contains(raw, "<Spectrum>")) continue;
    frame.SeekTo(scan.Position());
    int seen = 0;
    for (int k = 0; k < kReadBlockLines; ++k) {
      const std::string line = Line(frame.File());
      if (line.empty() && frame.File().Tell() >= frame.Length()) break;
      if (Contains(line, "</Spectrum")) break;
      if (StartsWith(line, "!") || !IsRecordLine(line)) continue;
      // Stops with the file just behind the wanted "Record" line, where the remark is read next.
      // An element with fewer such lines makes the read return 0.
      if (++seen >= ordinal) {
        blockFound = true;
        break;
      }
    }
    if (!blockFound) return 0;
  }
  if (!blockFound) return 0;
  g_ReadRemark = Line(frame.File(), 255) + detector;
  bool dateSeen = false, gainSeen = false;
  int channels = 0, values = 0;
  // Three stages in file order: the date line, the gain line, then the counts. Other lines before
  // the counts are passed over, and no count is taken until the gain line has been seen.
  for (;;) {
    if (frame.File().Tell() >= frame.Length()) break;
    const std::string line = Line(frame.File());
    if (gainSeen) {
      if (line.empty() || StartsWith(line, "!")) break;
      for (const std::string& field : BlankFields(line)) {
        if (field.empty()) continue;
        // The first count goes to element 1. At 9000 values the counter stops, and later ones all
        // overwrite element 9001, so the array must reach that far.
        g_ReadCounts[1 + std::min(values, kCountValues)] = platform::Atof(field);
        if (values < kCountValues) ++values;
      }
      continue;
    }
    const int colon = platform::Find(line, ':');
    // From "17 May 2012 12:34:56 300.0 302.5 1024" the colon at 14 gives the time "12:34:56", the
    // third blank at 11 ends the date, and the rest gives live time 300.0, real time 302.5 and
    // 1024 channels.
    if (!dateSeen && colon > 10) {
      dateSeen = true;
      int blanks = 0, cut = static_cast<int>(line.size());
      for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        if (line[static_cast<size_t>(i)] == ' ' && ++blanks == 3) {
          cut = i;
          break;
        }
      }
      g_ReadStartDate = platform::Left(line, cut);
      g_ReadStartTime = platform::Mid(line, colon - 2, 8);
      const int dot = platform::Find(line, '.', 11);
      // With no dot from index 11 on, the times stand on the next line, which is consumed here.
      const std::string times = dot > 10 ? platform::Mid(line, colon + 6) : Line(frame.File());
      const std::vector<std::string> fields = BlankFields(platform::Trimmed(times));
      if (fields.size() > 0) g_ReadLiveTime = platform::Atof(fields[0]);
      if (fields.size() > 1) g_ReadRealTime = platform::Atof(fields[1]);
      const std::string trimmed = platform::Trimmed(times);
      const int first = platform::Find(trimmed, ' ');
      const int second = first < 0 ? -1 : platform::Find(trimmed, ' ', first + 1);
      if (second >= 0) channels = static_cast<int>(platform::Atol(platform::Mid(trimmed, second + 1, 5)));
      continue;
    }
    // The fifth field is the gain: "0 0 0 0 3.0" gives 3.0.
    if (dateSeen && Contains(line, "0 0 ")) {
      const std::vector<std::string> fields = BlankFields(platform::Trimmed(line));
      if (fields.size() > 4) g_ReadCalibCoeffs[n42::kGain] = platform::Atof(fields[4]);
      gainSeen = true;
    }
  }
  if (values == 0) return 0;
  // A stated channel count below 512, or none at all, gives way to the number of values read.
  SetReadChannelCount(channels < kFewChannels ? values : channels);
  return request.record;
}

}  // namespace

int SpectrumReader::ReadArisXml(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT:
        return Detect(*this, frame);
      case READER_OPEN:
        return Open(*this, frame, request.path);
      default:
        return Read(*this, frame, request);
    }
  });
}
