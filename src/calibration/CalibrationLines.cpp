#include "calibration/CalibrationLines.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"
#include "calibration/TextFileLines.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

using platform::Find;
using platform::Mid;
using platform::Trimmed;

constexpr int kLineLimit = 100;
constexpr int kSubLinesRead = 2100;
constexpr int kAddLinesRead = 1000;
constexpr int kSubRetryWaitMs = 400;
constexpr double kEnergyCeiling = 100000.0;  // keV; user lines lie above 0 and below this
constexpr double kTieStep = 1e-6;            // keV between equal energies in the sorted list

constexpr const char* kWarningCaption = "WARNING";
constexpr const char* kMemoryExceeded =
    "User calibration memory exceeded!       \nWill truncate user calibration list.";
constexpr const char* kListFull =
    "Sorry!  Maximum number of user data reached!     \nPlease delete user supplied data to continue.";
constexpr const char* kBadName = "   Error reading nuclide name!    ";
constexpr const char* kBadEnergy = "   Error reading peak energy!   ";
constexpr const char* kBadYield = "   Error reading yield!   ";
constexpr const char* kCannotEdit = "Sorry!  Could not edit user calibration data!     ";

Lib1CalibLines& Table() { return g_Lib1CalibLines; }
int LineCount() { return std::clamp(g_Lib1CalibLines.count, 0, kCalibLineCapacity); }
int LibraryCount() { return std::clamp(g_Lib1CalibLines.libraryCount, 0, LineCount()); }

bool UsableEnergy(double e) { return std::isfinite(e) && e > 0.0 && e < kEnergyCeiling; }

bool ListFull() {
  return LineCount() >= kCalibLineCapacity || g_Lib1CalibLines.userLineCount >= kUserLineNoteCapacity;
}

void Warn(const std::string& text) {
  platform::Host().MessageBox(text, kWarningCaption, platform::MB_OK | platform::MB_ICONWARNING);
}

std::string ReportTo(const char* problem) {
  return std::string(problem) + "\n\nPlease report this problem to " + kSupportEmail;
}

const char* KindLabel(char kind) {
  switch (kind) {
    case 'B':
    case 'Q':
      return "Background";
    case 'C':
      return "Mult X-Rays";
    case 'D':
    case 'S':
      return "Th-232(d)";
    case 'E':
    case 'T':
      return "U-238(d)";
    case 'F':
    case 'V':
      return "Sum Peak";
    case 'G':
    case 'W':
      return "Np-237(d)";
    case 'H':
    case 'R':
      return "X-Ray";
    case 'J':
      return "Annihilation";
    case 'K':
      return "Mult Gammas";
    case 'Z':
      return "Escape Peak";
    default:
      return "";
  }
}

std::string LabelOf(const Lib1CalibLines::Line& line) {
  if (line.kind != kUserLineKind) return KindLabel(line.kind);
  const Lib1CalibLines& t = Table();
  if (line.noteIndex < 0 || line.noteIndex >= kUserLineNoteCapacity) return "";
  return t.userNotes[line.noteIndex];
}

// An "ADD: " record as the reader takes it: three commas (the first at position 5 or later), the
// trimmed name cut to 10 characters, a usable energy, the yield, and the trimmed note cut to 11.
struct AddRecord {
  std::string name;
  double energy = 0.0;
  float intensity = 0.0f;
  std::string note;
};

bool ParseAddRecord(const std::string& line, AddRecord& out) {
  if (!line.starts_with("ADD:")) return false;
  const int p1 = Find(line, ',');
  const int p2 = p1 < 0 ? -1 : Find(line, ',', p1 + 1);
  const int p3 = p2 < 0 ? -1 : Find(line, ',', p2 + 1);
  if (p1 < 5 || p3 < 0) return false;
  out.name = platform::Left(Trimmed(Mid(line, 4, p1 - 4)), kCalibSourceLength);
  out.energy = platform::Atof(Trimmed(Mid(line, p1 + 1, p2 - p1 - 1)));
  out.intensity = static_cast<float>(platform::Atof(Trimmed(Mid(line, p2 + 1, p3 - p2 - 1))));
  out.note = platform::Left(Trimmed(Mid(line, p3 + 1)), kUserLineNoteLength);
  return UsableEnergy(out.energy);
}

