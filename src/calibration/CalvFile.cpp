/*
 * Writes the primary calibration as CALv text and reads such text back into the targeted spectra.
 * Export builds the whole text in memory before it is written out. Import works in two stages: the
 * reader fills a local CalvContents and stops at the first refusal, and only accepted contents are
 * installed in the stores. Between the stages the old state is recorded for undo and as the
 * previous calibration, so those calls must stay ahead of the install.
 */
#include "calibration/CalvFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationStore.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/DeviationPairEnds.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/SecondStores.h"
#include "calibration/TextFileLines.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

using platform::FormatExponent;
using platform::Mid;

constexpr int kLineLimit = 100;
constexpr int kTableLimit = 1050;
// Real pairs may lie from minus to plus this energy, the places of the two end entries.
constexpr double kEndEntryEnergy = kDeviationEndEntryDistance;

constexpr const char* kHeader = "#Vantorel CALv File Ver:  4.00";
constexpr const char* kHeaderPrefix = "#Vantorel CALv";
// Matched with both blanks and without the minor number, so 4.00 and 4.10 both pass.
constexpr const char* kSupportedVersion = ":  4.";
constexpr const char* kEnd = "#END";
constexpr const char* kPairsLabel = "Deviation Pairs";
constexpr const char* kTableLabel = "Exact Energies";
// Used for writing only; the reader goes by the order of the lines and takes what follows the
// colon.
constexpr const char* kCoefficientLabels[5] = {
    "Offset (keV)           :", "Gain (keV / Chan)      :", "2nd Order Coef         :",
    "3rd Order Coef         :", "4th Order Coef         :"};

constexpr const char* kImportCaption = " Calibration Import Error";
constexpr const char* kNotCalvFile = "This is not a Vantorel calibration file! (*.CALv)";
constexpr const char* kUnsupportedVersion = "Sorry, this calibration file version is not supported.";
// The 98 is written out here, while the check uses kMaxRealDeviationPairs; keep the two in step.
constexpr const char* kTooManyPairs =
    "Maximum number of 98 Deviation Pairs exceeded!\n\nCalibration Import is aborted.";
constexpr const char* kPairsAndTable =
    "Devation Pairs and Exact Energies \nmay not be used together in Vantorel!\n\n"
    "Calibration Import is aborted.";
constexpr const char* kChannelMismatch =
    "Mismatch with Exact Energies and current number of channels!\n\nCalibration Import is aborted.";
constexpr const char* kTooManyEnergies =
    "Maximum number of 1024 Exact Energies exceeded!\n\nCalibration Import is aborted.";
constexpr const char* kIncomplete =
    "This calibration file is incomplete or damaged!\n\nCalibration Import is aborted.";
constexpr const char* kNotFinite =
    "This calibration file holds a number that cannot be used!\n\nCalibration Import is aborted.";
constexpr const char* kPairsNotRising =
    "Deviation Pair energies must rise from pair to pair\nwithin -100000 to 100000 keV!\n\n"
    "Calibration Import is aborted.";

// What a file holds, checked before anything is installed.
struct CalvContents {
  CalibrationPolynomial polynomial;
  int pairCount = 0;
  // Room for real pairs only, without the two end entries.
  double pairEnergies[kMaxRealDeviationPairs] = {};
  double pairDeviations[kMaxRealDeviationPairs] = {};
  // Channel-centre energies from channel 0 up; empty when the file gives no table.
  std::vector<float> table;
};

// "label  value" with the value's first digit in the same column whatever its sign.
std::string SignAligned(double v) { return (std::signbit(v) ? " " : "  ") + FormatExponent(v, 5, false); }

