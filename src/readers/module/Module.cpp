// The module's request handling: slot checks, the open of the request's file, the sub-reader
// chain and the copy of the working result into the caller's record.
#include "readers/module/Module.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderProgress.h"
#include "load/SpectrumReader.h"
#include "readers/module/ModuleParts.h"

namespace {

constexpr int kLongestPath = 999;
constexpr int kAnswerChannels = 65536;
constexpr int64_t kWindowBytes = 16 * 1024;

using SubReader = int (*)(ModuleWork&, int);
struct KindReader {
  int kind;
  SubReader read;
};
// The order an open tries them in; a read enters at its slot's kind.
constexpr KindReader kChain[] = {
    {kModuleKindAplLog, ReadAplLogFile},
    {kModuleKindGr135V1, ReadGr135BinaryV1},
    {kModuleKindGrAsciiPlus, ReadGrAsciiPlus},
    {kModuleKindGrAscii, ReadGrAscii},
};

// A text that does not fit its field is left out whole rather than cut.
template <size_t N>
void CopyWholeOrNothing(char (&field)[N], const std::string& text, size_t longest) {
  // A device path of 91 characters, for example, exceeds its limit of 90 and leaves the field
  // empty.
  CopyBounded(field, text.size() > longest ? std::string() : text);
}

// The record only borrows these arrays. They are shared by all slots and rewritten by later
// requests, so a caller who needs the values longer has to copy them.
void PointAtBuffers(SpectrumRecord& record) {
  record.Counts = g_ModuleCounts;
  record.ChannelEnergies = g_ModuleChannelEnergies;
  record.DeviationEnergies = g_ModuleDeviationEnergies;
  record.Deviations = g_ModuleDeviations;
}

// ErrorText is not touched here, which leaves its wording to the caller.
void ClearRecordResult(SpectrumRecord& record) {
  record.ChannelCount = 0;
  std::fill(std::begin(g_ModuleCounts), std::end(g_ModuleCounts), 0.0);
  record.GammaDetectorCount = 0;
  record.NeutronDetectorCount = 0;
  record.GammaDetectorNames[0][0] = '\0';
  record.NeutronDetectorNames[0][0] = '\0';
  for (char* text : {record.DevicePath, record.FileText, record.StartDate, record.StartTime, record.TextA,
                     record.FileKindText, record.Description, record.TextB, record.TextC, record.TextD, record.TextE,
                     record.TextF, record.CodeText}) {
    text[0] = '\0';
  }
  record.LiveTime = record.RealTime = record.NeutronTime = 0.0;
  // No measured count can be -1, so a missing neutron reading stays distinct from a count of zero.
  record.NeutronCounts = -1.0;
  record.CalibForm = SpectrumRecord::kPlainForm;
  std::fill(std::begin(record.CalibCoeffs), std::end(record.CalibCoeffs), 0.0);
  std::fill(std::begin(record.SecondCalibCoeffs), std::end(record.SecondCalibCoeffs), 0.0);
  record.ChannelEnergyTableOn = 0;
  record.DeviationPairCount = 0;
  std::fill(std::begin(g_ModuleDeviationEnergies), std::end(g_ModuleDeviationEnergies), 0.0);
  std::fill(std::begin(g_ModuleDeviations), std::end(g_ModuleDeviations), 0.0);
  PointAtBuffers(record);
}

// Returns the failure code so that a check can clear the record, set the message and leave in one
// statement.
int Fail(SpectrumRecord& record, const std::string& text) {
  ClearRecordResult(record);
  CopyBounded(record.ErrorText, text);
  return kModuleFailed;
}

// Runs on an open only; a read of a single record leaves the detector lists in the caller's record
// as they are.
void CopyFileLevel(const ModuleSlot& slot, SpectrumRecord& record) {
  record.GammaDetectorCount = slot.gammaDetectors;
  record.NeutronDetectorCount = slot.neutronDetectors;
  for (int d = 0; d < kModuleDetectors; ++d) {
    CopyBounded(record.GammaDetectorNames[d], slot.gammaNames[d]);
    CopyBounded(record.NeutronDetectorNames[d], slot.neutronNames[d]);
    record.GammaDetectorOn[d] = slot.gammaOn[d];
    record.NeutronDetectorOn[d] = slot.neutronOn[d];
  }
  record.AplLogFile = slot.aplLog ? 1 : 0;
  record.FileText[0] = '\0';
}

// Takes what the sub-reader left in g_ModuleResult, so it may run only after one has succeeded.
void CopyResult(const ModuleSlot& slot, SpectrumRecord& record) {
  const ModuleResult& r = g_ModuleResult;
  // Has to come before the Data pointers are taken below, so that they refer to tables already
  // sized for the slot's records.
  SizeModuleDetectorTables(slot.records);
  record.ChannelCount = std::clamp(r.channels, 0, kAnswerChannels);
  PointAtBuffers(record);
  record.GammaRecordCounts = g_ModuleGammaRecordCounts.Data();
  record.GammaRecordTimes = g_ModuleGammaRecordTimes.Data();
  record.NeutronRecordCounts = g_ModuleNeutronRecordCounts.Data();
  record.NeutronRecordTimes = g_ModuleNeutronRecordTimes.Data();
  record.LiveTime = r.liveTime;
  record.RealTime = r.realTime;
  record.NeutronTime = r.neutronTime;
  record.NeutronCounts = r.neutronCounts;
  CopyWholeOrNothing(record.DevicePath, r.devicePath, 90);
  CopyWholeOrNothing(record.FileKindText, r.fileKindText, 298);
  record.TextA[0] = '\0';
  CopyBounded(record.StartDate, r.startDate);
  CopyBounded(record.StartTime, r.startTime);
  const uint8_t mcaSegment[4] = {1, 0, 1, 0};
  std::memcpy(record.ChnMcaSegment, mcaSegment, sizeof mcaSegment);
  for (char* text : {record.Description, record.TextB, record.TextC, record.TextD, record.TextE, record.TextF,
                     record.CodeText}) {
    text[0] = '\0';
  }
  record.CalibForm = r.calibForm;
  std::copy(std::begin(r.coeffs), std::end(r.coeffs), record.CalibCoeffs);
  std::fill(std::begin(record.SecondCalibCoeffs), std::end(record.SecondCalibCoeffs), 0.0);
  record.ChannelEnergyTableOn = 0;
  record.DeviationPairCount = 0;
  // Replaces the "Error Not Defined" that the entry point writes before it does anything else.
  CopyBounded(record.ErrorText, "No Error Message.");
}

}  // namespace

