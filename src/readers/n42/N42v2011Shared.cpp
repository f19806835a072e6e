#include "readers/n42/N42v2011Shared.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Text.h"

using platform::StartsWith;

namespace n42 {

namespace {

constexpr double kLowMarker = -1000000.0;
constexpr double kHighMarker = 1000000.0;

// The text between the next pair of quotes from `from` on: double quotes, or single quotes when
// no double quote follows.
std::string QuotedFrom(std::string_view raw, int from) {
  char quote = '"';
  int open = platform::Find(raw, quote, from);
  if (open < 0) {
    quote = '\'';
    open = platform::Find(raw, quote, from);
    if (open < 0) return {};
  }
  const int close = platform::Find(raw, quote, open + 1);
  return close < 0 ? platform::Mid(raw, open + 1) : platform::Mid(raw, open + 1, close - open - 1);
}

// Up to `maximum` numbers of a calibration element's text into values[0 ..]; their count.  The
// list is split as the plug-in kit splits it, letters and stray bytes between numbers; a token
// that is no number ("6\x0155e-03") is named and makes every value of the list not a number, so
// that the calibration is refused rather than built from the digits around the damage.
int ParseCalibrationText(const std::string& text, double* values, int maximum) {
  if (text == kXmlEndOfFile) return 0;
  const int count = ParseNumbers(values, text, maximum);
  if (const std::string_view bad = FirstNonNumberToken(text); !bad.empty()) {
    NoteReadDamage("An energy calibration in the file holds \"" + ShownToken(bad) + "\", which is no number.");
    std::fill(values, values + std::max(count, 1), std::nan(""));
    return std::max(count, 1);
  }
  return count;
}

// Up to kN42SystemCalibValues numbers of the element's text into values[1 ..]; their count.
int ReadCalibValues(N42TagScanner& scan, double* values) {
  return ParseCalibrationText(scan.Text(), values + 1, kN42SystemCalibValues);
}

}  // namespace

bool CalibrationId(std::string_view raw, std::string_view up, std::string& id) {
  int at = platform::Find(up, "ID=");
  if (at <= 0) at = platform::Find(up, "REFERENCE=");
  if (at <= 0) return false;
  id = QuotedFrom(raw, at);
  return true;
}

void ReadCalibrationElements(N42TagScanner& scan, N42IdCalibration& c) {
  bool coefficientsMet = false;
  int energyCount = 0;
  int deviationCount = 0;
  for (int n = 0; n < 20 && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</EnergyCalibration")) break;
    // The start of an element that never lies inside a calibration: its end tag was lost, and
    // what follows belongs to another element.
    if (StartsWith(raw, "<FWHMCalibration") || StartsWith(raw, "<EnergyCalibration") ||
        StartsWith(raw, "<RadMeasurement") || StartsWith(raw, "<RadDetectorInformation") ||
        StartsWith(raw, "<Spectrum") || StartsWith(raw, "<AnalysisResults")) {
      NoteReadDamage("An energy calibration of the file has lost its end.");
      break;
    }
    if (StartsWith(raw, "<EnergyBoundaryValues")) {
      c.boundaries = 1;
      c.boundary.clear();
      scan.Numbers([&](double value) { c.boundary.push_back(value); });
      if (!coefficientsMet) c.coeffs[kGain] = 1.0;
    } else if (StartsWith(raw, "<Coefficient")) {
      double values[5] = {};
      const int count = ParseCalibrationText(scan.Text(), values, 5);
      static constexpr int kSlotOf[5] = {kOffset, kGain, kX2, kX3, kX4};
      for (int k = 0; k < count; ++k) c.coeffs[kSlotOf[k]] = values[k];
      coefficientsMet = true;
    } else if (StartsWith(raw, "<EnergyValues")) {
      const int count = ReadCalibValues(scan, c.energies);
      c.energies[0] = kLowMarker;
      c.energies[count + 1] = kHighMarker;
      // Falling energies: the markers change places.  One energy is compared with the low marker.
      if (count >= 1 && c.energies[count - 1] < c.energies[1]) std::swap(c.energies[0], c.energies[count + 1]);
      energyCount = count + 2;
    } else if (StartsWith(raw, "<EnergyDeviationValues")) {
      const int count = ReadCalibValues(scan, c.deviations);
      c.deviations[0] = c.deviations[1];
      c.deviations[count + 1] = c.deviations[count];
      deviationCount = count + 2;
    }
  }
  c.pairCount = energyCount > 0 && deviationCount > 0 ? std::min(energyCount, deviationCount) : 0;
}

namespace {

// A root written with a prefix ("<n42:RadInstrumentData xmlns:n42=...>") is the 2011 root when the
// tag binds that prefix to the 2011 namespace.
bool PrefixBoundTo2011(const N42TagScanner& scan) {
  const std::string binding = "xmlns:" + scan.Prefix() + "=";
  const std::string ns = kN42v2011Namespace;
  return platform::Contains(scan.Raw(), binding + "\"" + ns + "\"") || platform::Contains(scan.Raw(), binding + "'" + ns + "'");
}

}  // namespace

bool OpensAsN42v2011(SpectrumReader& reader, ReaderFrame& frame, N42TagScanner& scan) {
  const int declaration = reader.DetectXmlDeclaration(frame.File());
  if (declaration == 1 || declaration == 2) {
    frame.SeekTo(0);
    for (int n = 0; n < 5; ++n) {
      if (!scan.Next()) return false;
      if (StartsWith(scan.Raw(), "<RadInstrumentData")) return scan.Prefix().empty() || PrefixBoundTo2011(scan);
    }
    return false;
  }
  return OpensAsUndeclaredN42v2011(frame, scan);
}

// The XML declaration is optional: the standard's own example documents begin with an
// xml-model instruction or with the root itself.  Such a file is taken when it opens with markup
// (after a byte-order mark and white space) and its first element, after instructions and
// comments within the first 5 tags, is the root in the 2011 namespace.
bool OpensAsUndeclaredN42v2011(ReaderFrame& frame, N42TagScanner& scan) {
  const std::string head = frame.ReadAt(0, 64);
  size_t at = StartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
  while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  if (at >= head.size() || head[at] != '<') return false;
  frame.SeekTo(0);
  for (int n = 0; n < 5; ++n) {
    if (!scan.Next()) return false;
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "<?") || StartsWith(raw, "<!--")) continue;
    const bool root = StartsWith(raw, "<RadInstrumentData ") || StartsWith(raw, "<RadInstrumentData>") ||
                      StartsWith(raw, "<RadInstrumentData\t") || StartsWith(raw, "<RadInstrumentData\r") ||
                      StartsWith(raw, "<RadInstrumentData\n");
    if (!root) return false;
    return scan.Prefix().empty() ? platform::Contains(raw, kN42v2011Namespace) : PrefixBoundTo2011(scan);
  }
  return false;
}

