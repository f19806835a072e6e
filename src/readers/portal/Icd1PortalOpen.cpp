// The ICD1 portal reader's detection, instrument text and opening scan.
#include <algorithm>
#include <cmath>
#include <string>

#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/Icd1Portal.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace icd1 {

using platform::Contains;
using platform::StartsWith;

// An absent quote and an unclosed one both give an empty text, so a caller can't tell a missing
// value from an empty one.
std::string FirstQuoted(std::string_view raw) {
  const size_t first = raw.find('"');
  if (first == std::string_view::npos) return {};
  const size_t second = raw.find('"', first + 1);
  if (second == std::string_view::npos) return {};
  return std::string(raw.substr(first + 1, second - first - 1));
}

// The name is looked up in the upper-cased copy and the value cut from the raw tag at the same
// offset, so both texts must match byte for byte in length. The value keeps its case.
std::string AttributeOf(const std::string& raw, const std::string& up, std::string_view upperName) {
  const size_t at = up.find(upperName);
  if (at == std::string::npos) return {};
  return FirstQuoted(std::string_view(raw).substr(at));
}

// The search starts at index 1, so a plus sign in front does not count: "Aa1+Aa2" is a sum, "+Aa1"
// is not.
bool IsInstrumentSum(std::string_view name) { return name.size() > 1 && name.find('+', 1) != std::string_view::npos; }

// The tests run one after another and a later match overrides an earlier one; a text that names
// none of the three keeps the type passed in.
int SourceTypeOf(const std::string& upperText, int current) {
  int type = current;
  if (Contains(upperText, "ITEM")) type = kItem;
  if (Contains(upperText, "BACKGROUND")) type = kBackground;
  if (Contains(upperText, "CALIBRATION")) type = kCalibrationSource;
  return type;
}

void ChannelList::Take(std::string_view text, bool zeroes) {
  countedZeroes = zeroes;
  numbers.clear();
  if (text.size() > kListText) text = text.substr(0, kListText);
  // A place that is reported a second time replaces the number held there, so the list does not
  // grow past the places handed out.
  n42::ForEachBlankSeparated(text, kListNumbers, [this](int place, double value) {
    if (place < static_cast<int>(numbers.size())) {
      numbers[static_cast<size_t>(place)] = value;
    } else {
      numbers.push_back(value);
    }
  });
}

// The file lists the offset first while Coeffs is stored highest power first, so kOrder maps one
// order to the other. "1.5 3.0 0.01" gives offset 1.5, gain 3.0, x^2 0.01, zeroes for the rest,
// and returns 3. Only a blank separates two numbers; other white space is trimmed just at the ends
// of the remaining text.
int ParseCoefficients(std::string_view text, Coeffs out) {
  std::fill(out, out + 5, 0.0);
  auto trim = [](std::string_view t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
    return t;
  };
  static constexpr int kOrder[5] = {kOffset, kGain, kX2, kX3, kX4};
  text = trim(text);
  int taken = 0;
  while (taken < 5 && !text.empty()) {
    out[kOrder[taken++]] = platform::Atof(text);
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) break;
    text = trim(text.substr(blank + 1, 100));
  }
  return taken;
}

// The energy is a polynomial in x = (channel + 0.5) / n, multiplied out here into powers of the
// channel; the half channel is what brings the terms with 2n, 4n² and 8n³ into the offset. With n
// = 1000, c0 = 0 and c1 = 3000 alone, the offset becomes 1.5 and the gain 3. The input's x^4 place
// is not carried over.
void FullRangeToPolynomial(Coeffs c, int channels) {
  if (channels <= 0) return;
  const double n = channels;
  // All four inputs are copied first, because the results go back into the same array.
  const double c0 = c[kOffset], c1 = c[kGain], c2 = c[kX2], c3 = c[kX3];
  c[kOffset] = c0 + c1 / (2 * n) + c2 / (4 * n * n) + c3 / (8 * n * n * n);
  c[kGain] = c1 / n + c2 / (n * n) + 3 * c3 / (4 * n * n * n);
  c[kX2] = c2 / (n * n) + 3 * c3 / (2 * n * n * n);
  c[kX3] = c3 / (n * n * n);
  c[kX4] = 0.0;
}

// Ids are compared exactly, case included, and the first equal one wins. Header calibrations enter
// under their ID, lists found inside spectra under the detector's name.
int FindCalibration(std::string_view id) {
  const Icd1Calibrations& cal = g_Icd1Calibrations;
  const int count = std::clamp(cal.count, 0, kIcd1CalibEntries);
  for (int e = 0; e < count; ++e) {
    if (cal.ids[e] == id) return e;
  }
  return -1;
}