// A yield read from a file may be "nan", which equals nothing: two such yields are the same.
bool SameYield(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Whether an added line (its name, energy, yield and note) is the user line `line` with note `note`.
bool SameUserLine(const std::string& name, double energy, float intensity, const std::string& noteOf,
                  const Lib1CalibLines::Line& line, const std::string& note) {
  return name == line.source && energy == line.energy && SameYield(intensity, line.intensity) && noteOf == note;
}

// Appends a user line; the caller has checked that there is room.
void AppendUserLine(const AddRecord& record) {
  Lib1CalibLines& t = Table();
  Lib1CalibLines::Line& line = t.lines[LineCount()];
  line.energy = record.energy;
  line.source = record.name;
  line.intensity = record.intensity;
  line.kind = kUserLineKind;
  line.noteIndex = t.userLineCount;
  t.userNotes[t.userLineCount] = record.note;
  t.count = LineCount() + 1;
  ++t.userLineCount;
}

// Marks the first line of [0, end) that is not removed yet, has exactly this energy and whose
// source matches, as removed.
template <typename SourceMatch>
void MarkFirstRemoved(int end, double energy, SourceMatch matches) {
  for (int i = 0; i < end; ++i) {
    Lib1CalibLines::Line& line = Table().lines[i];
    if (line.energy == energy && line.kind != kRemovedLineKind && matches(line.source)) {
      line.kind = kRemovedLineKind;
      return;
    }
  }
}

bool AppendToFile(const std::string& path, const std::string& text) {
  platform::File file;
  if (!file.OpenRegular(path, "ab")) return false;
  const bool written = file.Write(text.data(), text.size()) == text.size();
  return file.Close() && written;
}

// CalibrationListAdd.dat without the records of `line` (and without records the reader would
// skip), replaced only once completely written.  A file that cannot be read, or whose reading
// fails part way, is left alone: rewriting it from what was read would lose the analyst's lines.
bool RewriteAddFileWithout(const Lib1CalibLines::Line& line, const std::string& note) {
  const std::string& path = g_FilePaths.calibrationListAdd;
  std::string kept;
  platform::File file;
  if (file.OpenRegular(path)) {
    std::string text;
    int addLines = 0;
    for (int i = 0;
         i < kAddLinesRead && addLines < kUserLineNoteCapacity && ReadTextLine(file, kLineLimit, text); ++i) {
      if (!text.starts_with("ADD:")) continue;
      ++addLines;
      AddRecord record;
      if (!ParseAddRecord(text, record)) continue;
      if (SameUserLine(record.name, record.energy, record.intensity, record.note, line, note)) continue;
      kept += text + kLineEnd;
    }
    if (file.Error() != 0) return false;
    file.Close();
  } else if (file.Error() != ENOENT) {
    return false;
  }
  return platform::WriteWholeFile(path, kept);
}

// Deletes a user file; a file that is not there counts as deleted.  Otherwise says so and gives
// false, so that the list in memory goes on agreeing with the file.
bool DeleteUserFile(const std::string& path) {
  if (platform::DeleteFile(path) || platform::LastError() == ENOENT) return true;
  Warn(ReportTo(kCannotEdit));
  return false;
}

bool AppendSubRecord(const Lib1CalibLines::Line& line) {
  const std::string& path = g_FilePaths.calibrationListSub;
  const std::string record =
      "SUB: " + line.source + ", " + platform::FormatPrintf("%.5f", line.energy) + kLineEnd;
  if (AppendToFile(path, record)) return true;
  WaitTicks(kSubRetryWaitMs);
  return AppendToFile(path, record);
}

}  // namespace

void ApplyCalibrationListSub() {
  platform::File file;
  if (!file.OpenRegular(g_FilePaths.calibrationListSub)) return;
  std::string line;
  for (int i = 0; i < kSubLinesRead && ReadTextLine(file, kLineLimit, line); ++i) {
    if (!line.starts_with("SUB:")) continue;
    const int comma = Find(line, ',');
    if (comma < 5) continue;
    const std::string name = Mid(line, 5, comma - 5);
    const double energy = platform::Atof(Mid(line, comma + 2));
    MarkFirstRemoved(LibraryCount(), energy,
                     [&name](const std::string& source) { return source.starts_with(name); });
  }
}

void ApplyCalibrationListAdd() {
  Table().userLineCount = 0;
  platform::File file;
  if (!file.OpenRegular(g_FilePaths.calibrationListAdd)) return;
  std::string line;
  for (int i = 0; i < kAddLinesRead && ReadTextLine(file, kLineLimit, line); ++i) {
    AddRecord record;
    if (!ParseAddRecord(line, record)) continue;
    if (!ListFull()) AppendUserLine(record);
    if (ListFull()) {
      Warn(kMemoryExceeded);
      return;
    }
  }
}

void Setup_Calibration_Lib() {
  Lib1CalibLines& t = Table();
  const int n = LineCount();
  // Equal energies come out last line first; lines whose energy is not a number go to the end.
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = n - 1 - i;
  std::stable_sort(order.begin(), order.end(), [&t](int a, int b) {
    const double ea = t.lines[a].energy;
    const double eb = t.lines[b].energy;
    if (std::isnan(ea) || std::isnan(eb)) return !std::isnan(ea) && std::isnan(eb);
    return ea < eb;
  });
  double previous = 0.0;
  for (int j = 0; j < n; ++j) {
    const Lib1CalibLines::Line& line = t.lines[order[static_cast<size_t>(j)]];
    Lib1CalibLines::SortedLine& out = t.byEnergy[j];
    out.energy = line.energy == previous ? line.energy + kTieStep : line.energy;
    previous = line.energy;
    out.source = line.source;
    out.intensity = line.intensity;
    out.kind = line.kind;
    out.label = LabelOf(line);
    out.lineIndex = order[static_cast<size_t>(j)];
  }
}

