/*
 * Saves the second spectrum's stores into an undo record and writes such a record back. Capture
 * and PutBack are handed out as a pair and meet only in that record, so a field added to one needs
 * its line in the other. Both touch the stores alone and redraw nothing. Counts, labels and record
 * positions go into vectors cut to the part in use.
 */
#include "load/SecondUndoPart.h"

#include <algorithm>
#include <memory>

#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

namespace {

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext&) {
  // The first capture makes the record and later ones refill it. The cast below relies on the slot
  // never holding another part's record.
  if (!slot) slot = std::make_unique<SecondUndoRecord>();
  auto& r = static_cast<SecondUndoRecord&>(*slot);
  r.shown = g_PlotSecondLoaded;
  r.loaded = g_SecondLoaded;
  r.channelCount = std::clamp(g_SecondChannelCount, 0, kSecondCountsCapacity);
  r.liveTime = g_SecondLiveTime, r.realTime = g_SecondRealTime;
  r.neutronCounts = g_SecondNeutronCounts, r.neutronTime = g_SecondNeutronTime;
  r.filePath = g_SecondFilePath, r.fileName = g_SecondFileName;
  r.recordNumber = g_SecondRecordNumber, r.recordCount = g_SecondRecordCount, r.fileKind = g_SecondFileKind;
  r.multiplier = g_SecondMultiplier, r.multiplierLog10 = g_SecondMultiplierLog10;
  r.offset = g_SecondOffset, r.logShift = g_SecondLogShift;
  r.histogramStyle = g_SecondHistogramStyle;
  r.peakLabelsShown = g_PeakLabelsShown;
  r.pairsSwitchedOff = g_SecondPairsSwitchedOff, r.tableSwitchedOff = g_SecondTableSwitchedOff;
  const int labels = std::clamp(g_SecondPeakLabelCount, 0, kPeakLabelSlots);
  r.labels.assign(g_SecondPeakLabels, g_SecondPeakLabels + labels);
  // Channel c sits at element c, so 1024 channels take elements 0 to 1024, one more than the
  // count. The clamp keeps that extra element within kSecondCountsCapacity when the count is
  // already at the limit.
  r.counts.assign(g_SecondCounts, g_SecondCounts + std::clamp(r.channelCount + 1, 0, kSecondCountsCapacity));
  r.devicePath = g_SecondDevicePath, r.fileExtension = g_SecondFileExtension;
  // Records count from 1 and element 0 is kept too, so 3 records save 4 positions; a negative
  // count saves none.
  const int positions = std::clamp(g_SecondRecordCount + 1, 0, kRecordPositionElements);
  r.positions.resize(static_cast<size_t>(positions));
  for (int k = 0; k < positions; ++k) r.positions[static_cast<size_t>(k)] = g_SecondRecordPositions.Get(k);
  r.isLibraryFile = g_SecondIsLibraryFile, r.normalizable = g_SecondNormalizable;
  r.exactEnergies = g_SecondExactEnergies, r.labelsShown = g_SecondLabelsShown;
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  const auto& r = static_cast<const SecondUndoRecord&>(record);
  g_PlotSecondLoaded = r.shown;
  g_SecondLoaded = r.loaded;
  g_SecondChannelCount = r.channelCount;
  g_SecondLiveTime = r.liveTime, g_SecondRealTime = r.realTime;
  g_SecondNeutronCounts = r.neutronCounts, g_SecondNeutronTime = r.neutronTime;
  g_SecondFilePath = r.filePath, g_SecondFileName = r.fileName;
  g_SecondRecordNumber = r.recordNumber, g_SecondRecordCount = r.recordCount, g_SecondFileKind = r.fileKind;
  g_SecondMultiplier = r.multiplier, g_SecondMultiplierLog10 = r.multiplierLog10;
  g_SecondOffset = r.offset, g_SecondLogShift = r.logShift;
  g_SecondHistogramStyle = r.histogramStyle;
  g_SecondPairsSwitchedOff = r.pairsSwitchedOff, g_SecondTableSwitchedOff = r.tableSwitchedOff;
  // Elements above the saved ones keep their old values; the channel count put back above bounds
  // the valid part.
  std::copy(r.counts.begin(), r.counts.end(), g_SecondCounts);
  g_SecondDevicePath = r.devicePath, g_SecondFileExtension = r.fileExtension;
  for (size_t k = 0; k < r.positions.size(); ++k) g_SecondRecordPositions.Set(static_cast<int>(k), r.positions[k]);
  g_SecondIsLibraryFile = r.isLibraryFile, g_SecondNormalizable = r.normalizable;
  g_SecondExactEnergies = r.exactEnergies;
  // Capture saves the label state whatever the action, so the choice falls here. The count comes
  // from the vector's size, which Capture held to kPeakLabelSlots.
  if (context.action == kUndoSecondSpectrum) {
    g_PeakLabelsShown = r.peakLabelsShown;
    g_SecondLabelsShown = r.labelsShown;
    g_SecondPeakLabelCount = static_cast<int>(r.labels.size());
    std::copy(r.labels.begin(), r.labels.end(), g_SecondPeakLabels);
  }
}

}  // namespace

UndoPart SecondUndoPart() { return UndoPart{Capture, PutBack, nullptr}; }