// All four marks must turn up within the first 100 tags, in whatever order. The loop runs on after
// the last mark is found, because an opening AnalysisResults tag among those tags still refuses
// the file.
int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  bool status = false, root = false, space = false, remark = false;
  for (int n = 0; n < 100 && tags.Next(); ++n) {
    const std::string& up = tags.Up();
    if (Contains(up, "DNDONS:DETECTORSTATUS")) status = true;
    if (Contains(up, "N42INSTRUMENTDATA")) root = true;
    if (Contains(up, "XMLNS:DNDO")) space = true;
    const bool opening = !n42::IsEndTag(up);
    if (opening && Contains(up, "REMARK") && Contains(platform::ToUpper(tags.Text()), "DNDORADIATIONMEASUREMENT"))
      remark = true;
    if (opening && Contains(up, "ANALYSISRESULTS")) return 0;
  }
  return status && root && space && remark ? 1 : 0;
}

// The lines are added in the order of the file's tags, not of the table, and an element that
// occurs twice is added twice. The loader's variant flags are searched for in this text, so its
// wording matters beyond display.
int Info(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  std::string info = "ICD1: ";
  static constexpr struct {
    const char* name;
    const char* label;
    const char* separator;
  } kLines[] = {{"INSTRUMENTTYPE", "Type:", ":  "},
                {"MANUFACTURER", "Make:", "  "},
                {"INSTRUMENTMODEL", "Model:", "  "},
                {"INSTRUMENTID", "ID:", "  "},
                {"INSTRUMENTVERSION", "Ver:", "  "}};
  for (int n = 0; n < 300 && tags.Next(); ++n) {
    // A closing tag holds the same name and would add the line again.
    if (n42::IsEndTag(tags.Up())) continue;
    for (const auto& line : kLines) {
      if (!Contains(tags.Up(), line.name)) continue;
      std::string text = tags.Text();
      // At the end of the file the scanner hands back a marker in place of text, which must not
      // show up as a value.
      if (text == kXmlEndOfFile) text.clear();
      info += line.label + text + line.separator;
    }
  }
  CopyBounded(g_ReadInstrumentInfo, info);
  return 1;
}

