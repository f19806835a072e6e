#include "load/ProbeChain.h"

#include <algorithm>

#include "app/CProgressBarDlg.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "load/IaeaSpeReader.h"
#include "load/LaterServices.h"
#include "load/LoadSpectrumFile.h"
#include "load/RecordInstall.h"
#include "load/SpectrumReader.h"
#include "platform/HostServices.h"

int g_LoadedByRslPsText = 0;
int g_LoadedByN42Icd1RadSeeker = 0;
int g_LoadedByN42Icd2Symetrica = 0;
int g_LoadedByProtectUs = 0;
int g_LoadedByPagerXText = 0;
int g_LoadedByIaeaSpe = 0;
int g_LoadedByTextType3 = 0;
int g_LoadedByTextType2 = 0;
int g_LoadedByTextType1 = 0;
int g_LoadedByN42Ardims = 0;
int g_LoadedBySmithsCsv = 0;
int g_LoadedByGr460Binary = 0;
int g_LoadedByArisText = 0;
int g_LoadedByArisXml = 0;
int g_LoadedByN42MpsPod = 0;
int g_LoadedBySpecPortalCsv = 0;
int g_LoadedByTracsType1 = 0;
int g_LoadedByTracsType2 = 0;
int g_LoadedByN42Sam940 = 0;
int g_LoadedByPccBinary = 0;
int g_LoadedByN42Icd2Raytheon = 0;
int g_LoadedByAramXml = 0;
int g_LoadedByMptBinary = 0;
int g_LoadedByN42Icd1Portal = 0;
int g_LoadedByN42Icd2Hprds = 0;
int g_LoadedByN42Rsi = 0;
int g_LoadedByN42RsiMulti = 0;
int g_LoadedByN42RsiSpectrometer = 0;
int g_LoadedByN42v2011System = 0;
int g_LoadedByN42v2011Handheld = 0;
int g_LoadedByN42RiidEye = 0;
int g_LoadedByN42Icd1Ortec = 0;
int g_LoadedByN42v2006 = 0;
int g_LoadedByRadware1d = 0;
int g_LoadedBySpalaxFile = 0;
int g_LoadedByPcfBinary = 0;
int g_LoadedByRaiderShortXml = 0;
int g_LoadedByRaiderSpc = 0;
int g_LoadedByP3tFile = 0;
int g_LoadedByMcaBinary = 0;
int g_LoadedByTextType5 = 0;
int g_LoadedByCanberraTka = 0;
int g_LoadedBySpkBinary = 0;
int g_LoadedByPpcztData = 0;
int g_LoadedByNeutron2ALog = 0;
int g_LoadedByFissionMeterLog = 0;
int g_LoadedByListModeLmx = 0;
int g_LoadedByQmtList = 0;
int g_LoadedByQeltData = 0;
int g_LoadedByAspDailyFile = 0;
int g_LoadedByBacchusFile = 0;
int g_LoadedBySpawarLog = 0;
int g_LoadedByPortalDailyLog = 0;
int g_LoadedByN42AnalysisOnly = 0;
int g_LoadedByAspectMkc = 0;
int g_LoadedByCsvReport = 0;
int g_LoadedBySimpleCsv = 0;
int g_LoadedByCanberraAva = 0;
int g_LoadedByFlexSpecMobile = 0;
int g_LoadedByRsvBinary = 0;
int g_LoadedByRadAssistText = 0;
int g_LoadedByQsrReader = 0;
int g_ModuleFileLoaded = 0;
ConvertedTypeFlags g_ConvertedTypeFlags;

int g_RecordKindLabelBackground = 0;
int g_RecordKindLabelItem = 0;
int g_RecordKindLabelStabilization = 0;
int g_RecordKindLabelCalibration = 0;
int g_RecordKindLabelDescription = 0;
int g_NeutronCountsValid = 0;
int g_NeutronCountsSeeFile = 0;
int g_NoTimeWarnings = 0;
int g_QuietRecordStep = 0;
int g_FileVariant = 0;
int g_DisplayCleared = 1;
int g_StartAtFirstRecord = 0;
int g_Icd2NoSpectrumState = 0;
int g_CountRateProfile = 0;
int g_FullCountRateProfile = 0;
int g_LibraryFileLoaded = 0;
int g_FileHasPeakLabels = 0;
int g_ReadInProgress = 0;
int g_PortalVariantL = 0;
int g_PortalOdr = 0;
int g_Icd1SbrvsFile = 0;
int g_Icd1St20File = 0;
int g_Icd1RmdsFile = 0;
int g_Icd1RdscFile = 0;
int g_Icd1TotemPlusFile = 0;
int g_Rpm8Layout = 0;
int g_SpecPortalState = 0;
int g_FileHasRecordCalibrations = 0;
int g_FileGr135Serial = 0;
int g_FileGr135SoftwareVersion = 0;
int g_PortalReaderState = 0;
std::string g_FileAnalysisText;
std::string g_RecordAnalysisText;
std::string g_FileLocationName;
std::string g_FileInstrumentId;
std::string g_ListModeSummaryText;
std::string g_InfoStrings[kInfoStringElements];
int g_DetectiveKind = 0;
int g_FactoryBackground = 0;
int g_FileCalibrationError = 0;
double g_SpectrumMultiplier = 1.0;
int g_ProgressShowRecordText = 0;
int g_BatchBinningChoice = 0;

