/*
 * Keeps the stored calibration slots in step with their text file, the caption rows and the combo.
 * StartStoredCalibrations empties the slots, fills them provisionally from the captions, then lets
 * the slot file replace them. Reading and writing mirror each other: a record line holds the name,
 * five coefficients and an optional heading that declares how many pair or table lines follow.
 * Changing a prefix, the field order or a count on one side therefore requires the same change on
 * the other. The file carries just the real deviation pairs; ReadPairs adds an end point on each
 * side in memory.
 */
#include "calibration/StoredCalibrations.h"

#include <algorithm>
#include <cmath>

#include "app/MainWindowControls.h"
#include "app/ProgramInfo.h"
#include "app/StartupConfig.h"
#include "calibration/TextFileLines.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

using platform::Atof;
using platform::Atol;
using platform::Find;
using platform::FormatExponent;
using platform::Mid;

// Applies to every line read here. The description check in StoredCalibrationDialogs.cpp uses the
// same number, so change them together.
constexpr int kLineLimit = 256;
constexpr const char* kHeader = "<StoredCalibrations Ver: 2.0>";
constexpr const char* kHeaderPrefix = "<StoredCalibrations ";
constexpr const char* kEmptyRecord = "<Empty Slot>";
constexpr size_t kEmptyCaptionWidth = 95;
constexpr const char* kPairPrefix = "    <Deviation>";
constexpr const char* kEntryPrefix = "    <Energy>";
constexpr int kFieldWidth = 15;  // characters a pair's deviation or a table entry is read from
constexpr int kLengthWidth = 6;  // characters a table length is read from
// The end points lie far outside the real pairs: the low one at this energy, the high one
// kHighEndOffset above the last pair.
constexpr double kLowEndEnergy = -10000.0;
constexpr double kHighEndOffset = 100000.0;

// Caption rows: the name and the coefficients in fixed columns.
constexpr int kCaptionNameWidth = 31;
constexpr int kCaptionNumberWidth = 12;
// These columns must agree with the field widths that StoredCalibrationCaption writes, because
// PrefillFromCaptions reads its rows back by position.
constexpr int kCaptionOffsetColumn = 50;
constexpr int kCaptionGainColumn = 63;
constexpr int kCaptionSecondColumn = 76;
constexpr int kCaptionThirdColumn = 95;
constexpr int kCaptionFourthColumn = 108;
constexpr int kCaptionLongForm = 111;  // rows this long carry the 3rd- and 4th-order fields
// Caption rows 0 and 1 belong to the two fixed combo items, so slot s uses row s + 2.
constexpr int kFirstSlotCaption = 2;

