// The N42 2011 writer's probe of an existing file: is it an N42 2011 file, how many measurements
// does it hold, where does its closing tag begin, and which energy calibrations can a new
// measurement refer to.
#include <algorithm>
#include <cctype>

#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "writers/N42Writer.h"

namespace {

using platform::StartsWith;

constexpr const char* kCloseTag = "</RadInstrumentData>";
// The three limits count tags read, closing tags included, so a long or foreign file is given up
// early.
constexpr int kRootTagLimit = 5;
constexpr int kLayoutTagLimit = 100;
constexpr int kCalibrationTagLimit = 20;
constexpr size_t kCoefficientTextLimit = 1000;

// Tag and Text both advance the one file through the shared g_SpectrumReader, so the order of
// calls decides what is read: Text must directly follow the Tag whose content is wanted.
class Scan {
 public:
  explicit Scan(platform::File& file) : file_(file) {}
  std::string Tag() { return g_SpectrumReader.ReadXmlTag(file_); }
  std::string Text() { return g_SpectrumReader.ReadXmlText(file_); }
  // Back to the start; the scanners' window is reloaded from there.
  void Rewind() {
    file_.Seek(0);
    MarkXmlWindowUsedUp();
  }

 private:
  platform::File& file_;
};

bool IsEnd(const std::string& tag) { return tag == kXmlEndOfFile; }

// The whitespace-separated numbers of a text, at most `limit` of them.
std::vector<double> Numbers(std::string_view text, size_t limit) {
  std::vector<double> values;
  size_t at = 0;
  while (values.size() < limit) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size()) break;
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    values.push_back(platform::Atof(text.substr(at, end - at)));
    at = end;
  }
  return values;
}

// The quoted text behind an attribute name (matched in upper case), in double quotes or else
// single ones; false when the name is missing or its quote is never closed.
bool QuotedAfter(const std::string& tag, const std::string& upper, const char* name, std::string& value) {
  // `upper` must be the tag in upper case at the same length, because a position found in it is
  // used in `tag`; the value thus keeps its own case. `name` ends in '=', and the quote must
  // follow it at once.
  const size_t at = upper.find(name);
  if (at == std::string::npos) return false;
  size_t open = at + std::char_traits<char>::length(name);
  if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) return false;
  const size_t close = tag.find(tag[open], open + 1);
  if (close == std::string::npos) return false;
  value = tag.substr(open + 1, close - open - 1);
  return true;
}

// Puts an outer entry on each side of the energies so that the list spans any real energy: 10 20
// 30 becomes -1000000 10 20 30 1000000 with 5 points, and 30 20 10 gets the outer signs swapped.
// The array needs two elements more than kN42FilePointCapacity. No values give 0 points.
void FillEnergies(N42FileCalibration& entry, const std::vector<double>& values, int& points) {
  const int n = static_cast<int>(values.size());
  const bool falling = n >= 2 && values[static_cast<size_t>(n - 2)] < values[0];
  entry.energies[0] = falling ? 1000000.0 : -1000000.0;
  for (int k = 0; k < n; ++k) entry.energies[k + 1] = values[static_cast<size_t>(k)];
  entry.energies[n + 1] = falling ? -1000000.0 : 1000000.0;
  points = n > 0 ? n + 2 : 0;
}

// Repeats the first and last deviation as the outer entries, to match the two that FillEnergies
// adds: 0.5 -0.2 becomes 0.5 0.5 -0.2 -0.2 with 4 points. The empty case must leave early, since
// front() and back() need a value.
void FillDeviations(N42FileCalibration& entry, const std::vector<double>& values, int& points) {
  const int n = static_cast<int>(values.size());
  if (n == 0) {
    points = 0;
    return;
  }
  entry.deviations[0] = values.front();
  for (int k = 0; k < n; ++k) entry.deviations[k + 1] = values[static_cast<size_t>(k)];
  entry.deviations[n + 1] = values.back();
  points = n + 2;
}

void ReadCalibrationEntry(Scan& scan, N42FileCalibration& entry) {
  int energyPoints = 0, deviationPoints = 0;
  bool coefficientsRead = false;
  for (int k = 0; k < kCalibrationTagLimit; ++k) {
    const std::string tag = scan.Tag();
    if (IsEnd(tag) || StartsWith(tag, "</EnergyCalibration")) break;
    if (StartsWith(tag, "<Coefficient")) {
      // At most five numbers from the first 1000 characters are kept, in file order; with fewer,
      // the remaining coefficients stay as the fresh entry had them.
      const std::string text = scan.Text().substr(0, kCoefficientTextLimit);
      const std::vector<double> values = Numbers(text, 5);
      std::copy(values.begin(), values.end(), entry.coefficients);
      coefficientsRead = true;
    } else if (StartsWith(tag, "<EnergyValues")) {
      FillEnergies(entry, Numbers(scan.Text(), kN42FilePointCapacity), energyPoints);
    } else if (StartsWith(tag, "<EnergyDeviationValues")) {
      FillDeviations(entry, Numbers(scan.Text(), kN42FilePointCapacity), deviationPoints);
    } else if (StartsWith(tag, "<EnergyBoundaryValues")) {
      entry.kind = 3;
      entry.boundaryText = scan.Text();
      // Applies only when no coefficients came earlier in this entry; ones that come later are
      // copied over it.
      if (!coefficientsRead) entry.coefficients[1] = 1.0;
    }
  }
  // Either list missing makes this 0, so deviations count only when their energies are there too.
  entry.pointCount = std::min(energyPoints, deviationPoints);
}

