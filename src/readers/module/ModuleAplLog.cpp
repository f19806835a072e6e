// The module's APL log reader: a calibration line, a line of column titles, then one
// TAB-separated measurement per line, its spectrum a comma-separated list in the last field.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/module/ModuleParts.h"

namespace {

// Indexes the log once, then serves each request by seeking straight to one line. On action 0,
// Probe recognises the file and hands the first measurement's leading field to Open, which stores
// the calibration and each line's offset in the slot and finishes by reading record 1. Other
// actions go directly to Read, so they rely on a slot that Open has already filled. Each line
// passes through the shared g_ModuleLineBuffer, so whatever must outlive the next line read has to
// be copied first.
constexpr int kHeaderLimit = 200;
constexpr int kTitleLimit = 100;
// One more than the record cap, so the loop still reaches the line after record 149999 and can
// report the cut.
constexpr int kLinesExamined = 150000;
constexpr int kRecordCap = 149999;
constexpr int kProgressGap = 2;

// Offsets of the TABs of a line, the k-th (from 1) at element k - 1.
std::vector<size_t> TabsOf(std::string_view line) {
  std::vector<size_t> tabs;
  for (size_t i = line.find('\t'); i != std::string_view::npos; i = line.find('\t', i + 1)) tabs.push_back(i);
  return tabs;
}

// Field f (from 0) when its leading TAB lies at 1 or later and before the closing TAB.
bool Field(std::string_view line, const std::vector<size_t>& tabs, size_t f, std::string_view& out) {
  // The first field has no leading TAB and the last no closing one, so both are refused. With TABs
  // at 4 and 9, field 1 is characters 5 to 8. On failure `out` keeps its old value.
  if (f == 0 || f >= tabs.size()) return false;
  const size_t open = tabs[f - 1], close = tabs[f];
  if (open < 1 || open >= close) return false;
  out = line.substr(open + 1, close - open - 1);
  return true;
}

// The coefficient written as "<name>..." up to one character before `next`.
double Coefficient(std::string_view line, std::string_view name, std::string_view next) {
  const size_t at = line.find(name);
  const size_t end = line.find(next);
  if (at == std::string_view::npos || at < 1 || end == std::string_view::npos || end <= at + name.size()) return 0.0;
  // Leaves out the separator before `next`: in " a0=1.5,a1=" the value starts at 4 and `next` at
  // 8, so 8 - 1 - 4 = 3 characters give "1.5".
  return platform::Atof(line.substr(at + name.size(), end - 1 - (at + name.size())));
}

bool Probe(ModuleWork& work, std::string& identity) {
  const std::string head = work.file.ReadAt(0, 30);
  if (!platform::StartsWith(head, "# Calibration Coefficcients:") && !platform::StartsWith(head, "# Calibration Coefficients:")) {
    return false;
  }
  int64_t at = 0;
  ReadModuleLine(work.file, at, kHeaderLimit);
  if (!ReadModuleLine(work.file, at, kHeaderLimit) || !platform::StartsWith(g_ModuleLineBuffer, "ComputerName")) return false;
  // The 200-byte cut holds here too, so the measurement's first TAB and first comma must both lie
  // within it.
  if (!ReadModuleLine(work.file, at, kHeaderLimit)) return false;
  const std::string& third = g_ModuleLineBuffer;
  if (third.find(',') == std::string::npos || third.find('\t') == std::string::npos) return false;
  identity = third.substr(0, third.find('\t'));
  return true;
}

int Read(ModuleWork& work, int record) {
  const ModuleSlot& slot = work.slot;
  InitRecordResult(slot);
  int64_t at = slot.positions.Get(record);
  ReadModuleLine(work.file, at, 0);
  const std::string_view line = g_ModuleLineBuffer;
  const std::vector<size_t> tabs = TabsOf(line);
  std::string_view field;
  if (Field(line, tabs, 12, field)) g_ModuleResult.liveTime = platform::Atof(field) / 1000.0;
  if (Field(line, tabs, 13, field)) g_ModuleResult.realTime = platform::Atof(field) / 1000.0;
  // The spectrum has no closing TAB, so Field cannot fetch it. A comma in an earlier field skips
  // the spectrum; with no comma at all, find gives npos and the test still passes.
  if (!tabs.empty() && tabs.back() >= 1 && tabs.back() < line.find(',')) {
    g_ModuleResult.channels = ParseNumberLine(line.substr(tabs.back() + 1));
  }
  if (Field(line, tabs, 2, field)) {
    // The log's time is in milliseconds; values below 1000 divide to 0 and leave date and time
    // unset.
    const int64_t seconds = platform::Atoi64(field) / 1000;
    if (seconds > 0) {
      g_ModuleResult.startDate = platform::FormatLocalTime(static_cast<time_t>(seconds), "%d-%b-%y");
      g_ModuleResult.startTime = platform::FormatLocalTime(static_cast<time_t>(seconds), "%I:%M:%S %p");
    }
  }
  const ModuleCalibrationEntry& calibration = slot.calibration[0];
  g_ModuleResult.calibForm = calibration.form;
  for (int k = 0; k < 4; ++k) g_ModuleResult.coeffs[k] = calibration.coeffs[k];
  return record;
}

int Open(ModuleWork& work, const std::string& identity) {
  ModuleSlot& slot = work.slot;
  ClearModuleSlot(slot);
  int64_t at = 0;
  ReadModuleLine(work.file, at, kHeaderLimit);
  const std::string first = g_ModuleLineBuffer;
  const double a[4] = {Coefficient(first, "a0=", "a1="), Coefficient(first, "a1=", "a2="),
                       Coefficient(first, "a2=", "a3="), Coefficient(first, "a3=", "Elow=")};
  // Without a positive linear coefficient no calibration is stored.
  if (a[1] > 0.0) {
    ModuleCalibrationEntry& entry = slot.calibration[0];
    entry.form = 2;
    entry.name = "DET0";
    for (int k = 0; k < 4; ++k) entry.coeffs[k] = a[k];
    slot.calibrations = 1;
  }
  ReadModuleLine(work.file, at, kTitleLimit);

  g_ModuleGammaRecordCounts.Clear();
  g_ModuleGammaRecordTimes.Clear();
  int records = 0;
  int shown = -1;
  const int64_t length = work.file.Length();
  for (int examined = 0; examined < kLinesExamined; ++examined) {
    const int64_t lineStart = at;
    if (!ReadModuleLine(work.file, at, 0)) break;
    const std::string_view line = g_ModuleLineBuffer;
    const size_t firstTab = line.find('\t');
    // The log ends at the first line whose leading field differs from the first measurement's; a
    // blank line has no TAB and ends it too.
    if (firstTab == std::string_view::npos || line.substr(0, firstTab) != identity) break;
    if (records == kRecordCap) {
      work.cut = true;
      break;
    }
    const std::vector<size_t> tabs = TabsOf(line);
    std::string_view field;
    // Table rows count from 0 and positions from 1, so the row is worked out before `records` goes
    // up.
    const int row = records * kModuleDetectors;
    if (Field(line, tabs, 8, field)) g_ModuleGammaRecordCounts.Set(row, platform::Atof(field));
    if (Field(line, tabs, 12, field)) g_ModuleGammaRecordTimes.Set(row, platform::Atof(field) / 1000.0);
    ++records;
    slot.positions.Set(records, lineStart);
    if (length > 0) {
      const int percent = static_cast<int>(lineStart * 100 / length);
      if (percent > shown) {
        StepModuleProgress(work, percent);
        // Spaces out the updates: after a step at 10 percent, the next comes at 13 or later.
        shown = percent + kProgressGap;
      }
    }
  }
  slot.records = records;
  slot.loaded = true;
  slot.devicePath = "APL/LOG/";
  slot.fileKindText = "APL Log File";
  slot.gammaDetectors = 1;
  slot.gammaNames[0] = "GDet#0";
  slot.gammaOn[0] = 1;
  slot.aplLog = true;
  if (records == 0) return 0;
  return Read(work, 1);
}

}  // namespace

int ReadAplLogFile(ModuleWork& work, int action) {
  if (action > 0) return Read(work, action);
  std::string identity;
  if (!Probe(work, identity)) return -1;
  return Open(work, identity);
}
