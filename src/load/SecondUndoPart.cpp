#include "load/SecondUndoPart.h"

#include <algorithm>
#include <memory>

#include "stores/PeakStores.h"

namespace {

using R = SecondUndoRecord;

void CaptureDisplay(R& r) {
  r.loaded = g_SecondLoaded;
  r.channelCount = g_SecondChannelCount;
  r.multiplier = g_SecondMultiplier;
  r.multiplierLog10 = g_SecondMultiplierLog10;
  r.offset = g_SecondOffset;
  r.logShift = g_SecondLogShift;
}

void CaptureSpectrum(R& r, bool withLabels) {
  CaptureDisplay(r);
  r.liveTime = g_SecondLiveTime, r.realTime = g_SecondRealTime;
  r.neutronCounts = g_SecondNeutronCounts, r.neutronTime = g_SecondNeutronTime;
  r.recordCount = g_SecondRecordCount, r.recordNumber = g_SecondRecordNumber, r.fileKind = g_SecondFileKind;
  r.filePath = g_SecondFilePath, r.fileName = g_SecondFileName;
  r.pairsSwitchedOff = g_SecondPairsSwitchedOff, r.tableSwitchedOff = g_SecondTableSwitchedOff;
  const int n = std::clamp(g_SecondChannelCount + 1, 0, kSecondCountsCapacity);
  r.counts.assign(g_SecondCounts, g_SecondCounts + n);
  if (withLabels) {
    const int labels = std::clamp(g_SecondPeakLabelCount, 0, kPeakLabelCapacity);
    r.labels.assign(g_SecondPeakLabels, g_SecondPeakLabels + labels);
  }
}

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  if (!slot) slot = std::make_unique<R>();
  auto& r = static_cast<R&>(*slot);
  switch (context.action) {
    case kUndoCalibrationAndView:
      CaptureDisplay(r);
      break;
    case kUndoSecondSpectrum:
      CaptureSpectrum(r, true);
      break;
    case kUndoSpectrumArithmetic:
    case kUndoLoadFile:
      CaptureSpectrum(r, false);
      break;
    default: break;
  }
}

// The codes that replace the second spectrum reload it through its loader, which puts the rest
// back; the calibration-and-view step puts back what it saved as plain values.
void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  const auto& r = static_cast<const R&>(record);
  if (context.action != kUndoCalibrationAndView) return;
  g_SecondLoaded = r.loaded;
  g_SecondChannelCount = r.channelCount;
  g_SecondMultiplier = r.multiplier;
  g_SecondMultiplierLog10 = r.multiplierLog10;
  g_SecondOffset = r.offset;
  g_SecondLogShift = r.logShift;
}

}  // namespace

UndoPart SecondUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }
