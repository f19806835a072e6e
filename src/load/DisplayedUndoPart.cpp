/*
 * Copies the displayed spectrum and its related values from the global stores into an undo record,
 * and writes them back on request. Both directions reach the per-record tables through a clamped
 * display slot, while the record keeps the slot number as it was. The read-out texts and
 * calibration terms are captured but not written back here.
 */
#include "load/DisplayedUndoPart.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/MainWindowControls.h"
#include "load/SpectrumDefaults.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

// Channels the displayed spectrum holds (element c + 1 = channel c).
constexpr int kDisplayableChannels = kPrimaryCountsCapacity - 2;

// Keeps a slot number outside the tables from indexing past their ends.
int ClampedSlot(int slot) { return std::clamp(slot, 0, kRecordSlots - 1); }

// Cuts a path that is too long and still terminates it; the fixed format keeps a percent sign in a
// name literal.
void CopyText(char (&to)[kFilePathSize], const std::string& from) { std::snprintf(to, sizeof to, "%s", from.c_str()); }

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext&) {
  // An existing record is reused so its counts keep their storage. The cast is unchecked: the slot
  // must be empty or hold this record type.
  if (!slot) slot = std::make_unique<DisplayedUndoRecord>();
  auto& r = static_cast<DisplayedUndoRecord&>(*slot);
  const int s = ClampedSlot(g_DisplaySlot);
  r.currentRecord = g_CurrentRecord;
  r.displaySlot = g_DisplaySlot;
  r.spectrumLoaded = g_SpectrumLoaded;
  r.liveTime = g_RecordLiveTimes[s];
  r.realTime = g_RecordRealTimes[s];
  r.neutronCounts = g_FileNeutronCounts;
  r.neutronTime = g_FileNeutronTime;
  r.slotNeutronCounts = g_RecordNeutronCounts[s];
  r.slotNeutronTime = g_RecordNeutronTimes[s];
  r.liveText = Controls().ControlText(kLiveTimeBoxId);
  r.deadText = Controls().ControlText(kDeadTimeBoxId);
  r.neutronText = Controls().ControlText(kNeutronBoxId);
  r.doubleBinCount = g_DoubleBinCount;
  r.resolutionClass = g_DetectorResolutionMask;
  const RecordCalibrationTable& t = g_RecordCalibCoeffs;
  const double coeffs[5] = {t.offset[s], t.gain[s], t.x2[s], t.x3[s], t.x4[s]};
  std::copy(std::begin(coeffs), std::end(coeffs), r.slotCoeffs);
  r.filePath = g_DisplayedFilePath;
  r.fileName = g_DisplayedFileName;
  r.devicePath = g_FileDevicePath;
  // The limit keeps the copy below, which starts at element 1, inside the counts array.
  r.channelCount = std::clamp(g_PrimaryChannelCount, 0, kDisplayableChannels);
  r.counts.assign(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + r.channelCount);
}

void PutBack(const UndoPartRecord& record, const UndoPartContext&) {
  const auto& r = static_cast<const DisplayedUndoRecord&>(record);
  g_CurrentRecord = r.currentRecord;
  g_DisplaySlot = r.displaySlot;
  g_SpectrumLoaded = r.spectrumLoaded;
  // Uses the saved slot, so the times and neutron values return to the row they came from.
  const int s = ClampedSlot(r.displaySlot);
  g_RecordLiveTimes[s] = r.liveTime;
  g_RecordRealTimes[s] = r.realTime;
  g_FileNeutronCounts = r.neutronCounts;
  g_FileNeutronTime = r.neutronTime;
  g_RecordNeutronCounts[s] = r.slotNeutronCounts;
  g_RecordNeutronTimes[s] = r.slotNeutronTime;
  g_DoubleBinCount = r.doubleBinCount;
  g_DetectorResolutionMask = r.resolutionClass;
  CopyText(g_DisplayedFilePath, r.filePath);
  CopyText(g_DisplayedFileName, r.fileName);
  g_FileDevicePath = r.devicePath;
  g_PrimaryChannelCount = r.channelCount;
  // Elements beyond the restored channel count are not cleared.
  std::copy(r.counts.begin(), r.counts.end(), g_PrimaryCounts + 1);
}

}  // namespace

UndoPart DisplayedUndoPart() { return UndoPart{Capture, PutBack, nullptr}; }