bool AcceptNewCalibrationLine(const std::string& name, const std::string& energy, const std::string& yield,
                              const std::string& note) {
  const std::string cleanName = Trimmed(name);
  const std::string yieldText = Trimmed(yield);
  const double e = platform::Atof(Trimmed(energy));
  if (cleanName.empty() || cleanName.find(',') != std::string::npos ||
      cleanName.size() > static_cast<size_t>(kCalibSourceLength)) {
    Warn(kBadName);
    return false;
  }
  if (!UsableEnergy(e)) {
    Warn(kBadEnergy);
    return false;
  }
  const double y = yieldText.empty() ? 0.0 : platform::Atof(yieldText);
  if (!std::isfinite(y)) {
    Warn(kBadYield);
    return false;
  }
  g_NewCalibrationLine.name = cleanName;
  g_NewCalibrationLine.energy = e;
  g_NewCalibrationLine.yield = y;
  g_NewCalibrationLine.note = platform::Left(Trimmed(note), kUserLineNoteLength);
  return true;
}

bool AddUserCalibrationLine() {
  if (ListFull()) {
    Warn(kListFull);
    return false;
  }
  const NewCalibrationLine& in = g_NewCalibrationLine;
  const std::string energyText = platform::FormatExponent(in.energy, 8, false);
  const std::string yieldText = platform::FormatExponent(in.yield, 5, false);
  const std::string record = "ADD: " + in.name + ", " + energyText + ", " + yieldText + ", " + in.note;
  if (!AppendToFile(g_FilePaths.calibrationListAdd, record + kLineEnd)) {
    Warn(ReportTo("Sorry!  Could not save user calibration data!     "));
    return false;
  }
  AddRecord added;
  added.name = platform::Left(in.name, kCalibSourceLength);
  added.energy = platform::Atof(energyText);
  added.intensity = static_cast<float>(platform::Atof(yieldText));
  added.note = platform::Left(in.note, kUserLineNoteLength);
  AppendUserLine(added);
  Setup_Calibration_Lib();
  platform::Host().MessageBox(
      platform::FormatPrintf("Calibration Line Added to Full List:  \n\n%s   %.3f keV", added.name.c_str(),
                             added.energy),
      "User Supplied Data", platform::MB_OK | platform::MB_ICONINFORMATION);
  return true;
}

bool RemoveCalibrationLine(int sortedIndex) {
  const int n = LineCount();
  if (sortedIndex < 0 || sortedIndex >= n) return false;
  const Lib1CalibLines::SortedLine shown = Table().byEnergy[sortedIndex];
  if (shown.lineIndex < 0 || shown.lineIndex >= n) return false;
  const Lib1CalibLines::Line line = Table().lines[shown.lineIndex];
  if (line.kind == kRemovedLineKind) return false;

  const std::string question = platform::FormatPrintf(
      "Remove this line from the calibration list:  \n\n%s   %.3f keV", shown.source.c_str(), shown.energy);
  if (platform::Host().MessageBox(question, "Remove Calibration Data", platform::MB_OKCANCEL) !=
      platform::IDOK) {
    return false;
  }
  const bool user = line.kind == kUserLineKind;
  const std::string note = LabelOf(line);
  if (!(user ? RewriteAddFileWithout(line, note) : AppendSubRecord(line))) {
    Warn(ReportTo(kCannotEdit));
    return false;
  }
  // Memory follows what the files will say at the next start.  A "SUB: " record hides the first
  // library line of that source and energy, whichever of equal lines was picked.  A user line may
  // repeat a library line, which must stay; the rewrite dropped every record of the user line, so
  // every user line those records made goes with it.
  if (user) {
    for (int i = LibraryCount(); i < n; ++i) {
      Lib1CalibLines::Line& other = Table().lines[i];
      if (other.kind == kUserLineKind &&
          SameUserLine(other.source, other.energy, other.intensity, LabelOf(other), line, note)) {
        other.kind = kRemovedLineKind;
      }
    }
  } else {
    MarkFirstRemoved(LibraryCount(), line.energy,
                     [&line](const std::string& source) { return source == line.source; });
  }
  Setup_Calibration_Lib();
  return true;
}

void RestoreCalibrationList() {
  Lib1CalibLines& t = Table();
  if (g_RestoreDeletedCalibLines != 0 && DeleteUserFile(g_FilePaths.calibrationListSub)) {
    for (int i = 0; i < LibraryCount(); ++i) t.lines[i].kind = t.libraryKinds[i];
  }
  if (g_DeleteUserCalibLines != 0 && DeleteUserFile(g_FilePaths.calibrationListAdd)) {
    t.count = LibraryCount();
    t.userLineCount = 0;
  }
  Setup_Calibration_Lib();
}