namespace {

// What the opening scan keeps between tags.
struct OpenScan {
  int k = 0;  // the current sample
  // Place of the latest opening DetectorData tag; it becomes the record position of the samples
  // that begin inside it.
  int64_t detectorData = 0;
  // Keeps its value until the next Occupied element, so a sample without one inherits the state
  // before it.
  int occupied = 0;
  std::string speedText = "NA";
  std::string latitude, longitude;
  // Set by the first used spectrum of such a file; without it the opening finds no records there.
  bool sbrvsStarted = false;
  // Ends the scan early but successfully, with the samples found so far.
  bool stopped = false;
  // Makes the whole opening return 0.
  bool failed = false;
  // Calibration flags: an enabled gamma detector's energy calibration is open; the file's is taken.
  bool calibOpen = false;
  // Once set, later spectra leave the file's calibration form and coefficients alone.
  bool fileCalibTaken = false;
  bool firstListTaken = false;
  // Marks, by detector number from 1, who has already given a spectrum to the current sample;
  // cleared when the next sample begins.
  int countedGamma[kDetectorTableElements] = {};
  int countedNeutron[kDetectorTableElements] = {};
};

void ClearCalibrations() {
  g_Icd1Calibrations = Icd1Calibrations{};
  for (std::string& id : g_Icd1Calibrations.ids) id = "xzawqt";
}

// A header calibration "<Calibration Type="Energy" ID="...">" and its Equation; the scanner is left
// on the tag after it.
void TakeHeaderCalibration(N42TagScanner& tags) {
  // The id is copied out before the scanner moves on to the Equation tag, which replaces the raw
  // text it comes from.
  const std::string id = [&] {
    const std::string& raw = tags.Raw();
    const size_t at = tags.Up().find("ID=");
    const size_t open = raw.find('"', at);
    if (open == std::string::npos || open == 0) return std::string();
    const size_t close = raw.find('"', open + 1);
    return close == std::string::npos ? std::string() : raw.substr(open + 1, close - open - 1);
  }();
  if (!tags.Next()) return;
  const std::string& raw = tags.Raw();
  // These tests are case-sensitive on the raw tag. When the next tag is no polynomial Equation,
  // nothing is stored and the scanner stays on that tag for the main loop to look at.
  if (!StartsWith(raw, "<Equation ") || !n42::HoldsAfterFirst(raw, "Model=\"Polynomial") ||
      !n42::HoldsAfterFirst(raw, "Coefficients=\""))
    return;
  Icd1Calibrations& cal = g_Icd1Calibrations;
  // A full table takes no more entries: a reference to a later one falls back as an unknown one.
  if (cal.count >= kIcd1CalibEntries) return;
  // Thirteen characters on from the start of the match is the opening quote itself, so the list
  // begins one further. A list without a closing quote runs to the end of the tag.
  const size_t open = raw.find("Coefficients=\"") + 13;
  const size_t close = raw.find('"', open + 1);
  const std::string list = raw.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  double* entry = cal.coeffs[cal.count];
  ParseCoefficients(list, entry);
  // Higher terms this large can't belong to an energy scale: a cubic term of 0.5 would add 5e8 at
  // channel 1000. A "nan" passes the comparison unchanged and is dealt with below.
  if (std::fabs(entry[kX3]) > 0.1) entry[kX3] = 0.0;
  if (std::fabs(entry[kX4]) > 0.1) entry[kX4] = 0.0;
  // The entry is filled before it counts. If the count is not raised below, the next calibration
  // writes over it.
  cal.ids[cal.count] = id;
  // A list with a term spelled "nan" or beyond the bound is kept, so that the load refuses it.
  if (entry[kGain] > 0.0 || entry[kX2] > 0.0 || !std::all_of(entry, entry + 5, IsReadableFileValue)) ++cal.count;
}

// A NonlinearityCorrection list; the scanner is left on the first tag after its points.
void TakeNonlinearity(N42TagScanner& tags) {
  // The detector names must already be in the table, so the status elements have to come before
  // this list. A name that is not found leaves the points with detector 1.
  const std::string name = FirstQuoted(tags.Raw());
  int d = 1;
  for (int g = 1; g <= g_GammaDetectorCount && g < kDetectorTableElements; ++g) {
    if (g_GammaDetectorNames[g] == name) {
      d = g;
      break;
    }
  }
  d = std::min(d, kIcd1DeviationDetectors - 1);
  Icd1Calibrations& cal = g_Icd1Calibrations;
  int& count = cal.deviationCounts[d];
  count = 1;  // point 0 is the flat end below
  while (tags.Next() && Contains(tags.Raw(), "Deviation")) {
    // When the table is full, further points keep replacing the last one and the count stands
    // still.
    const int i = std::min(count, kIcd1DeviationPoints - 1);
    const std::string text = tags.TrimmedText();
    const size_t blank = text.find(' ');
    cal.deviationEnergies[d][i] = platform::Atof(text.substr(0, blank));
    cal.deviations[d][i] = blank == std::string::npos ? 0.0 : platform::Atof(text.substr(blank + 1, 10));
    if (count < kIcd1DeviationPoints) ++count;
    if (!tags.Next()) return;  // the point's closing tag
  }
  // A flat end is put on either side, so energies outside the listed points take the nearest
  // point's deviation. Points (60, 1.2) and (2614, -5) become (-100000, 1.2), (60, 1.2), (2614,
  // -5), (100000, -5) and a count of 4. In a full table the far end takes the last point's place.
  cal.deviationEnergies[d][0] = -100000.0;
  cal.deviations[d][0] = cal.deviations[d][1];
  if (count > 1) {
    const int i = std::min(count, kIcd1DeviationPoints - 1);
    cal.deviationEnergies[d][i] = 100000.0;
    cal.deviations[d][i] = cal.deviations[d][i - 1];
    if (count < kIcd1DeviationPoints) ++count;
    if (d + 1 < kIcd1DeviationDetectors) cal.deviationCounts[d + 1] = count;
    cal.deviationsPresent = 1;
  }
}

// Both energy tables take `count` lower-edge energies and the edge behind the last.
void StoreLowerEdges(const std::vector<float>& edges, int count, float behind) {
  // A table of n channels holds n + 1 energies, the extra one closing the last channel. Primary
  // and file calibration are kept equal here, and an empty table is marked as having no boundary.
  for (ChannelEnergyTable* table : {&g_PrimaryCalibration.table, &g_FileCalibration.table}) {
    for (int e = 0; e < count; ++e) (*table)[e] = edges[static_cast<size_t>(e)];
    (*table)[count] = behind;
    table->count = count;
    table->boundary = count > 0 ? 1 : 0;
  }
}

// The calibration elements inside a gamma spectrum while opening; true when the tag was one.
bool TakeSpectrumCalibration(N42TagScanner& tags, OpenScan& scan, bool detectorOn, int type, const std::string& name) {
  // Works as a small state machine over successive tags: an energy Calibration opens, the
  // Equation's model sets the form, and the Coefficients or ArrayXY element is then read according
  // to that form. The order of the branches matters, since the lower-edge lists must be caught
  // before the general Coefficients branch, which would read them as a polynomial.
  const std::string& up = tags.Up();
  const bool opening = !n42::IsEndTag(up);
  Icd1Calibrations& cal = g_Icd1Calibrations;
  // The file's coefficients are gathered here while opening; FinishCalibration turns them into the
  // record's calibration.
  double* sum = g_RebinStage.sum_coeffs;
  if (opening && Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"")) {
    if (detectorOn) scan.calibOpen = true;
    return true;
  }
  if (n42::HoldsAfterFirst(up, "EQUATION ") && n42::HoldsAfterFirst(up, "MODEL") && opening &&
      !Contains(up, "<!") && scan.calibOpen && !scan.fileCalibTaken) {
    // Form 0 is a polynomial, 1 a full-range fraction and 2 a table of lower edges. A model that
    // is none of them leaves -1 and fails the opening.
    cal.form = -1;
    if (Contains(up, "POLY")) cal.form = 0;
    if (Contains(up, "FULLRANGEFRACTION")) cal.form = 1;
    if (Contains(up, "=\"OTHER\" FORM=\"LOWER EDGE")) cal.form = 2;
    if (cal.form == -1) scan.failed = true;
    return true;
  }
  if (opening && Contains(up, "DETECTORTYPE") && !scan.fileCalibTaken) {
    // This detector type selects the lower-edge form by itself, but an Equation tag that follows
    // in an open calibration decides anew.
    if (Contains(tags.Text(), "SAIC PVT")) cal.form = 2;
    return true;
  }
  if (opening && Contains(up, "COEFFICIENTS") && scan.calibOpen && cal.form == 2 && !scan.fileCalibTaken) {
    // The polynomial becomes energy = channel, since the table holds the real scale. A gain of 1
    // also keeps FinishCalibration from putting in a fallback.
    std::fill(sum, sum + 5, 0.0);
    sum[kGain] = 1.0;
    scan.fileCalibTaken = true;
    std::string text = tags.Text();
    if (text.size() > kListText) text.resize(kListText);
    std::vector<float> edges(kLowerEdgeLimit + 1, 0.0f);
    int count = 0;
    n42::ForEachBlankSeparated(text, kListNumbers, [&](int, double value) {
      // The vector has one slot more than the count can reach, and surplus numbers land in it. A
      // list of 1030 numbers gives a count of 1025, indices 0 to 1024, with slot 1025 merely
      // overwritten.
      edges[static_cast<size_t>(std::min(count, kLowerEdgeLimit))] = static_cast<float>(value);
      if (count < kLowerEdgeLimit) ++count;
    });
    // The file gives no upper edge for the last channel, so it is made 1000 wide.
    float behind = count > 0 ? edges[static_cast<size_t>(count - 1)] + 1000.0f : 0.0f;
    // Three equal edges in a row are no rising scale. The table is emptied and the error flagged,
    // yet the calibration still counts as taken and as lower-edge, so code that needs energies
    // must look at the table's count.
    if (count > 3 && edges[1] == edges[2] && edges[2] == edges[3]) {
      count = 0;
      behind = 0.0f;
      g_FileCalibrationError = 1;
    }
    StoreLowerEdges(edges, count, behind);
    g_LowerEdgeCalibPresent = 1;
    return true;
  }
  if (opening && Contains(up, "ARRAYXY") && g_PrimaryCalibration.table.count == 0 && scan.calibOpen &&
      cal.form == 2 && !scan.fileCalibTaken) {
    std::vector<float> edges(kLowerEdgeLimit + 1, 0.0f);
    int count = 0;
    // The points are consumed here up to the closing tag. In each Y element the number before the
    // blank is the energy; one without a blank is stored as 0 and still takes its slot, so the
    // channels behind it keep their index.
    while (tags.Next() && !Contains(tags.Raw(), "</ArrayXY")) {
      if (!StartsWith(tags.Raw(), "<Y>")) continue;
      const std::string text = tags.TrimmedText();
      const size_t blank = text.find(' ');
      const double energy = blank == std::string::npos ? 0.0 : platform::Atof(text.substr(0, blank));
      edges[static_cast<size_t>(std::min(count, kLowerEdgeLimit))] = static_cast<float>(energy);
      if (count < kLowerEdgeLimit) ++count;
    }
    // The last channel is closed at a fixed 10000 here, not at a distance from its lower edge.
    StoreLowerEdges(edges, count, 10000.0f);
    // The one table serves the first sixteen gamma detectors alike.
    for (int d = 1; d <= kArrayXyDetectors; ++d) {
      std::copy(edges.begin(), edges.begin() + count, g_DetectorLowerEdges.energies[d]);
      if (count > 0) g_DetectorLowerEdges.counts[d] = count;
    }
    if (count > 0) {
      g_LowerEdgeCalibPresent = 1;
      scan.fileCalibTaken = true;
    }
    return true;
  }
  if (opening && Contains(up, "COEFFICIENTS") && scan.calibOpen) {
    // One list is read for each opened energy calibration; another Coefficients tag has no effect
    // until a new one opens.
    scan.calibOpen = false;
    // After the file's calibration is taken, lists are passed over, except those of background
    // spectra in an RDSC file, which still go into the table under their detector's name.
    if (scan.fileCalibTaken && !(g_Icd1RdscFile == 1 && type == kBackground)) return true;
    Coeffs list;
    ParseCoefficients(tags.TrimmedText(), list);
    if (std::fabs(list[kX3]) > 0.1) list[kX3] = 0.0;
    if (std::fabs(list[kX4]) > 0.1) list[kX4] = 0.0;
    if (!scan.fileCalibTaken && detectorOn) {
      scan.fileCalibTaken = true;
      std::copy(list, list + 5, sum);
      if (!scan.firstListTaken) {
        scan.firstListTaken = true;
        // The pairs of the detector whose calibration the file takes.
        int d = 0;
        for (int g = 1; g <= g_GammaDetectorCount && g < kDetectorTableElements; ++g)
          if (g_GammaDetectorNames[g] == name) d = g;
        // The pairs come from the header's nonlinearity lists, which must therefore precede the
        // first spectrum. A detector without a list has a count of 0 and turns nothing on.
        const int n = d > 0 && d < kIcd1DeviationDetectors ? std::min(cal.deviationCounts[d], kReadDeviationPairCapacity) : 0;
        if (n > 0) {
          std::copy(cal.deviationEnergies[d], cal.deviationEnergies[d] + n, g_ReadDeviationEnergies);
          std::copy(cal.deviations[d], cal.deviations[d] + n, g_ReadDeviations);
          g_ReadDeviationPairCount = n;
          g_ReadDeviationPairsOn = 1;
          cal.deviationsPresent = 1;
        }
      }
    }
    // The first list of a detector is kept; later ones under the same name and those that find the
    // table full are dropped.
    if (FindCalibration(name) < 0 && cal.count < kIcd1CalibEntries) {
      cal.ids[cal.count] = name;
      std::copy(list, list + 5, cal.coeffs[cal.count]);
      ++cal.count;
    }
    return true;
  }
  return false;
}