// Pairs are written only while switched on; a table is written whenever it has at least one
// channel.
std::string CalvText(const EnergyCalibration& c) {
  const CalibrationPolynomial p = c.Polynomial();
  const double values[5] = {p.offset, p.gain, p.second, p.third, p.fourth};
  std::string out = std::string(kHeader) + kLineEnd;
  for (int i = 0; i < 5; ++i) out += kCoefficientLabels[i] + SignAligned(values[i]) + kLineEnd;

  const int pairs = c.pairs.on > 0 ? std::clamp(c.pairs.count, 0, kDeviationPairCapacity) : 0;
  if (pairs > 0) {
    // With more than two entries the first and last are the end entries, which the file leaves
    // out. A count of 5 gives n = 3 and first = 1, so entries 1 to 3 are written.
    const int n = pairs > 2 ? pairs - 2 : pairs;
    const int first = pairs > 2 ? 1 : 0;
    out += platform::FormatPrintf("Deviation Pairs        :  %d", n) + kLineEnd;
    for (int k = first; k < first + n; ++k) {
      out += FormatExponent(c.pairs.energies[k], 5, false) + SignAligned(c.pairs.deviations[k]) + kLineEnd;
    }
  }

  const int count = std::clamp(c.table.count, 0, kChannelEnergyCapacity);
  // A boundary table of count entries edges count - 1 channels; the file gets their centres.
  const int channels = c.table.boundary == 1 ? count - 1 : count;
  // An empty boundary table gives -1 channels and a single edge gives 0; neither writes a section.
  if (channels >= 1) {
    out += platform::FormatPrintf("Exact Energies         :  %d", channels) + kLineEnd;
    // For a boundary table, edges 10 and 12 give the centre 11. The last k is count - 2, so k + 1
    // stays within the counted entries.
    for (int k = 0; k < channels; ++k) {
      const double e =
          c.table.boundary == 1 ? (static_cast<double>(c.table[k]) + c.table[k + 1]) / 2.0 : c.table[k];
      out += FormatExponent(e, 5, false) + kLineEnd;
    }
  }
  return out + kEnd + kLineEnd;
}

// True when `text`, after blanks, begins with a decimal number.
bool StartsWithNumber(std::string_view text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Target 3 makes both this and TargetsSecond true, so the length check and the install cover both
// spectra.
bool TargetsPrimary() { return g_CalibrationTarget == 1 || g_CalibrationTarget == 3; }
bool TargetsSecond() { return g_CalibrationTarget == 2 || g_CalibrationTarget == 3; }

// One deviation pair line: "energy deviation" after trimming.
const char* ReadPair(const std::string& raw, double& energy, double& deviation) {
  const std::string line = platform::Trimmed(raw);
  // The first blank ends the energy. The writer puts two blanks before a positive deviation;
  // StartsWithNumber skips the one left over.
  const int blank = platform::Find(line, ' ', 1);
  if (blank < 0 || !StartsWithNumber(line) || !StartsWithNumber(Mid(line, blank + 1))) return kIncomplete;
  energy = platform::Atof(line);
  deviation = platform::Atof(Mid(line, blank + 1));
  if (!std::isfinite(energy) || !std::isfinite(deviation)) return kNotFinite;
  return nullptr;
}

// Needs every pair read already. Returns nullptr when there are none.
const char* CheckPairsRise(const CalvContents& in) {
  double previous = -kEndEntryEnergy;
  for (int k = 0; k < in.pairCount; ++k) {
    const double e = in.pairEnergies[k];
    // The first energy may equal the lower limit, but each later one must exceed the one before
    // it: 0, 50, 50 is refused at the third pair.
    if (k == 0 ? e < previous : e <= previous) return kPairsNotRising;
    previous = e;
  }
  // The energies rise, so testing the last one against the upper limit covers them all.
  return in.pairCount > 0 && previous > kEndEntryEnergy ? kPairsNotRising : nullptr;
}

// Reads and checks the whole file; the message of the first refusal, or nullptr.
const char* ReadCalv(platform::File& file, CalvContents& in) {
  std::string line;
  ReadTextLine(file, kLineLimit, line);
  if (!line.starts_with(kHeaderPrefix)) return kNotCalvFile;
  if (platform::Find(line, kSupportedVersion) < 0) return kUnsupportedVersion;

  // The pointers follow the line order of the file, from the offset up to the x^4 term.
  double* coefficients[5] = {&in.polynomial.offset, &in.polynomial.gain, &in.polynomial.second,
                             &in.polynomial.third, &in.polynomial.fourth};
  for (double* value : coefficients) {
    ReadTextLine(file, kLineLimit, line);
    const int colon = platform::Find(line, ':');
    if (colon < 0) return kIncomplete;
    *value = platform::Atof(Mid(line, colon + 1));
    if (!std::isfinite(*value)) return kNotFinite;
  }

  // From here on `line` holds the next line not yet handled, and `more` tells whether there was
  // one. Each optional section is recognised by its label.
  bool more = ReadTextLine(file, kLineLimit, line);
  if (line.starts_with(kPairsLabel)) {
    const int32_t n = platform::Atol(Mid(line, platform::Find(line, ':') + 1));
    // Must come before the loop, since the pair arrays hold no more than this. A negative count is
    // taken as zero.
    if (n > kMaxRealDeviationPairs) return kTooManyPairs;
    in.pairCount = std::max<int32_t>(n, 0);
    for (int k = 0; k < in.pairCount; ++k) {
      if (!ReadTextLine(file, kLineLimit, line)) return kIncomplete;
      if (const char* error = ReadPair(line, in.pairEnergies[k], in.pairDeviations[k])) return error;
    }
    if (const char* error = CheckPairsRise(in)) return error;
    // Steps past the last pair, so that the table test below sees the line after the section.
    more = ReadTextLine(file, kLineLimit, line);
  }
  if (!more) return kIncomplete;  // the file stops before "#END"

  if (line.starts_with(kTableLabel)) {
    const int32_t length = platform::Atol(platform::Trimmed(Mid(line, platform::Find(line, ':') + 1)));
    // A length of zero or less leaves the table empty and is not an error, even beside pairs.
    if (length > 0) {
      if (in.pairCount > 0) return kPairsAndTable;
      // With target 3 the length has to match both spectra, since the same table goes into each.
      if ((TargetsPrimary() && length != g_PrimaryChannelCount) ||
          (TargetsSecond() && length != g_SecondChannelCount)) {
        return kChannelMismatch;
      }
      // Bounds the length before memory is reserved for it.
      if (length > kTableLimit) return kTooManyEnergies;
      in.table.resize(static_cast<size_t>(length));
      for (float& entry : in.table) {
        if (!ReadTextLine(file, kLineLimit, line) || !StartsWithNumber(line)) return kIncomplete;
        entry = static_cast<float>(platform::Atof(line));
        // Tested after narrowing, so a value such as 1e39, finite as a double but too large for a
        // float, is refused too.
        if (!std::isfinite(entry)) return kNotFinite;
      }
    }
  }
  return nullptr;
}

// Replaces the whole calibration of one spectrum; expects contents that ReadCalv accepted.
void Install(EnergyCalibration& c, const CalvContents& in) {
  c.SetPolynomial(in.polynomial);
  // Pairs and table are switched off first; otherwise a file with coefficients alone would leave
  // the old ones in force.
  c.pairs.on = 0;
  c.table.count = 0;
  if (in.pairCount > 0) {
    c.pairs.on = 1;
    SetRealDeviationPairs(c.pairs, in.pairEnergies, in.pairDeviations, in.pairCount);
  }
  if (!in.table.empty()) {
    c.table.count = static_cast<int>(in.table.size());
    // The file holds channel centres, so a boundary mark left from an earlier table must go.
    c.table.boundary = 0;
    for (int k = 0; k < c.table.count; ++k) c.table[k] = in.table[static_cast<size_t>(k)];
  }
}

}  // namespace