std::string PadCut(const std::string& text, size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

// "% .4e" with a three-digit exponent.
std::string SignColumnE4(double v) {
  std::string text = FormatExponent(v, 4, false);
  return text[0] == '-' ? text : " " + text;
}

// The blank-separated field of `text` that starts at `pos`; pos moves past its blank.
std::string NextField(const std::string& text, int& pos) {
  const int blank = Find(text, ' ', pos);
  std::string field = blank < 0 ? Mid(text, pos) : Mid(text, pos, blank - pos);
  pos = blank < 0 ? static_cast<int>(text.size()) : blank + 1;
  return field;
}

// The number in the `width` characters after the first "= " of `text` at or after `from`; 0 without one.
int32_t DeclaredCount(const std::string& text, int from, int width) {
  const int eq = Find(text, "= ", from);
  if (eq < 0) return 0;
  return Atol(Mid(text, eq + 2, width));
}

bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// Reads the declared pairs into entries 1 .. n, leaving entry 0 and entry n + 1 for the end
// points. The count is the text between "= " and the closing parenthesis.
void ReadPairs(platform::File& file, StoredCalibration& slot, const std::string& rest, int from) {
  const int eq = Find(rest, "= ", from);
  const int close = eq < 0 ? -1 : Find(rest, ')', eq);
  const std::string countText = eq < 0      ? std::string()
                                : close < 0 ? Mid(rest, eq + 2)
                                            : Mid(rest, eq + 2, close - eq - 2);
  // The limit leaves room for both end points, and a negative count becomes 0.
  int n = std::clamp<int32_t>(Atol(countText), 0, kMaxRealDeviationPairs);
  std::string line;
  for (int k = 1; k <= n; ++k) {
    ReadTextLine(file, kLineLimit, line);
    if (!line.starts_with(kPairPrefix)) {
      // One line without the pair prefix discards all pairs, not just the rest; the end points
      // below then carry deviation 0.
      n = 0;
      break;
    }
    const int start = static_cast<int>(std::char_traits<char>::length(kPairPrefix));
    const int blank = Find(line, ' ', start);
    slot.deviationEnergies[k] = Atof(blank < 0 ? Mid(line, start) : Mid(line, start, blank - start));
    // A line with an energy and no blank after it counts as deviation 0.
    slot.deviations[k] = blank < 0 ? 0.0 : Atof(Mid(line, blank + 1, kFieldWidth));
  }
  // The end points repeat the nearest deviation, so the correction stays flat outside the pairs.
  // Pairs (100, 0.5) and (2000, -1) become four entries, with (-10000, 0.5) in front and (102000,
  // -1) behind. With no pairs the two entries are -10000 and 90000, both with deviation 0.
  slot.deviationEnergies[0] = kLowEndEnergy;
  slot.deviations[0] = n > 0 ? slot.deviations[1] : 0.0;
  slot.deviationEnergies[n + 1] = slot.deviationEnergies[n] + kHighEndOffset;
  slot.deviations[n + 1] = n > 0 ? slot.deviations[n] : 0.0;
  slot.deviationCount = n + 2;
}

void ReadTable(platform::File& file, StoredCalibration& slot, const std::string& rest, int from,
               int boundary) {
  // The six characters read may include the closing parenthesis, as in "4096)"; the number ends
  // before it. The clamp bounds both the allocation and the loop.
  const int length = std::clamp<int32_t>(DeclaredCount(rest, from, kLengthWidth), 0, kStoredTableMaxLength);
  slot.boundary = boundary;
  // Storage that already has room for two entries beyond the declared length is kept.
  if (slot.TableCapacity() < length + 2) slot.table.assign(static_cast<size_t>(length) + 2, 0.0);
  slot.tableLength = length;
  const int start = static_cast<int>(std::char_traits<char>::length(kEntryPrefix));
  std::string line;
  for (int k = 0; k < length; ++k) {
    ReadTextLine(file, kLineLimit, line);
    if (!line.starts_with(kEntryPrefix)) {
      // A table is taken whole or not at all: one wrong line sets the length to 0, so the entries
      // already read go unused.
      slot.tableLength = 0;
      break;
    }
    slot.table[static_cast<size_t>(k)] = Atof(Mid(line, start, kFieldWidth));
  }
}

// Checks the coefficients and just those pair and table entries that the counts declare in use;
// leftovers beyond them are ignored.
bool SlotNumbersFinite(const StoredCalibration& slot) {
  const CalibrationPolynomial& c = slot.coefficients;
  const double coefficients[5] = {c.offset, c.gain, c.second, c.third, c.fourth};
  if (!AllFinite(coefficients, 5)) return false;
  if (slot.deviationCount > 0 && (!AllFinite(slot.deviationEnergies, slot.deviationCount) ||
                                  !AllFinite(slot.deviations, slot.deviationCount))) {
    return false;
  }
  return slot.tableLength == 0 || AllFinite(slot.table.data(), slot.tableLength);
}

// One slot record (and the pair or entry lines it declares).
void ReadSlot(platform::File& file, int s) {
  StoredCalibration& slot = g_StoredCalibrations[s];
  // Emptied first, so that each early return leaves an empty slot rather than a provisional one
  // from the captions.
  SetSlotEmpty(slot);
  std::string line;
  ReadTextLine(file, kLineLimit, line);
  if (line.starts_with(kEmptyRecord) || !line.starts_with('<') || (line.size() > 1 && line[1] == '>')) return;
  // The last '>' ends the name, because a name may contain that character while the numbers and
  // heading after it do not: "<A>B>" gives the name "A>B".
  const int close = platform::ReverseFind(line, '>');
  if (close < 1) return;  // no name ends on this line

  slot.empty = 0;
  slot.name = Mid(line, 1, close - 1);
  int pos = close + 1;
  CalibrationPolynomial& c = slot.coefficients;
  // NextField moves pos along, so this order has to match the order in which RecordHead writes the
  // coefficients.
  for (double* value : {&c.offset, &c.gain, &c.second, &c.third, &c.fourth})
    *value = Atof(NextField(line, pos));

  const std::string rest = Mid(line, pos);
  const int paren = Find(rest, '(');
  if (paren >= 0) {
    const int pairs = Find(rest, "(DevPairs =", paren);
    const int exact = Find(rest, "(ExactEnergies =", paren);
    const int bound = Find(rest, "(BoundEnergies =", paren);
    // Pairs are looked for first, in line with the writer, which puts out a table only when a slot
    // has no pairs.
    if (pairs >= 0) {
      ReadPairs(file, slot, rest, pairs);
    } else if (bound >= 0) {
      ReadTable(file, slot, rest, bound, 1);
    } else if (exact >= 0) {
      ReadTable(file, slot, rest, exact, 0);
    }
  }
  // Checked after the pair or table lines have been read, so that rejecting this slot still leaves
  // the file at the next record.
  if (!SlotNumbersFinite(slot)) {
    SetSlotEmpty(slot);
    return;
  }
  g_DetCalibCaptions[s + kFirstSlotCaption] = StoredCalibrationCaption(slot);
}

// The slots named by the settings file's captions, before the slot file is read.
void PrefillFromCaptions() {
  // Counts the slots filled so far, not rows. Empty rows are skipped, so the captions fill the
  // slots without gaps: if the first named row is row 5, it goes to slot 0.
  int next = 0;
  for (int row = 0; row < kDetCalibCaptionsUsed && next < kStoredCalibrationCount; ++row) {
    const std::string& caption = g_DetCalibCaptions[row];
    const std::string name = platform::Left(caption, kCaptionNameWidth);
    if (platform::ToUpper(name).find("EMPTY") != std::string::npos) continue;
    CalibrationPolynomial c;
    c.offset = Atof(Mid(caption, kCaptionOffsetColumn, kCaptionNumberWidth));
    c.gain = Atof(Mid(caption, kCaptionGainColumn, kCaptionNumberWidth));
    c.second = Atof(Mid(caption, kCaptionSecondColumn, kCaptionNumberWidth));
    // Shorter rows lack the higher-order fields, and both terms keep the default of the
    // polynomial.
    if (caption.size() >= static_cast<size_t>(kCaptionLongForm)) {
      c.third = Atof(Mid(caption, kCaptionThirdColumn, kCaptionNumberWidth));
      c.fourth = Atof(Mid(caption, kCaptionFourthColumn, kCaptionNumberWidth));
    }
    if (row < kFirstSlotCaption) continue;  // the two fixed items name no slot
    const double values[5] = {c.offset, c.gain, c.second, c.third, c.fourth};
    if (!AllFinite(values, 5)) continue;
    StoredCalibration& slot = g_StoredCalibrations[next++];
    slot.empty = 0;
    slot.name = name;
    slot.coefficients = c;
  }
}

// The first line of a non-empty slot's record, without its line end: the name, the coefficients
// and the heading of its pairs or its table.
std::string RecordHead(const StoredCalibration& slot) {
  std::string out = "<" + slot.name + ">";
  const CalibrationPolynomial& c = slot.coefficients;
  for (double v : {c.offset, c.gain, c.second, c.third, c.fourth}) out += FormatExponent(v, 6, false) + " ";
  if (slot.deviationCount >= 1) {
    // The end points are not written: a deviationCount of 5 gives "(DevPairs = 3)".
    out += platform::FormatPrintf("(DevPairs = %d)", std::clamp(slot.deviationCount - 2, 0, kMaxRealDeviationPairs));
  } else if (slot.tableLength >= 1) {
    const int length = std::min({slot.tableLength, kStoredTableMaxLength, slot.TableCapacity()});
    out += platform::FormatPrintf(slot.boundary == 1 ? "(BoundEnergies = %d)" : "(ExactEnergies = %d)", length);
  }
  return out;
}

std::string SlotRecord(StoredCalibration& slot) {
  if (slot.empty != 0) return std::string(kEmptyRecord) + kLineEnd;
  if (slot.tableLength >= 1 && slot.deviationCount < 1) {
    // Cuts the slot itself to the limits RecordHead uses, so the entry lines written below match
    // the declared number. ReadTable would otherwise drop the table or leave lines over for the
    // next slot.
    slot.tableLength = std::min({slot.tableLength, kStoredTableMaxLength, slot.TableCapacity()});
  }
  std::string out = RecordHead(slot) + kLineEnd;
  if (slot.deviationCount >= 1) {
    const int n = std::clamp(slot.deviationCount - 2, 0, kMaxRealDeviationPairs);
    for (int k = 1; k <= n; ++k) {
      out += kPairPrefix + FormatExponent(slot.deviationEnergies[k], 6, false) + " " +
             FormatExponent(slot.deviations[k], 6, false) + kLineEnd;
    }
  } else if (slot.tableLength >= 1) {
    for (int k = 0; k < slot.tableLength; ++k) {
      out += kEntryPrefix + FormatExponent(slot.table[static_cast<size_t>(k)], 6, false) + kLineEnd;
    }
  }
  return out;
}

}  // namespace