// Detectors are numbered from 1 in the order of their status elements, gamma and neutron
// separately. One beyond its limit is not entered, and its spectra are later skipped because
// UsedDetector does not find the name.
void AddDetectorStatus(const std::string& raw, const std::string& up) {
  const std::string name = FirstQuoted(raw);
  if (IsNeutronName(name)) {
    if (g_NeutronDetectorCount >= kNeutronDetectorLimit) return;
    const int d = ++g_NeutronDetectorCount;
    g_NeutronDetectorNames[d] = name;
    g_NeutronDetectorOn[d] = Contains(up, "\"TRUE\"") || Contains(up, "OPERATIONAL=\"1\"") ? 1 : 0;
    return;
  }
  if (g_GammaDetectorCount >= kGammaDetectorLimit) return;
  const int d = ++g_GammaDetectorCount;
  g_GammaDetectorNames[d] = name;
  g_GammaDetectorOn[d] = Contains(up, "=\"TRUE\"") || Contains(up, "OPERATIONAL=\"1\"") ? 1 : 0;
  if (d == 32 && g_Icd1RmdsFile == 1) {
    // This instrument lists each half of its 32 detectors in the reverse order.
    std::reverse(g_GammaDetectorNames + 1, g_GammaDetectorNames + 17);
    // Names and switches are reversed alike so that each switch stays with its detector: the 16th
    // moves to place 1 and the 32nd to place 17. This happens once, as the 32nd is added, before
    // spectra are matched by name.
    std::reverse(g_GammaDetectorOn + 1, g_GammaDetectorOn + 17);
    std::reverse(g_GammaDetectorNames + 17, g_GammaDetectorNames + 33);
    std::reverse(g_GammaDetectorOn + 17, g_GammaDetectorOn + 33);
  }
}

