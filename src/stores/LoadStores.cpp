/*
 * Defines the global variables that hold file-loading state, gives them their start values, and
 * lets one call put those values back. The variables come first and the reset table follows,
 * because C++ initialises namespace-scope objects of one source file in order of definition, so
 * the table is built from variables that already hold their start values. Other code reads and
 * writes the globals directly, and ResetLoadStores then runs the table over them. A new variable
 * needs both a definition above the table and an entry in it; without the entry it would keep its
 * last value through a reset.
 */
#include "stores/LoadStores.h"

#include "stores/StoreReset.h"

int g_RpmHasIdentifier = 0;
// Has no initialiser here, so its start value is whatever the type's own default construction
// gives. Changing the defaults in RpmRunTable therefore also changes what a reset restores.
RpmRunTable g_RpmRunTable;
int g_ProfilePresent = 0;
// Starts at 3 while the variable after it starts at 0, so a reset is not the same as zeroing
// everything. Clearing these variables by hand with 0 would leave a different state from the one
// at startup.
int g_SurveyChoice = 3;
int g_SurveyChoiceMemory = 0;
double g_FileDefaultGain = 0.0;
int g_FileDefault3keV = 0;
int g_DoubleBinCount = 0;
int g_FileParametersOpen = 0;
int g_FileParamsToggle = 0;
int g_DataWindowOpen = 0;
int g_DataWindowWanted = 0;
int g_FileParamsHotKeyOn = 0;
WindowAnchor g_DataWindowAnchor;
int g_FileParamsBottom = 0;
// The integer 0 converts to 0.0. The type is double, so a fractional gross count is kept rather
// than cut to a whole number.
double g_ReadGammaGrossCounts = 0;
std::string g_MeasurementLocation;
// Shares its length with g_RecordNeutronBackgroundMcps, so an index that is in range for one is in
// range for the other. The empty braces set all elements to zero.
int g_SampleOccupied[kSampleStateElements] = {};
int g_RecordNeutronBackgroundMcps[kSampleStateElements] = {};
SampleCodeReader g_SampleCodeReader = SampleCodeReader::None;
int g_FewBinSpectrum = 0;
// The braces fill the buffer with zero bytes, so it starts as an empty C string. Text written here
// may be at most kInstrumentInfoSize - 1 characters, since the last byte is needed for the
// terminator.
char g_FileInstrumentInfo[kInstrumentInfoSize] = {};
int g_SecondSpectrumAllowed = 0;
RebinStage g_RebinStage;
// Fixed table with valid rows 0 to kRebinEdgeRows - 1. It is reset separately from g_RebinStage,
// so both entries must stay in the table or a reset would pair a fresh stage with old edges.
RebinEdge g_RebinEdges[kRebinEdgeRows];
int g_RefreshInProgress = 0;
int g_ShownRecordCount = 0;
int g_ProgrammaticRecordStep = 0;
int g_ChartRecordStep = 0;
int g_KeepPopupOnRecordStep = 0;
// First of a run of independent flags that ends at g_LoadedByQsrReader. They are plain ints, so
// setting one does not clear another, and nothing in their definitions stops two from being set
// together. ResetLoadStores returns the whole run to 0, which is why a flag for a new format must
// also be added to the reset table.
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
int g_LoadedByN42PortalRpm = 0;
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
// The file and record data exist twice, here and in the g_SecondQsr pair below. The storage is
// separate, so filling the second pair leaves the first intact.
QSR_File_Data g_QsrFile;
QSR_Record_Data g_QsrRecord;
QSR_File_Data g_SecondQsrFile;
QSR_Record_Data g_SecondQsrRecord;
int g_ModuleFileLoaded = 0;
// Starts at 1, so the permission holds until some code withdraws it, and a reset grants it again.
int g_RecordRereadAllowed = 1;
ConvertedTypeFlags g_ConvertedTypeFlags;
int g_MorvilLoaded = 0;
// Not empty at startup: a reset brings back this name together with a counter of 0. The name has
// no directory part, so opening it unchanged resolves against the current working directory.
std::string g_MorvilOutputPath = "RefData.spe";
int g_MorvilOutputCounter = 0;
std::string g_MorvilFailedPath;
int g_ConvertedFromXml = 0;
// Starts at -1, which keeps the start state distinct from a stored result of 0.
int g_MorvilUnpackResult = -1;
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
// Starts at 1, unlike the flags around it, so the state at startup and after a reset counts as
// cleared.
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
int g_Icd2ChannelShift = 0;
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
// The elements are std::string objects, so they must be emptied by assignment or clear().
// Overwriting the array with zero bytes would corrupt them.
std::string g_InfoStrings[kInfoStringElements];
int g_DetectiveKind = 0;
int g_FactoryBackground = 0;
int g_FileCalibrationError = 0;
// 1.0 is the neutral factor: 250 counts times 1.0 stay 250, whereas a start value of 0.0 would
// turn any product into zero.
double g_SpectrumMultiplier = 1.0;
int g_ProgressShowRecordText = 0;
int g_BatchBinningChoice = 0;
int g_ListModeSampleCount = 0;
std::string g_DetectorInfoLine;
// A real channel count cannot be negative, so -1 never equals one. With 0 here, a load that gave
// zero channels would look the same as no earlier load.
int g_LastLoadChannelCount = -1;
int g_HpgeDetector = 0;
int g_DropRetryArmed = 0;
int g_ListModeDumpRequested = 0;
int g_DropShowsRecord = 0;
int g_OccupancyCount = 0;
// The start, end and state arrays have the same length, so one index is in range for all three and
// must stay below kOccupancyCapacity. The arrays do not grow, so the capacity has to be checked
// before an entry is added.
int g_OccupancyStart[kOccupancyCapacity] = {};
int g_OccupancyEnd[kOccupancyCapacity] = {};
int g_OccupancyState[kOccupancyCapacity] = {};
int g_OccupancyFound = 0;
std::string g_OffsetFocusText;
// A separate flag is needed because an empty string can itself be a saved text; testing
// g_OffsetFocusText for emptiness could not tell the two cases apart. The gain pair below follows
// the same pattern.
int g_OffsetFocusTextSaved = 0;
std::string g_GainFocusText;
int g_GainFocusTextSaved = 0;
int g_PeakLabelsShown = 0;
XmlScanWindow g_XmlWindow;
// 64 bits wide, so it can hold positions that a 32-bit int cannot, such as 2147483648, one past
// that type's maximum.
int64_t g_XmlTagStart = 0;
// The extra element leaves room for the terminator after kXmlTextCapacity characters, at index
// kXmlTextCapacity. There is no initialiser, but static storage is zeroed before the program runs,
// so the text starts empty.
char g_XmlText[kXmlTextCapacity + 1];
// Starts at -1.0 so that a genuine count of zero stays distinguishable from no value.
// g_FileNeutronTime starts at 0.0, so code that forms a rate must check the time before dividing.
double g_FileNeutronCounts = -1.0;
double g_FileNeutronTime = 0.0;
int g_KeepXWindow = 0;
std::string g_LoadRequestPath;
int g_LoadMode = 0;
int g_BatchPending = 0;
// Holds at most kBatchFileCapacity paths. g_BatchFileCount is a separate variable defined at the
// end of the list, so the two must be changed together.
std::string g_BatchFiles[kBatchFileCapacity];
int g_QuietLoad = 0;
int g_KeepRoisOnLoad = 0;
// This buffer and the three after it have the same size, so a terminated string from one fits in
// another. Being static they start zeroed, which makes them empty strings.
char g_CurrentFileName[kFilePathSize];
char g_DisplayedFilePath[kFilePathSize];
char g_DisplayedFileName[kFilePathSize];
char g_TempCopyPath[kFilePathSize];
int g_DirectLoadPending = 0;
int g_BatchSelectMode = 0;
int g_FileChosen = 0;
int g_FromRecentList = 0;
int g_ShowLoadingText = 0;
int g_UseLoaderPath = 0;
int g_JpegAskFirst = 1;
int g_OpenFilterIndex = 1;
int g_ZipCopyMade = 0;
int g_PrimaryChannelCount = 0;
// Fixed storage, so g_PrimaryChannelCount must not exceed kPrimaryCountsCapacity when it is used
// as a loop limit here. Both go back to zero on a reset.
double g_PrimaryCounts[kPrimaryCountsCapacity] = {};
int g_SpectrumLoaded = 0;
int g_NeutronFileLoaded = 0;
int g_PrimaryBarDisplay = 0;
int g_SystemType = 0;
int g_McsData = 0;
// Both elements are written out because {1} alone would give {1, 0}. The 16-bit type limits a
// value to 65535; larger ones wrap on assignment.
uint16_t g_ChnMcaSegment[2] = {1, 1};
int g_RecordCount = 0;
int g_BatchFileCount = 0;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kLoadStoresResets{
    stores::ResetEntry(g_RpmHasIdentifier),
    stores::ResetEntry(g_RpmRunTable),
    stores::ResetEntry(g_ProfilePresent),
    stores::ResetEntry(g_SurveyChoice),
    stores::ResetEntry(g_SurveyChoiceMemory),
    stores::ResetEntry(g_FileDefaultGain),
    stores::ResetEntry(g_FileDefault3keV),
    stores::ResetEntry(g_DoubleBinCount),
    stores::ResetEntry(g_FileParametersOpen),
    stores::ResetEntry(g_FileParamsToggle),
    stores::ResetEntry(g_DataWindowOpen),
    stores::ResetEntry(g_DataWindowWanted),
    stores::ResetEntry(g_FileParamsHotKeyOn),
    stores::ResetEntry(g_DataWindowAnchor),
    stores::ResetEntry(g_FileParamsBottom),
    stores::ResetEntry(g_ReadGammaGrossCounts),
    stores::ResetEntry(g_MeasurementLocation),
    stores::ResetEntry(g_SampleOccupied),
    stores::ResetEntry(g_RecordNeutronBackgroundMcps),
    stores::ResetEntry(g_SampleCodeReader),
    stores::ResetEntry(g_FewBinSpectrum),
    stores::ResetEntry(g_FileInstrumentInfo),
    stores::ResetEntry(g_SecondSpectrumAllowed),
    stores::ResetEntry(g_RebinStage),
    stores::ResetEntry(g_RebinEdges),
    stores::ResetEntry(g_RefreshInProgress),
    stores::ResetEntry(g_ShownRecordCount),
    stores::ResetEntry(g_ProgrammaticRecordStep),
    stores::ResetEntry(g_ChartRecordStep),
    stores::ResetEntry(g_KeepPopupOnRecordStep),
    stores::ResetEntry(g_LoadedByRslPsText),
    stores::ResetEntry(g_LoadedByN42Icd1RadSeeker),
    stores::ResetEntry(g_LoadedByN42Icd2Symetrica),
    stores::ResetEntry(g_LoadedByProtectUs),
    stores::ResetEntry(g_LoadedByPagerXText),
    stores::ResetEntry(g_LoadedByIaeaSpe),
    stores::ResetEntry(g_LoadedByTextType3),
    stores::ResetEntry(g_LoadedByTextType2),
    stores::ResetEntry(g_LoadedByTextType1),
    stores::ResetEntry(g_LoadedByN42Ardims),
    stores::ResetEntry(g_LoadedBySmithsCsv),
    stores::ResetEntry(g_LoadedByGr460Binary),
    stores::ResetEntry(g_LoadedByArisText),
    stores::ResetEntry(g_LoadedByArisXml),
    stores::ResetEntry(g_LoadedByN42MpsPod),
    stores::ResetEntry(g_LoadedBySpecPortalCsv),
    stores::ResetEntry(g_LoadedByTracsType1),
    stores::ResetEntry(g_LoadedByTracsType2),
    stores::ResetEntry(g_LoadedByN42Sam940),
    stores::ResetEntry(g_LoadedByPccBinary),
    stores::ResetEntry(g_LoadedByN42Icd2Raytheon),
    stores::ResetEntry(g_LoadedByAramXml),
    stores::ResetEntry(g_LoadedByMptBinary),
    stores::ResetEntry(g_LoadedByN42Icd1Portal),
    stores::ResetEntry(g_LoadedByN42PortalRpm),
    stores::ResetEntry(g_LoadedByN42Icd2Hprds),
    stores::ResetEntry(g_LoadedByN42Rsi),
    stores::ResetEntry(g_LoadedByN42RsiMulti),
    stores::ResetEntry(g_LoadedByN42RsiSpectrometer),
    stores::ResetEntry(g_LoadedByN42v2011System),
    stores::ResetEntry(g_LoadedByN42v2011Handheld),
    stores::ResetEntry(g_LoadedByN42RiidEye),
    stores::ResetEntry(g_LoadedByN42Icd1Ortec),
    stores::ResetEntry(g_LoadedByN42v2006),
    stores::ResetEntry(g_LoadedByRadware1d),
    stores::ResetEntry(g_LoadedBySpalaxFile),
    stores::ResetEntry(g_LoadedByPcfBinary),
    stores::ResetEntry(g_LoadedByRaiderShortXml),
    stores::ResetEntry(g_LoadedByRaiderSpc),
    stores::ResetEntry(g_LoadedByP3tFile),
    stores::ResetEntry(g_LoadedByMcaBinary),
    stores::ResetEntry(g_LoadedByTextType5),
    stores::ResetEntry(g_LoadedByCanberraTka),
    stores::ResetEntry(g_LoadedBySpkBinary),
    stores::ResetEntry(g_LoadedByPpcztData),
    stores::ResetEntry(g_LoadedByNeutron2ALog),
    stores::ResetEntry(g_LoadedByFissionMeterLog),
    stores::ResetEntry(g_LoadedByListModeLmx),
    stores::ResetEntry(g_LoadedByQmtList),
    stores::ResetEntry(g_LoadedByQeltData),
    stores::ResetEntry(g_LoadedByAspDailyFile),
    stores::ResetEntry(g_LoadedByBacchusFile),
    stores::ResetEntry(g_LoadedBySpawarLog),
    stores::ResetEntry(g_LoadedByPortalDailyLog),
    stores::ResetEntry(g_LoadedByN42AnalysisOnly),
    stores::ResetEntry(g_LoadedByAspectMkc),
    stores::ResetEntry(g_LoadedByCsvReport),
    stores::ResetEntry(g_LoadedBySimpleCsv),
    stores::ResetEntry(g_LoadedByCanberraAva),
    stores::ResetEntry(g_LoadedByFlexSpecMobile),
    stores::ResetEntry(g_LoadedByRsvBinary),
    stores::ResetEntry(g_LoadedByRadAssistText),
    stores::ResetEntry(g_LoadedByQsrReader),
    stores::ResetEntry(g_QsrFile),
    stores::ResetEntry(g_QsrRecord),
    stores::ResetEntry(g_SecondQsrFile),
    stores::ResetEntry(g_SecondQsrRecord),
    stores::ResetEntry(g_ModuleFileLoaded),
    stores::ResetEntry(g_RecordRereadAllowed),
    stores::ResetEntry(g_ConvertedTypeFlags),
    stores::ResetEntry(g_MorvilLoaded),
    stores::ResetEntry(g_MorvilOutputPath),
    stores::ResetEntry(g_MorvilOutputCounter),
    stores::ResetEntry(g_MorvilFailedPath),
    stores::ResetEntry(g_ConvertedFromXml),
    stores::ResetEntry(g_MorvilUnpackResult),
    stores::ResetEntry(g_RecordKindLabelBackground),
    stores::ResetEntry(g_RecordKindLabelItem),
    stores::ResetEntry(g_RecordKindLabelStabilization),
    stores::ResetEntry(g_RecordKindLabelCalibration),
    stores::ResetEntry(g_RecordKindLabelDescription),
    stores::ResetEntry(g_NeutronCountsValid),
    stores::ResetEntry(g_NeutronCountsSeeFile),
    stores::ResetEntry(g_NoTimeWarnings),
    stores::ResetEntry(g_QuietRecordStep),
    stores::ResetEntry(g_FileVariant),
    stores::ResetEntry(g_DisplayCleared),
    stores::ResetEntry(g_StartAtFirstRecord),
    stores::ResetEntry(g_Icd2NoSpectrumState),
    stores::ResetEntry(g_CountRateProfile),
    stores::ResetEntry(g_FullCountRateProfile),
    stores::ResetEntry(g_LibraryFileLoaded),
    stores::ResetEntry(g_FileHasPeakLabels),
    stores::ResetEntry(g_ReadInProgress),
    stores::ResetEntry(g_PortalVariantL),
    stores::ResetEntry(g_PortalOdr),
    stores::ResetEntry(g_Icd1SbrvsFile),
    stores::ResetEntry(g_Icd1St20File),
    stores::ResetEntry(g_Icd1RmdsFile),
    stores::ResetEntry(g_Icd1RdscFile),
    stores::ResetEntry(g_Icd2ChannelShift),
    stores::ResetEntry(g_Icd1TotemPlusFile),
    stores::ResetEntry(g_Rpm8Layout),
    stores::ResetEntry(g_SpecPortalState),
    stores::ResetEntry(g_FileHasRecordCalibrations),
    stores::ResetEntry(g_FileGr135Serial),
    stores::ResetEntry(g_FileGr135SoftwareVersion),
    stores::ResetEntry(g_PortalReaderState),
    stores::ResetEntry(g_FileAnalysisText),
    stores::ResetEntry(g_RecordAnalysisText),
    stores::ResetEntry(g_FileLocationName),
    stores::ResetEntry(g_FileInstrumentId),
    stores::ResetEntry(g_ListModeSummaryText),
    stores::ResetEntry(g_InfoStrings),
    stores::ResetEntry(g_DetectiveKind),
    stores::ResetEntry(g_FactoryBackground),
    stores::ResetEntry(g_FileCalibrationError),
    stores::ResetEntry(g_SpectrumMultiplier),
    stores::ResetEntry(g_ProgressShowRecordText),
    stores::ResetEntry(g_BatchBinningChoice),
    stores::ResetEntry(g_ListModeSampleCount),
    stores::ResetEntry(g_DetectorInfoLine),
    stores::ResetEntry(g_LastLoadChannelCount),
    stores::ResetEntry(g_HpgeDetector),
    stores::ResetEntry(g_DropRetryArmed),
    stores::ResetEntry(g_ListModeDumpRequested),
    stores::ResetEntry(g_DropShowsRecord),
    stores::ResetEntry(g_OccupancyCount),
    stores::ResetEntry(g_OccupancyStart),
    stores::ResetEntry(g_OccupancyEnd),
    stores::ResetEntry(g_OccupancyState),
    stores::ResetEntry(g_OccupancyFound),
    stores::ResetEntry(g_OffsetFocusText),
    stores::ResetEntry(g_OffsetFocusTextSaved),
    stores::ResetEntry(g_GainFocusText),
    stores::ResetEntry(g_GainFocusTextSaved),
    stores::ResetEntry(g_PeakLabelsShown),
    stores::ResetEntry(g_XmlWindow),
    stores::ResetEntry(g_XmlTagStart),
    stores::ResetEntry(g_XmlText),
    stores::ResetEntry(g_FileNeutronCounts),
    stores::ResetEntry(g_FileNeutronTime),
    stores::ResetEntry(g_KeepXWindow),
    stores::ResetEntry(g_LoadRequestPath),
    stores::ResetEntry(g_LoadMode),
    stores::ResetEntry(g_BatchPending),
    stores::ResetEntry(g_BatchFiles),
    stores::ResetEntry(g_QuietLoad),
    stores::ResetEntry(g_KeepRoisOnLoad),
    stores::ResetEntry(g_CurrentFileName),
    stores::ResetEntry(g_DisplayedFilePath),
    stores::ResetEntry(g_DisplayedFileName),
    stores::ResetEntry(g_TempCopyPath),
    stores::ResetEntry(g_DirectLoadPending),
    stores::ResetEntry(g_BatchSelectMode),
    stores::ResetEntry(g_FileChosen),
    stores::ResetEntry(g_FromRecentList),
    stores::ResetEntry(g_ShowLoadingText),
    stores::ResetEntry(g_UseLoaderPath),
    stores::ResetEntry(g_JpegAskFirst),
    stores::ResetEntry(g_OpenFilterIndex),
    stores::ResetEntry(g_ZipCopyMade),
    stores::ResetEntry(g_PrimaryChannelCount),
    stores::ResetEntry(g_PrimaryCounts),
    stores::ResetEntry(g_SpectrumLoaded),
    stores::ResetEntry(g_NeutronFileLoaded),
    stores::ResetEntry(g_PrimaryBarDisplay),
    stores::ResetEntry(g_SystemType),
    stores::ResetEntry(g_McsData),
    stores::ResetEntry(g_ChnMcaSegment),
    stores::ResetEntry(g_RecordCount),
    stores::ResetEntry(g_BatchFileCount),
};

}  // namespace

// Must not be called from the static initialisers of another source file, because the table may
// not be built yet at that point. It covers in-progress markers such as g_ReadInProgress and
// g_RefreshInProgress as well as loaded data, so a call in the middle of a read also clears those.
// Pending requests, including g_LoadRequestPath and the batch list, are lost too, so a caller that
// still needs them must copy them first.
void ResetLoadStores() { kLoadStoresResets.Apply(); }