namespace {

// Every per-file int the chain and its claims set, so that one reset clears them all.
int* const kPerFileFlags[] = {
    &g_LoadedByRslPsText, &g_LoadedByN42Icd1RadSeeker, &g_LoadedByN42Icd2Symetrica, &g_LoadedByProtectUs,
    &g_LoadedByPagerXText, &g_LoadedByIaeaSpe, &g_LoadedByTextType3, &g_LoadedByTextType2,
    &g_LoadedByTextType1, &g_LoadedByN42Ardims, &g_LoadedBySmithsCsv, &g_LoadedByGr460Binary,
    &g_LoadedByArisText, &g_LoadedByArisXml, &g_LoadedByN42MpsPod, &g_LoadedBySpecPortalCsv,
    &g_LoadedByTracsType1, &g_LoadedByTracsType2, &g_LoadedByN42Sam940, &g_LoadedByPccBinary,
    &g_LoadedByN42Icd2Raytheon, &g_LoadedByAramXml, &g_LoadedByMptBinary, &g_LoadedByN42Icd1Portal,
    &g_LoadedByN42Icd2Hprds, &g_LoadedByN42Rsi, &g_LoadedByN42RsiMulti, &g_LoadedByN42RsiSpectrometer,
    &g_LoadedByN42v2011System, &g_LoadedByN42v2011Handheld, &g_LoadedByN42RiidEye, &g_LoadedByN42Icd1Ortec,
    &g_LoadedByN42v2006, &g_LoadedByRadware1d, &g_LoadedBySpalaxFile, &g_LoadedByPcfBinary,
    &g_LoadedByRaiderShortXml, &g_LoadedByRaiderSpc, &g_LoadedByP3tFile, &g_LoadedByMcaBinary,
    &g_LoadedByTextType5, &g_LoadedByCanberraTka, &g_LoadedBySpkBinary, &g_LoadedByPpcztData,
    &g_LoadedByNeutron2ALog, &g_LoadedByFissionMeterLog, &g_LoadedByListModeLmx, &g_LoadedByQmtList,
    &g_LoadedByQeltData, &g_LoadedByAspDailyFile, &g_LoadedByBacchusFile, &g_LoadedBySpawarLog,
    &g_LoadedByPortalDailyLog, &g_LoadedByN42AnalysisOnly, &g_LoadedByAspectMkc, &g_LoadedByCsvReport,
    &g_LoadedBySimpleCsv, &g_LoadedByCanberraAva, &g_LoadedByFlexSpecMobile, &g_LoadedByRsvBinary,
    &g_LoadedByRadAssistText, &g_LoadedByQsrReader,
    &g_RecordKindLabelBackground, &g_RecordKindLabelItem, &g_RecordKindLabelStabilization,
    &g_RecordKindLabelCalibration, &g_RecordKindLabelDescription, &g_NeutronCountsValid,
    &g_NeutronCountsSeeFile, &g_NoTimeWarnings, &g_QuietRecordStep, &g_FileVariant, &g_StartAtFirstRecord,
    &g_Icd2NoSpectrumState, &g_CountRateProfile, &g_FullCountRateProfile, &g_LibraryFileLoaded,
    &g_FileHasPeakLabels, &g_FewBinSpectrum, &g_ReadInProgress, &g_PortalVariantL, &g_PortalOdr,
    &g_Icd1SbrvsFile, &g_Icd1St20File, &g_Icd1RmdsFile, &g_Icd1RdscFile, &g_Icd1TotemPlusFile, &g_Rpm8Layout,
    &g_SpecPortalState, &g_FileHasRecordCalibrations, &g_FileGr135Serial, &g_FileGr135SoftwareVersion,
    &g_PortalReaderState, &g_DetectiveKind, &g_FactoryBackground, &g_FileCalibrationError,
    &g_ProgressShowRecordText, &g_WaterfallAvailable, &g_EnergyWindowsAvailable, &g_ProfileChartEnabled,
    &g_NoDescription, &g_Gr135Loaded, &g_Gr130Loaded,
};

constexpr int kPeakLabelWarningCount = 500;

// One row of the chain: a reader with the way its claim runs.
struct ProbeRow {
  // The reader, bound to the request form it takes: (mode, record, position) -> its result.
  int (*call)(int mode, int record, int64_t position);
  int* loadedBy;
  int systemType;
  int icdType;
  int recordCap;
  // Format-specific steps of the claim, each optional.
  void (*afterOpen)();      // once the instrument text is taken
  void (*afterRead)();      // after a successful first read, before the claim state
  void (*beforeInstall)();  // after the claim state, before record slot 1 is filled
  void (*afterInstall)();   // once record slot 1 is filled
  // The claim's switches.
  void (*settings)();
};

// ---- Row 7: the IAEA SPE reader -------------------------------------------------------------------

int CallIaeaSpe(int mode, int record, int64_t position) {
  return g_SpectrumReader.ReadIaeaSpeFile(ShortReaderRequest{mode, record, g_CurrentFilePath, position});
}

void SpeAfterOpen() {
  if (std::string_view(g_FileInstrumentInfo).find("Vantorel Library File:") != std::string_view::npos) {
    g_LibraryFileLoaded = 1;
  }
}

void WarnUnlessQuiet(const char* text, const char* caption) {
  if (g_QuietLoad == 0) platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void SpeAfterRead() {
  if (g_BatchRoiMode == 1) g_ReadPeakLabelCount = 0;
  if (g_ReadPeakLabelCount > kPeakLabelWarningCount) {
    WarnUnlessQuiet("Number of PeakLabels may not exceed 500!", "SPE File Read Error");
    g_ReadPeakLabelCount = kPeakLabelWarningCount;
  }
  if (g_ReadPeakLabelCount > 0) g_FileHasPeakLabels = 1;
  if (g_ReadChannelCount > kMaxDisplayedChannels) {
    WarnUnlessQuiet("Number of channels will be truncated to 32768.", "Vantorel Channel Limit (32k)");
    g_ReadChannelCount = kMaxDisplayedChannels;
  }
  if (g_ReadIcdType == 11) {
    g_FewBinSpectrum = 1;
    if (g_KeepRoisOnLoad != 1) g_RoiCount = 0;
    if (g_FileHasPeakLabels != 1) g_PeakLabelCount = 0;
    g_ReadPeakLabelCount = 0;
  }
}

void SpeBeforeInstall() { g_RecordCaption = g_ReadAnalysisText; }
void SpeAfterInstall() { g_RecordKindLabelDescription = 1; }
void SpeSettings() { g_NeutronCountsValid = 1; }

const ProbeRow kProbeRows[] = {
    {CallIaeaSpe, &g_LoadedByIaeaSpe, 0, 0, kMaxRecordCount, SpeAfterOpen, SpeAfterRead, SpeBeforeInstall,
     SpeAfterInstall, SpeSettings},
};

void CloseProgressWindow() {
  delete g_ProgressDialog;
  g_ProgressDialog = nullptr;
}

// The claim of a reader that answered READER_DETECT with 1.  False when the claim failed; the
// rows built so far all go on with the next row then, as if the reader had not claimed the file.
bool Claim(const ProbeRow& row) {
  if (g_ProgressDialog == nullptr && g_QuietLoad == 0) g_ProgressDialog = new CProgressBarDlg();

  // What the reader finds of the device path is taken whole: nothing of a previous file stays.
  g_ReadDevicePath.clear();
  const int records = row.call(READER_OPEN, 0, 0);
  if (records <= 0) return false;
  CopyBounded(g_FileInstrumentInfo, g_ReadInstrumentInfo);
  g_FileDevicePath = g_ReadDevicePath;
  if (row.afterOpen != nullptr) row.afterOpen();

  g_RecordCount = std::min(records, row.recordCap);
  for (int r = 1; r <= g_RecordCount; ++r) g_RecordPositions.Set(r, g_ScanRecordPositions.Get(r));
  g_StartAtFirstRecord = 1;

  if (row.call(READER_READ, 1, g_RecordPositions.Get(1)) <= 0) return false;
  if (row.afterRead != nullptr) row.afterRead();

  *row.loadedBy = 1;
  g_DisplaySlotCount = 1;
  g_DisplayCleared = 0;
  if (row.settings != nullptr) row.settings();
  g_FileIcdType = row.icdType;
  g_SystemType = row.systemType;
  g_ProfileChartEnabled = 0;
  g_CurrentRecord = 1;

  if (row.beforeInstall != nullptr) row.beforeInstall();
  AcceptReadResult(1);
  if (row.afterInstall != nullptr) row.afterInstall();
  if (g_QuietLoad == 0) PostMessageLine("CLEAR");
  return true;
}

}  // namespace

void ResetReaderFileState() {
  for (int* flag : kPerFileFlags) *flag = 0;
  g_ModuleFileLoaded = 0;
  g_ConvertedTypeFlags = ConvertedTypeFlags{};
  g_DisplayCleared = 1;
  g_SpectrumMultiplier = 1.0;
  g_FileInstrumentInfo[0] = '\0';
  g_FileDevicePath.clear();
  for (std::string* text : {&g_FileAnalysisText, &g_RecordAnalysisText, &g_FileLocationName,
                            &g_FileInstrumentId, &g_ListModeSummaryText}) {
    text->clear();
  }
}

ProbeOutcome RunProbeChain() {
  for (const ProbeRow& row : kProbeRows) {
    if (row.call(READER_DETECT, 0, 0) != 1) continue;
    if (Claim(row)) return ProbeOutcome::Claimed;
    CloseProgressWindow();
  }
  return ProbeOutcome::NoClaimant;
}