// ---- The request's file ---------------------------------------------------------------------------

bool ModuleFile::Open(const std::string& path) {
  if (!OpenForLoad(file_, path)) return false;
  // A negative size counts as an empty file, for which ReadAt returns nothing.
  length_ = std::max<int64_t>(file_.Size(), 0);
  return true;
}

// Serves small reads from a buffered window, so that sub-readers can ask for a few bytes at a time
// without a file access for each.
std::string ModuleFile::ReadAt(int64_t position, size_t bytes) {
  if (position < 0 || position >= length_ || bytes == 0) return {};
  // Cutting the request at the file's end keeps the window test below from asking for bytes that
  // do not exist.
  const int64_t want = std::min<int64_t>(static_cast<int64_t>(bytes), length_ - position);
  const int64_t windowEnd = windowStart_ + static_cast<int64_t>(window_.size());
  // The window is refilled when any part of the request lies outside it. With a window of bytes 0
  // to 16383, six bytes at 16380 start a new one at 16380.
  if (position < windowStart_ || position + want > windowEnd) {
    // Takes at least 16 KiB, or the whole request if that is larger, but stops at the file's end.
    window_.assign(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(want, kWindowBytes), length_ - position)), '\0');
    windowStart_ = position;
    // After a failed seek the window is empty, so the read below asks for zero bytes and the
    // caller gets an empty text.
    if (!file_.Seek(position)) window_.clear();
    // Shrunk to the bytes really read, or the zeros it was filled with would pass for file data
    // after a short read.
    window_.resize(file_.Read(window_.data(), window_.size()));
  }
  const int64_t from = position - windowStart_;
  if (from >= static_cast<int64_t>(window_.size())) return {};
  return window_.substr(static_cast<size_t>(from), static_cast<size_t>(want));
}

// ---- Helpers the sub-readers share -------------------------------------------------------------------

void ClearModuleSlot(ModuleSlot& slot) {
  slot.loaded = false;
  slot.kind = kModuleKindNone;
  slot.records = 0;
  slot.positions.Clear();
  slot.path.clear();
  slot.devicePath.clear();
  slot.fileKindText.clear();
  slot.gammaDetectors = slot.neutronDetectors = 0;
  for (int d = 0; d < kModuleDetectors; ++d) {
    slot.gammaNames[d].clear();
    slot.neutronNames[d].clear();
    // Detectors start switched on, including the places that no name has filled yet.
    slot.gammaOn[d] = slot.neutronOn[d] = 1;
  }
  slot.calibrations = 0;
  for (ModuleCalibrationEntry& entry : slot.calibration) entry = ModuleCalibrationEntry{};
  slot.aplLog = false;
  slot.lineLimit = 0;
}