// The detector (from 1) of a spectrum's name among its kind, the last equal name; 0 for none or
// one switched off.
int UsedDetector(const std::string& name, bool neutron) {
  const std::string* names = neutron ? g_NeutronDetectorNames : g_GammaDetectorNames;
  const int* on = neutron ? g_NeutronDetectorOn : g_GammaDetectorOn;
  const int count = std::min(neutron ? g_NeutronDetectorCount : g_GammaDetectorCount, kDetectorTableElements - 1);
  int found = 0;
  for (int d = 1; d <= count; ++d)
    if (names[d] == name) found = d;
  // Only the last equal name counts: if that one is off the spectrum is skipped, even when an
  // earlier one is on.
  return found > 0 && on[found] == 1 ? found : 0;
}

// Finishes one used spectrum of the opening: its gross rate and counting time into the series.
void FinishOpenSpectrum(OpenScan& scan, int d, bool neutron, int type, double S, const ChannelList& list) {
  // Calibration-source spectra leave no trace in the series or the background rates.
  if (type == kCalibrationSource) return;
  const bool sbrvs = g_Icd1SbrvsFile == 1;
  // An SBRVS file has just two samples, background in 1 and everything else in 2, whatever its
  // sample numbers say.
  const int sample = sbrvs ? (type == kBackground ? 1 : 2) : scan.k;
  int* counted = neutron ? scan.countedNeutron : scan.countedGamma;
  // The first spectrum of a detector in a sample stands and repeats are ignored. SBRVS files set
  // no mark, so there a later spectrum replaces the earlier values.
  if (counted[d] != 0) return;
  if (!sbrvs) counted[d] = 1;
  double sum = 0.0;
  WalkChannels(list, kReadChannelCap, [&](int, double value) { sum += value; });
  const bool ratesGiven = g_Icd1St20File == 1 && type == kBackground;
  if (!neutron) {
    if (ratesGiven) {
      // This background lists rates, so the sum is multiplied by the time to get counts, leaving
      // out the first three numbers. A sum of 50 with 5 in those three over 20 s gives 900 counts,
      // and the rate below comes to 45.
      double firstThree = 0.0;
      for (size_t i = 0; i < 3 && i < list.numbers.size(); ++i) firstThree += list.numbers[i];
      sum = (sum - firstThree) * S;
    }
    double counts = std::max(sum, 0.0);
    // Without a usable time the gamma series gets a rate of zero over 0.1 s, which also keeps the
    // division below defined. A neutron spectrum in that case enters nothing.
    if (S <= kNoTime) {
      S = 0.1;
      counts = 0.0;
    }
    g_TimeSeries.SetValue(SeriesKind::Gamma, d, sample, static_cast<float>(counts / S));
    g_TimeSeries.SetTime(SeriesKind::Gamma, d, sample, static_cast<float>(S));
    if (type == kBackground) {
      g_GammaBkgRate[d] = counts / S;
      g_BackgroundSampleIndex = sample;
      g_BackgroundLabelCountdown = 2;
    }
    return;
  }
  if (ratesGiven) sum *= S;
  const double counts = std::max(sum, 0.0);
  if (S <= kNoTime) return;
  // A detector beyond the series' range is left out of the chart but still gets its background
  // rate below.
  if (d <= kNeutronSeriesDetectors) {
    g_TimeSeries.SetValue(SeriesKind::Neutron, d, sample, static_cast<float>(counts / S));
    g_TimeSeries.SetTime(SeriesKind::Neutron, d, sample, static_cast<float>(S));
  }
  if (type == kBackground) g_NeutronBkgRate[d] = counts / S;
}