// Exports the primary calibration whatever the target setting is.
bool ExportCalibrationToCalv(const std::string& path) {
  if (!platform::WriteWholeFile(path, CalvText(g_PrimaryCalibration))) {
    // The reason goes with it: a read-only file, a missing folder, a FIFO and another user's link
    // each want something else done.
    platform::Host().MessageBox("Could Not Open File: " + platform::ShownLine(path) + "\n\n" + platform::SystemErrorText(errno), "Vantorel",
                                platform::MB_OK);
    return false;
  }
  platform::Host().MessageBox("Current Calibration Saved to: " + platform::ShownLine(path) +
                                  "\n\nNOTE:  You may drag this file into Vantorel to import calibration.",
                              "Calibration Saved", platform::MB_OK | platform::MB_ICONINFORMATION);
  return true;
}

bool ImportCalibrationFromCalv(const std::string& path) {
  platform::File file;
  if (!file.Open(path, "rb")) {
    ShowSystemErrorBox(file.Error(), "Could Not Open File", path);
    return false;
  }
  CalvContents contents;
  // Nothing in the stores has changed up to this point, so a refusal can simply return.
  const char* error = ReadCalv(file, contents);
  file.Close();
  if (error != nullptr) {
    platform::Host().MessageBox(error, kImportCaption, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }

  if (g_CalibrationPoints.count > 0) ClearCalibrationPointTable();
  // A caller that makes the import part of a larger step has recorded that step already.
  if (CalibrationUndoSuppressed() != 1) RecordUndoStep(kUndoCalibrationAndView);
  // Has to run before Install, or the coefficients kept as previous would be the new ones. The
  // undo step above likewise copies the calibration as it stands.
  SavePreviousCalibration();
  if (TargetsPrimary()) Install(g_PrimaryCalibration, contents);
  if (TargetsSecond()) Install(g_SecondCalibration, contents);
  g_PrimaryPairsOffByHand = 0;
  g_PrimaryTableOffByHand = 0;
  return true;
}