// The table's storage is left allocated; the zero counts are what mark its contents as unused. The
// name matters too, as the combo shows it and PrefillFromCaptions skips rows that carry it.
void SetSlotEmpty(StoredCalibration& slot) {
  slot.empty = 1;
  slot.name = "Empty Slot";
  slot.coefficients = CalibrationPolynomial{};
  slot.tableLength = 0;
  slot.boundary = 0;
  slot.deviationCount = 0;
}

// The widths produce the columns that are read back: 32 + 18 = 50 for the offset, then 63 for the
// gain, 76 for the second term, 76 + 17 + 2 = 95 for the third and 108 for the fourth.
std::string StoredCalibrationCaption(const StoredCalibration& slot) {
  const CalibrationPolynomial& c = slot.coefficients;
  const std::string zero = SignColumnE4(0.0) + " ";
  return PadCut(slot.name, 32) + PadCut("Phrase or Word", 18) + PadCut(SignColumnE4(c.offset), 13) +
         PadCut(SignColumnE4(c.gain), 13) + PadCut(SignColumnE4(c.second), 17) + "0 " + zero + zero;
}

void LoadStoredCalibrations() {
  platform::File file;
  // The older path is tried only when the newer file cannot be opened. Without either file, or
  // without a known header, the slots keep what the captions gave them.
  if (!file.OpenRegular(g_FilePaths.storedCalibrationsV2) && !file.OpenRegular(g_FilePaths.storedCalibrations))
    return;
  std::string line;
  ReadTextLine(file, kLineLimit, line);
  if (!line.starts_with(kHeaderPrefix)) return;
  for (int s = 0; s < kStoredCalibrationCount; ++s) ReadSlot(file, s);
}