// Only white space may follow the closing tag: a measurement written in its place would overwrite
// such text only as far as it reaches.
bool OnlyBlanksAfter(platform::File& file, int64_t position) {
  if (!file.Seek(position)) return false;
  char buffer[4096];
  for (;;) {
    const size_t got = file.Read(buffer, sizeof buffer);
    for (size_t k = 0; k < got; ++k) {
      if (!std::isspace(static_cast<unsigned char>(buffer[k]))) return false;
    }
    // A short read marks the end of the file. When the rest is an exact multiple of 4096 bytes,
    // one more read returns 0 and ends the loop here.
    if (got < sizeof buffer) return true;
  }
}

bool FindsWithin(Scan& scan, int limit, bool (*wanted)(const std::string&)) {
  for (int k = 0; k < limit; ++k) {
    const std::string tag = scan.Tag();
    if (IsEnd(tag)) return false;
    // Closing tags use up the limit but are not offered to `wanted`.
    if (!StartsWith(tag, "</") && wanted(tag)) return true;
  }
  return false;
}

}  // namespace

int ProbeN42v2012File(const std::string& path) {
  platform::File file;
  return file.Open(path, "rb") ? ProbeN42v2012File(file) : -1;
}

// Checks the declaration, root and instrument class first, then walks the whole file once to count
// measurements and collect calibrations. Returns the count, -2 when the file is not of this
// layout, or -3 when the closing tag is missing or followed by other text.
int ProbeN42v2012File(platform::File& file) {
  Scan scan(file);
  scan.Rewind();
  if (g_SpectrumReader.DetectXmlDeclaration(file) == 0) return -2;
  scan.Rewind();
  if (!FindsWithin(scan, kRootTagLimit, [](const std::string& tag) { return StartsWith(tag, "<RadInstrumentData"); })) {
    return -2;
  }
  if (!FindsWithin(scan, kLayoutTagLimit, [](const std::string& tag) {
        return StartsWith(tag, "<RadInstrumentClassCode") || StartsWith(tag, "<RadInstrumentClass>");
      })) {
    return -2;
  }
  // The class search has already read past earlier tags, so the count has to start again from the
  // top.
  scan.Rewind();
  // Reset only once the layout is accepted: after -2 these stores still hold the values of an
  // earlier probe.
  g_N42CloseTagPosition = 0;
  g_N42FileCalibrationCount = 0;
  int measurements = 0;
  bool closed = false;
  for (;;) {
    const std::string tag = scan.Tag();
    if (IsEnd(tag)) break;
    if (StartsWith(tag, kCloseTag)) {
      // g_XmlTagStart belongs to the tag just read, so it is taken before anything else is
      // scanned. OnlyBlanksAfter then moves the file position, which is why the loop ends here.
      g_N42CloseTagPosition = g_XmlTagStart;
      closed = OnlyBlanksAfter(file, g_XmlTagStart + static_cast<int64_t>(std::char_traits<char>::length(kCloseTag)));
      break;
    }
    // The '>' or blank after the name keeps longer names such as "<RadMeasurementGroup" from being
    // counted.
    if (StartsWith(tag, "<RadMeasurement>") || StartsWith(tag, "<RadMeasurement ")) {
      ++measurements;
    } else if (StartsWith(tag, "<EnergyCalibration ") && tag.find("Spectrum") == std::string::npos &&
               g_N42FileCalibrationCount < kN42FileCalibrationCapacity) {
      const std::string upper = platform::ToUpper(tag);
      std::string id;
      // Without an id nothing could refer to the calibration, so it is passed over before a table
      // slot is taken.
      if (!QuotedAfter(tag, upper, "ID=", id) && !QuotedAfter(tag, upper, "REFERENCE=", id)) continue;
      N42FileCalibration& entry = g_N42FileCalibrations[g_N42FileCalibrationCount++];
      // The slot may hold an entry from an earlier probe, and a shorter coefficient list would
      // leave some of its values standing.
      entry = N42FileCalibration{};
      entry.id = id;
      // Reads on through the calibration's own closing tag, so the loop goes on with what follows
      // it.
      ReadCalibrationEntry(scan, entry);
    }
  }
  if (!closed) {
    // WriteN42v2012File takes a position of 0 as no tag to write over and adds the measurement at
    // the end instead.
    g_N42CloseTagPosition = 0;
    return -3;
  }
  return measurements;
}