void InitRecordResult(const ModuleSlot& slot) {
  // Replacing the whole result keeps one record's values from showing up in the next. The device
  // path and kind text belong to the file, so they come from the slot.
  g_ModuleResult = ModuleResult{};
  g_ModuleResult.devicePath = slot.devicePath;
  g_ModuleResult.fileKindText = slot.fileKindText;
  std::fill(std::begin(g_ModuleDeviationEnergies), std::end(g_ModuleDeviationEnergies), 0.0);
  std::fill(std::begin(g_ModuleDeviations), std::end(g_ModuleDeviations), 0.0);
}

void SizeModuleDetectorTables(int records) {
  // At least one record's worth is kept, so the tables have room even for a slot without records.
  const int elements = std::clamp(records, 1, kModuleRecordCapacity) * kModuleDetectors;
  for (auto* table : {&g_ModuleGammaRecordCounts, &g_ModuleGammaRecordTimes, &g_ModuleNeutronRecordCounts,
                      &g_ModuleNeutronRecordTimes}) {
    // Tables are only enlarged here; one already big enough from a larger file is left alone.
    if (table->Size() < elements) table->Span(0, elements);
  }
}

void StepModuleProgress(const ModuleWork& work, int percent) {
  if (work.showProgress) SetReaderProgress(percent);
}

// ---- The entry point -------------------------------------------------------------------------------

int ProcessSpectrumRecordRequest(SpectrumRecord& record) {
  // Written first so that a return without its own message, such as the not-recognised one, still
  // leaves a text.
  CopyBounded(record.ErrorText, "Error Not Defined");
  if (record.Slot < 0 || record.Slot >= kModuleSlotCount) return Fail(record, "Invalid Memory Location");
  ModuleSlot& slot = g_ModuleSlots[record.Slot];
  // The action -1 empties the slot, 0 opens a file into it, and a number from 1 reads that record.
  const int action = record.Action;
  if (action == -1) {
    ClearRecordResult(record);
    // Dropping the flag is enough, since a read checks it before it uses anything else in the
    // slot.
    slot.loaded = false;
    return 0;
  }
  if (action < -1) return Fail(record, "Action Not Recognized");
  const bool open = action == 0;
  if (open) {
    slot.kind = kModuleKindNone;
  } else {
    if (!slot.loaded) return Fail(record, "Memory Location Empty");
    // Checked after the loaded flag because the record count means nothing in an empty slot.
    if (action > slot.records) return Fail(record, "Invalid Record Request");
  }
  bool showProgress = false;
  std::string path = slot.path;
  if (open) {
    showProgress = record.ProgressRequested == 1 && ReaderProgressWindowShown();
    // strnlen stops at the end of the field, as a path that fills it may have no terminating zero.
    path.assign(record.Path, strnlen(record.Path, sizeof record.Path));
    if (static_cast<int>(path.size()) > kLongestPath) return Fail(record, "File Path Error");
    slot.path = path;
  }

  ModuleFile file;
  if (!file.Open(path)) {
    const std::string text = platform::SystemErrorText(file.Error());
    return Fail(record, text);
  }
  ModuleWork work{file, slot, showProgress};
  int result = kModuleNotRecognised;
  int kind = kModuleKindNone;
  const auto* first = std::begin(kChain);
  // A read starts at the reader that opened the slot. If no entry has the slot's kind, the loop
  // does not run and the result stays not recognised.
  if (!open) first = std::find_if(std::begin(kChain), std::end(kChain), [&](const KindReader& k) { return k.kind == slot.kind; });
  for (const auto* reader = first; reader != std::end(kChain); ++reader) {
    result = reader->read(work, action);
    // Any other answer ends the search, a failure included, so later readers are not tried on a
    // file that one has recognised.
    if (result != kModuleNotRecognised) {
      kind = reader->kind;
      break;
    }
  }
  if (result == kModuleNotRecognised) {
    // The slot now names a file of no kind it knows: none of its former records may be read.
    if (open) slot.loaded = false;
    return kModuleNotRecognised;
  }
  if (result <= 0) {
    if (open) slot.loaded = false;
    return Fail(record, "Error Reading File");
  }
  slot.kind = kind;
  if (open) {
    // Set again because ClearModuleSlot, which a sub-reader can call during an open, empties the
    // path that later reads need.
    slot.path = path;
    if (work.cut) NoteReadTruncated();
    CopyFileLevel(slot, record);
  }
  CopyResult(slot, record);
  // Opens and reads both return the number of records in the file, not the number of the record
  // just read.
  return slot.records;
}