// Builds the whole text before writing anything, with one record per slot in slot order, since the
// file carries no slot numbers. Tables may be shortened on the way by SlotRecord.
bool SaveStoredCalibrations() {
  std::string text = std::string(kHeader) + kLineEnd;
  for (StoredCalibration& slot : g_StoredCalibrations) text += SlotRecord(slot);
  if (platform::WriteWholeFile(g_FilePaths.storedCalibrationsV2, text)) return true;
  // Fetched right after the failed write, before another platform call can replace the code.
  const int code = platform::LastError();
  platform::Host().MessageBox(
      platform::FormatPrintf("Error #%d: Could not store settings to StoredCalibrationsV2.dat\n\n"
                             "If this problem continues, please report it to %s\n"
                             "(Rebooting your computer may reset this problem.)",
                             code, kSupportEmail),
      "Vantorel", platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

void StartStoredCalibrations() {
  for (StoredCalibration& slot : g_StoredCalibrations) SetSlotEmpty(slot);
  PrefillFromCaptions();
  // Gives each slot its starting storage before the file is read, so ReadTable reallocates just
  // for tables that do not fit.
  for (StoredCalibration& slot : g_StoredCalibrations) slot.table.assign(kStoredTableStartCapacity, 0.0);
  LoadStoredCalibrations();
  // Item 1 is "Use Calibration from Current File", so no stored slot is in force at the start.
  g_StoredCalibrationChoice = 1;
  RebuildStoredCalibrationCombo();
  Controls().SelectComboItem(kStoredCalibComboId, 1);
}

// Leaves out the line end and the pair or table lines, which are separate lines with their own
// limit.
int StoredRecordLineLength(const StoredCalibration& slot) {
  return slot.empty != 0 ? static_cast<int>(std::string_view(kEmptyRecord).size())
                         : static_cast<int>(RecordHead(slot).size());
}

void RebuildStoredCalibrationCombo() {
  Controls().SetComboItems(kStoredCalibComboId, StoredCalibrationComboItems());
}

void RebuildStoredCalibrationCaptions() {
  for (int s = 0; s < kStoredCalibrationCount; ++s) {
    const StoredCalibration& slot = g_StoredCalibrations[s];
    std::string row = slot.empty != 0 ? slot.name : StoredCalibrationCaption(slot);
    // Pads the short name to a fixed row width. Because the name contains "Empty", the next start
    // skips the row instead of making a slot of it.
    if (slot.empty != 0 && row.size() < kEmptyCaptionWidth) row.resize(kEmptyCaptionWidth, ' ');
    g_DetCalibCaptions[s + kFirstSlotCaption] = row;
  }
}

// The order is relied on elsewhere: slot s is item s + 2, so another fixed item would shift the
// offsets used by the store dialog code.
std::vector<std::string> StoredCalibrationComboItems() {
  std::vector<std::string> items{"Channel/Energy Toggle  (Cntl+K)", "Use Calibration from Current File "};
  for (const StoredCalibration& slot : g_StoredCalibrations) items.push_back(slot.name);
  return items;
}