// A Spectrum tag of the opening and the tags up to its end.
void TakeSpectrum(N42TagScanner& tags, OpenScan& scan) {
  // A spectrum refused here is not read past: the main loop goes on through its inner tags as
  // through any others.
  const std::string name = FirstQuoted(tags.Raw());
  if (IsInstrumentSum(name)) return;
  const bool neutron = IsNeutronName(name);
  const int d = UsedDetector(name, neutron);
  if (d == 0) return;
  const int s = platform::Atol(AttributeOf(tags.Raw(), tags.Up(), "SAMPLENUMBER="));
  if (s > kSampleLimit) {
    NoteReadTruncated();
    return;
  }
  // Once a sample from 3 on appears and the channel count is known to exceed 300, the opening of
  // an RMDS file ends with the samples it has.
  if (g_Icd1RmdsFile == 1 && s >= 3 && g_ReadChannelCount > 300) {
    scan.stopped = true;
    return;
  }
  if (g_Icd1SbrvsFile == 1) {
    if (!scan.sbrvsStarted) {
      scan.sbrvsStarted = true;
      // Both records start at the same place, the DetectorData of the first used spectrum.
      g_ScanRecordPositions.Set(1, scan.detectorData);
      g_ScanRecordPositions.Set(2, scan.detectorData);
    }
  } else if (s > scan.k && !(g_Icd1RdscFile == 1 && neutron)) {
    // Sample numbers move forward only; a spectrum with a number not above the current one is
    // added to the current sample. In an RDSC file a neutron spectrum does not begin a new sample.
    std::fill(std::begin(scan.countedGamma), std::end(scan.countedGamma), 0);
    std::fill(std::begin(scan.countedNeutron), std::end(scan.countedNeutron), 0);
    // Skipped numbers are filled in so that every sample has a position: going from 3 to 6,
    // samples 4, 5 and 6 all get the current DetectorData and its state.
    for (int sample = scan.k + 1; sample <= s; ++sample) {
      g_ScanRecordPositions.Set(sample, scan.detectorData);
      g_SampleOccupied[sample] = scan.occupied;
      g_TimeSeries.SetSampleText(sample, scan.speedText);
      for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), sample, 0.0);
    }
    scan.k = s;
  }
  // A calibration left open by an earlier spectrum must not claim this one's coefficients.
  scan.calibOpen = false;
  double S = kNoTime, U = kNoTime;
  int type = kItem;
  ChannelList list;
  const bool on = neutron ? g_NeutronDetectorOn[d] == 1 : g_GammaDetectorOn[d] == 1;
  // Times, source type and channels may come in any order, so the spectrum is evaluated at its
  // closing tag. If the file ends first, its rate is not entered.
  while (tags.Next()) {
    const std::string& up = tags.Up();
    const bool opening = !n42::IsEndTag(up);
    if (opening && Contains(up, "REALTIME>")) {
      U = IsoDurationToSeconds(tags.Text());
      // The real time stands in until a live time is read, which then replaces it.
      if (S <= kNoTime) S = U;
    } else if (opening && Contains(up, "LIVETIME")) {
      S = IsoDurationToSeconds(tags.Text());
    } else if (!neutron && TakeSpectrumCalibration(tags, scan, on, type, name)) {
      if (scan.failed) return;
    } else if (opening && Contains(up, "SOURCETYPE")) {
      type = SourceTypeOf(platform::ToUpper(tags.Text()), type);
    } else if (opening && Contains(up, "CHANNELDATA")) {
      const bool zeroes = Contains(up, "COUNTEDZERO");
      std::string text = tags.Text();
      if (text == kXmlEndOfFile) text.clear();
      list.Take(text, zeroes);
      // Walked just for its length, zero runs included: with counted zeroes "5 0 3 7" puts 5 in
      // channel 0, skips channels 1 to 3, puts 7 in channel 4 and returns 5. The file's channel
      // count is the largest over all used spectra, neutron ones included.
      const int channels = WalkChannels(list, kOpenChannelCap, [](int, double) {});
      g_ReadChannelCount = std::max(g_ReadChannelCount, std::min(channels, kOpenChannelCap));
    } else if (!opening && (Contains(up, "DETECTORDATA") || Contains(up, "SPECTRUM>"))) {
      FinishOpenSpectrum(scan, d, neutron, type, S, list);
      return;
    }
  }
}

