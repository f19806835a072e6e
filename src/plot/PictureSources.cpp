/*
 * Collects what a picture file and the printed page say about the loaded file, reading the main
 * window's file box and global stores without changing them. Both functions return a filled
 * structure by value. Per-record texts and times come from the slot DisplaySlot picks, and
 * fixed-size character buffers are turned into strings by Bounded.
 */
#include "plot/PictureSources.h"

#include <cstring>

#include "app/MainWindowControls.h"
#include "calibration/CalibrationStore.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

// An index outside 0 to kRecordSlots - 1 falls back to slot 0, so the result can index the
// per-record arrays.
int DisplaySlot() { return g_DisplaySlot >= 0 && g_DisplaySlot < kRecordSlots ? g_DisplaySlot : 0; }

// strnlen stops at size, so a buffer filled to its last byte without a terminator is not read past
// its end.
std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

PictureFileInfo CurrentPictureFileInfo() {
  PictureFileInfo info;
  // A plain text comparison at the moment of the call; it turns false as soon as the box shows
  // anything else.
  info.fileBoxShowsLoadedFile =
      Controls().ControlText(kPictureFileNameBox) == Bounded(g_DisplayedFileName, sizeof g_DisplayedFileName);
  info.recordCount = g_RecordCount;
  info.currentRecord = g_CurrentRecord;
  info.secondLoaded = g_SecondLoaded == 1;
  info.secondRecordCount = g_SecondRecordCount;
  info.secondCurrentRecord = g_SecondRecordNumber;
  info.liveTimeKnown = g_FileLiveTimeRead == 1;
  info.liveTimeUnavailable = g_NoLiveTime == 1;
  return info;
}

PrintPageInputs CurrentPrintPageInputs() {
  using T = EnergyCalibration::Term;
  const int slot = DisplaySlot();
  PrintPageInputs in;
  in.fileNameText = Controls().ControlText(kPictureFileNameBox);
  in.instrumentInfo = Bounded(g_FileInstrumentInfo, kInstrumentInfoSize);
  in.description = Bounded(g_RecordDescriptions[slot], kRecordDescriptionSize);
  in.dateText = Bounded(g_RecordDates[slot], kRecordDateSize);
  in.timeText = Bounded(g_RecordTimes[slot], kRecordDateSize);
  in.record = g_CurrentRecord;
  in.channels = g_PrimaryChannelCount;
  in.liveTime = g_RecordLiveTimes[slot];
  in.realTime = g_RecordRealTimes[slot];
  in.liveTimeUnavailable = g_NoLiveTime == 1;
  const int first = g_RecordFirstChannel[slot];
  // The record's counts start at its own first channel: first 1024 with 512 channels sums 1024
  // through 1535.
  for (int c = 0; c < g_PrimaryChannelCount; ++c) in.totalCounts += g_LoadedCounts.Get(first + c);
  in.neutronCountsPresent = g_NeutronDataPresent == 1;
  in.neutronCounts = g_RecordNeutronCounts[slot];
  in.neutronCountTime = g_RecordNeutronTimes[slot];
  in.neutronAsRate = g_SystemType > 0 || g_FileIcdType > 0 || g_NeutronCountsValid == 1;
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  in.neutronSeeFile = g_FileDevicePath.rfind("RAYTHEON/ICD2", 0) == 0;
  in.timeAxis = g_McsData == 1;
  const double* k = g_PrimaryCalibration.coeffs;
  in.offset = k[T::kOffsetTerm];
  in.gain = k[T::kGainTerm];
  in.x2 = k[T::kQuadraticTerm];
  in.x3 = k[T::kCubicTerm];
  in.x4 = k[T::kQuarticTerm];
  in.deviationPairsFlag = g_RecordDeviationPairsOn[slot];
  return in;
}

