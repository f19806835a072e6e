#include "charts/ChartSumReaders.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "load/ProbeChain.h"
#include "load/SpectrumReader.h"
#include "load/SpectrumRecord.h"
#include "readers/module/Module.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

SumSampleReader SummingShortRead(int (SpectrumReader::*member)(ShortReaderRequest)) {
  return [member](int s) {
    SpectrumReader reader;
    return (reader.*member)({READER_READ_FOR_SUM, s, g_ChartFilePath, g_RecordPositions.Get(s)});
  };
}
SumSampleReader SummingFullRead(int (SpectrumReader::*member)(ReaderRequest)) {
  return [member](int s) {
    SpectrumReader reader;
    return (reader.*member)({READER_READ_FOR_SUM, s, g_ChartFilePath, g_RecordPositions.Get(s), g_FileDevicePath});
  };
}

// The readers a file of a multi-detector system type may have been loaded by, each behind its
// loaded-by flag.
struct LoadedByRow {
  const int* loadedBy;
  SumSampleReader (*make)();
};
template <auto Member>
SumSampleReader Summing() {
  if constexpr (std::is_invocable_v<decltype(Member), SpectrumReader&, ShortReaderRequest>) {
    return SummingShortRead(Member);
  } else {
    return SummingFullRead(Member);
  }
}

const LoadedByRow kSpectrometerRows[] = {
    {&g_LoadedByN42RsiSpectrometer, &Summing<&SpectrumReader::ReadN42RsiSpectrometer>},
    {&g_LoadedByN42v2006, &Summing<&SpectrumReader::ReadN42v2006>},
    {&g_LoadedByN42RsiMulti, &Summing<&SpectrumReader::ReadN42RsiMulti>},
    {&g_LoadedByN42Ardims, &Summing<&SpectrumReader::ReadN42Ardims>},
    {&g_LoadedBySimpleCsv, &Summing<&SpectrumReader::ReadSimpleCsv>},
    {&g_LoadedByN42Icd1Ortec, &Summing<&SpectrumReader::ReadN42Icd1Ortec>},
    {&g_LoadedBySpecPortalCsv, &Summing<&SpectrumReader::ReadSpecPortalCsv>},
};
const LoadedByRow kSurveyRows[] = {
    {&g_LoadedByN42Icd1Portal, &Summing<&SpectrumReader::ReadN42Icd1Portal>},
    {&g_LoadedByN42MpsPod, &Summing<&SpectrumReader::ReadN42MpsPod>},
    {&g_LoadedBySpecPortalCsv, &Summing<&SpectrumReader::ReadSpecPortalCsv>},
    {&g_LoadedByN42RsiMulti, &Summing<&SpectrumReader::ReadN42RsiMulti>},
    {&g_LoadedByRsvBinary, &Summing<&SpectrumReader::ReadRsvBinary>},
    {&g_LoadedByFlexSpecMobile, &Summing<&SpectrumReader::ReadFlexSpecMobile>},
};

// The spectroscopic-portal readers are asked by record number alone (their samples' positions are
// their own), through the binding of their row in the probe chain: a reader counts here once its
// row is built, and not before.
SumSampleReader SummingProbeRow(const char* reader) {
  for (const ProbeRow& row : ProbeRows()) {
    if (row.call == nullptr || std::strcmp(row.reader, reader) != 0) continue;
    const ReaderBinding call = row.call;
    return [call](int s) { return call({.mode = READER_READ_FOR_SUM, .record = s, .position = 0}); };
  }
  return {};
}

template <size_t N>
SumSampleReader FirstLoader(const LoadedByRow (&rows)[N]) {
  for (const LoadedByRow& row : rows) {
    if (*row.loadedBy == 1) return row.make();
  }
  return {};
}

}  // namespace

SumSampleReader SumReaderForLoadedFile() {
  if (g_LoadedByAspDailyFile == 1) return Summing<&SpectrumReader::ReadAspDailyFile>();
  if (g_ModuleFileLoaded == 1) return ModuleSumRead;
  if (g_LoadedByN42v2011System == 1) return Summing<&SpectrumReader::ReadN42v2011System>();
  switch (g_SystemType) {
    case 7: return SummingProbeRow("ReadN42Icd1SpecPortalRaytheon");
    case 9: return SummingProbeRow("ReadN42Icd1SpecPortalThermo");
    case 18: return Summing<&SpectrumReader::ReadN42Icd2Canberra>();
    case 24: return Summing<&SpectrumReader::ReadN42Icd1Portal>();
    case 26: return Summing<&SpectrumReader::ReadMptBinary>();
    case 88: return Summing<&SpectrumReader::ReadN42PortalRpm>();
    case 99: return FirstLoader(kSurveyRows);
    case 102: return FirstLoader(kSpectrometerRows);
    case 104: return Summing<&SpectrumReader::ReadGr460Binary>();
    default:
      // The readers of survey files are summed whatever type their file was given (an ICD1
      // portal file may be recorded as type 11).
      return FirstLoader(kSurveyRows);
  }
}

bool TakeOverModuleRecord(const SpectrumRecord& record, int result) {
  if (result < 0 || record.ChannelCount < 0 || (record.Counts == nullptr && record.ChannelCount > 0) ||
      !FillSumSlotOne(record.Counts, record.ChannelCount)) {
    g_SumSlotChannels[1] = 0;
    return false;
  }
  g_SumStartDate.assign(record.StartDate, strnlen(record.StartDate, sizeof record.StartDate));
  g_SumStartTime.assign(record.StartTime, strnlen(record.StartTime, sizeof record.StartTime));
  std::snprintf(g_RecordDates[1], kRecordDateSize, "%s", g_SumStartDate.c_str());
  std::snprintf(g_RecordTimes[1], kRecordDateSize, "%s", g_SumStartTime.c_str());
  g_SumSlotLiveTime = record.LiveTime;
  g_SumSlotRealTime = record.RealTime;
  g_SumSlotNeutronTime = record.NeutronTime;
  // The record's own neutron counts: a record without any must not take those of the sample read
  // before it.
  g_SumSlotNeutronCounts = record.NeutronCounts >= 0.0 ? record.NeutronCounts : -1.0;
  return true;
}

int ModuleSumRead(int sample) {
  SpectrumRecord record;
  record.Reset();
  record.Action = sample;
  record.Slot = 0;
  record.RequestFlag = 1;
  record.ProgressRequested = 0;
  const int result = ProcessSpectrumRecordRequest(record);
  return TakeOverModuleRecord(record, result) ? 1 : 0;
}