// The file's calibration and record slot 1's at the end of the opening.
void FinishCalibration() {
  Icd1Calibrations& cal = g_Icd1Calibrations;
  double* sum = g_RebinStage.sum_coeffs;
  const int n = g_ReadChannelCount;
  // The conversion needs the final channel count, so it waits until the whole file is scanned.
  if (cal.form == 1) FullRangeToPolynomial(sum, n);
  // A gain spelled "-inf" stays, as "nan" does, for the load to refuse.
  if (sum[kGain] < 0.0001 && IsReadableFileValue(sum[kGain]) && cal.count > 0) {
    // The first fallback is the first entry of the calibration table.
    std::copy(cal.coeffs[0], cal.coeffs[0] + 5, sum);
    cal.byId = 1;
  }
  if (sum[kGain] < 0.0001 && IsReadableFileValue(sum[kGain])) {
    std::fill(sum, sum + 5, 0.0);
    // The last resort spreads 3000 keV over the channels, the last one ending up at 3000: with
    // 1024 channels the gain is 3000 / 1023, about 2.93. At 100 channels or fewer the energy is
    // the channel number. The state set below records that this range was assumed.
    sum[kGain] = n > 100 ? 3000.0 / (n - 1) : 1.0;
    g_PortalReaderState = 1;
    cal.byId = 0;
  }
  SetRecordCalibration(1, sum);
  g_ReadCalibForm = (sum[kX3] != 0.0 || sum[kX4] != 0.0) ? 5 : 3;
}

}  // namespace