void AddCalibration(N42TagScanner& scan, std::vector<N42IdCalibration>& calibrations) {
  std::string id;
  if (!CalibrationId(scan.Raw(), scan.Up(), id)) return;
  if (static_cast<int>(calibrations.size()) >= kN42IdCalibrations) {
    NoteReadTruncated();
    return;
  }
  N42IdCalibration calibration;
  calibration.id = id;
  ReadCalibrationElements(scan, calibration);
  calibrations.push_back(std::move(calibration));
}

int DetectorIndex(const std::string* ids, int count, const std::string& id) {
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) return i;
  }
  return -1;
}

bool ReferencedId(std::string_view raw, std::string_view attribute, std::string& id) {
  const int at = platform::Find(raw, attribute);
  if (at <= 0) return false;
  id = QuotedValue(raw, at);
  return true;
}

bool IsValidPoint(std::string_view up) {
  const int validity = platform::Find(up, "VALIDITY=\"");
  if (validity <= 0) return true;
  return platform::Find(up, "\"VALID", validity + 8) >= 0;
}

int PointAxis(std::string_view raw) {
  if (StartsWith(raw, "<LatitudeValue") || StartsWith(raw, "<Latitude>")) return 0;
  if (StartsWith(raw, "<LongitudeValue") || StartsWith(raw, "<Longitude>")) return 1;
  if (StartsWith(raw, "<ElevationValue") || StartsWith(raw, "<Elevation>")) return 2;
  return -1;
}

}  // namespace n42