// Clears the shared stores, then walks the file once. Detector status elements fill the tables,
// DetectorData tags set the positions, and TakeSpectrum adds samples, rates and the calibration.
// The variant flags must be set beforehand, since they steer the scan. Returns the number of
// records, or 0 when there are none or the calibration form is unknown.
int Open(SpectrumReader& reader, ReaderFrame& frame) {
  ResetReadResult();
  ClearCalibrations();
  for (int slot = 0; slot <= 2; ++slot) {
    g_RecordNeutronCounts[slot] = g_RecordNeutronTimes[slot] = 0.0;
    g_RecordLiveTimes[slot] = g_RecordRealTimes[slot] = 0.0;
  }
  ClearRecordTables();
  for (int d = 0; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
  g_PrimaryCalibration.pairs.on = 0;
  for (ChannelEnergyTable* table : {&g_PrimaryCalibration.table, &g_FileCalibration.table}) table->count = 0;
  CopyBounded(g_RecordDescriptions[1], "No Description Provided.");
  g_ReadChannelCount = 0;
  g_BackgroundSampleIndex = 0;
  g_ReadGpsText = "GPS:  Not Available";
  std::fill(g_RebinStage.sum_coeffs, g_RebinStage.sum_coeffs + 5, 0.0);
  g_FileOccupancy = 0;
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  g_MeasurementLocation = "NA";
  g_LowerEdgeCalibPresent = 0;
  std::fill(std::begin(g_DetectorLowerEdges.counts), std::end(g_DetectorLowerEdges.counts), 0);

  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  tags.Next();
  tags.Next();
  // Reset after the first two tags, so that what was counted in them is left out.
  g_CorruptCharCount = 0;

  OpenScan scan;
  bool have = tags.Next();
  while (have && !scan.stopped) {
    // The tag a handler reads on to is looked at as written, not upper-cased.
    bool asWritten = false;
    if (StartsWith(tags.Up(), "<CALIBRATION TYPE=\"ENERGY\" ID=")) {
      TakeHeaderCalibration(tags);
      asWritten = true;
    }
    // An empty tag means that the scanner has nothing more to give.
    if (tags.Raw().empty()) break;
    std::string up = asWritten ? tags.Raw() : tags.Up();
    if (!n42::IsEndTag(up) && Contains(up, "DETECTORSTATUS DETECTOR")) {
      AddDetectorStatus(tags.Raw(), up);
      have = tags.Next();
      continue;
    }
    if (!n42::IsEndTag(up) && Contains(up, "NONLINEARITYCORRECTION DETECTOR")) {
      TakeNonlinearity(tags);
      if (tags.Raw().empty()) break;
      up = tags.Raw();
    }
    const bool opening = !n42::IsEndTag(up);
    if (opening && Contains(up, "REMARK")) {
      const std::string text = platform::ToUpper(tags.Text());
      const size_t occupancy = text.find("OCCUPANCY NUMBER");
      const size_t equals = occupancy == std::string::npos ? occupancy : text.find('=', occupancy);
      // The number is taken from behind the first equals sign after the words: "Occupancy Number =
      // 17" gives 17.
      if (equals != std::string::npos) g_FileOccupancy = platform::Atol(text.substr(equals + 1));
    } else if (opening && Contains(up, "MEASUREMENTLOCATIONNAME")) {
      const std::string text = tags.Text();
      g_MeasurementLocation = text == kXmlEndOfFile ? std::string() : text;
    } else {
      // Any slash rules the tag out, so closing and self-closed ones leave the state unchanged.
      if (Contains(up, "OCCUPIED") && !Contains(up, "/")) {
        const std::string text = platform::ToUpper(tags.Text());
        scan.occupied = text == "1" || text == "TRUE" ? 1 : 0;
      }
      if (opening && Contains(up, "SPEED UNITS=")) {
        const std::string units = FirstQuoted(up);
        scan.speedText = platform::FormatPrintf("%.3f %s", platform::Atof(tags.Text()), units.c_str());
      }
      if (opening && Contains(up, "DETECTORDATA")) {
        // Place and speed belong to one DetectorData element and must not carry over into the
        // next.
        scan.latitude.clear();
        scan.longitude.clear();
        scan.speedText = "NA";
        scan.detectorData = tags.Position();
        frame.StepOpenProgress(frame.File().Tell(), 0);
      }
      if (opening && Contains(up, "LATITUDE")) scan.latitude = tags.TrimmedText();
      if (opening && Contains(up, "LONGITUDE")) scan.longitude = tags.TrimmedText();
      if (StartsWith(up, "</") && Contains(up, "DETECTORDATA") && scan.k > 0) {
        // The position is known only at the closing tag and goes to the current sample; samples
        // filled in for skipped numbers keep their zeroes.
        g_TimeSeries.SetGps(kGpsLatitude, scan.k, platform::Atof(scan.latitude));
        g_TimeSeries.SetGps(kGpsLongitude, scan.k, platform::Atof(scan.longitude));
        g_TimeSeries.SetGps(kGpsElevation, scan.k, 0.0);
      }
      if (opening && Contains(up, "SPECTRUM DETECTOR=")) {
        TakeSpectrum(tags, scan);
        if (scan.failed) return 0;
      }
    }
    have = tags.Next();
  }

  int n = scan.k;
  // An SBRVS file does not advance the sample counter, so its two records are set here.
  if (g_Icd1SbrvsFile == 1) n = scan.sbrvsStarted ? 2 : 0;
  if (n <= 0) return 0;
  // The last record ends where the file does, so that no spectrum of it is left out.
  g_ScanRecordPositions.Set(n + 1, frame.Length());
  if (g_Icd1SbrvsFile == 1) g_ScanRecordPositions.Set(3, frame.Length());
  FinishCalibration();
  for (int d = 1; d < kDetectorTableElements; ++d) {
    // Every detector that is switched on starts out selected, both for the sum and for the chart.
    g_GammaSumFlags[d] = g_ChartGammaSelected[d] = g_GammaDetectorOn[d] == 1 ? 1 : 0;
    g_NeutronSumFlags[d] = g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d] == 1 ? 1 : 0;
  }
  if (g_Icd1SbrvsFile == 1) {
    g_BackgroundSampleIndex = 1;
    g_BackgroundLabelCountdown = 2;
  }
  CopyFirstRecordToSlotZero();
  return n;
}

}  // namespace icd1
