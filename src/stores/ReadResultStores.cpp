/*
 * Holds the storage and start values of the global stores that the file readers fill, and puts
 * them all back through one function. A read leaves one record in the g_Read stores; the g_Record
 * tables keep records by slot, with their counts in g_LoadedCounts; the remaining stores mostly
 * carry what opening a file found over to the later reads of that file. The reset table comes
 * after the definitions because objects in one source file are initialised in order of definition,
 * so it sees finished start values. An initialiser changed here therefore also changes what a
 * reset restores.
 */
#include "stores/ReadResultStores.h"

#include "stores/StoreReset.h"

// Channel c sits at element c + 1, so channel 66,000 takes element 66,001, the last of the 66,002.
// A reader must stop there.
double g_ReadCounts[kReadCountsElements];
// The start value is 0, not the 2 that the header gives as the reset value between reads. The live
// and real times, the date, time and remark texts and the alarm level below differ in the same
// way, so code running before the first read meets zeros and empty texts.
int g_ReadChannelCount = 0;
double g_ReadLiveTime = 0.0;
double g_ReadRealTime = 0.0;
// Highest power first: for a polynomial calibration {0, 0, 0, 3, 0} puts channel 200 at 3 * 200 +
// 0 = 600 keV. The gain is element 3 and the offset element 4.
double g_ReadCalibCoeffs[5];
int g_ReadCalibForm = 0;
double g_ReadShapeCoeffs[5];
int g_ReadChannelEnergyCount = 0;
int g_ReadBoundaryEnergies = 0;
int g_ReadExplicitEnergies = 0;
int g_ReadDeviationPairsOn = 0;
int g_ReadDeviationPairCount = 0;
std::string g_ReadStartDate;
std::string g_ReadStartTime;
ReadStartZone g_ReadStartZone;
std::string g_ReadRemark;
std::string g_ReadAnalysisText;
std::string g_ReadReportedNuclides;
std::string g_ReadSourceTypeText;
int g_ReadSourceType = 0;
std::string g_ReadDevicePath;
std::string g_ReadLocationName;
char g_ReadInstrumentInfo[kInstrumentInfoSize];
// 0 counts as a measured zero, because missing neutron data is marked by -1. A reader without
// neutron data has to store the -1 itself.
double g_ReadNeutronCounts = 0.0;
double g_ReadNeutronTime = 0.0;
double g_ReadNeutronAlarmLevel = 0.0;
int g_ReadIcdType = 0;
int g_ReadOccupancy = 0;
int g_ReadPeakLabelCount = 0;
double g_ReadGpsLatitude = 0.0;
double g_ReadGpsLongitude = 0.0;
double g_ReadGpsElevation = 0.0;
double g_ReadResolution = 0.0;
uint64_t g_ReadLostEvents = 0;
unsigned g_CorruptCharCount = 0;
int g_ReadZeroRecordCount = 0;
int g_ReadFileVariant = 0;
int g_ReadStatusCode = 0;
int g_OneSecondSurveyFound = 0;
int g_ReadGr135Serial = 0;
int g_ReadGr135SoftwareVersion = 0;
int g_ReadDetectorClass = 0;
int g_ReadLiveTimeReplaced = 0;
int g_TextColumnEnergyIndex = 0;
// The equation form starts at 0, which means polynomial; the -1 for an unknown form has to be
// stored by the code that opens the file.
Icd1Calibrations g_Icd1Calibrations;
std::string g_ReadGpsText;
int g_LowerEdgeCalibPresent = 0;
// Covers detectors 1 to 25 only, while the detector tables below go up to 50. Check the detector
// number before using it as an index here.
DetectorLowerEdges g_DetectorLowerEdges;
// Entries 0 to 32,999 are those a reader counts and 33,000 is the extrapolated one. The entries
// mean something only while g_ReadChannelEnergyCount is above 0, so stale values may stay behind a
// count of 0.
float g_ReadChannelEnergies[kReadChannelEnergyElements];
double g_ReadDeviationEnergies[kReadDeviationPairCapacity];
double g_ReadDeviations[kReadDeviationPairCapacity];
double g_ReadPeakLabelChannels[kReadPeakLabelElements];
std::string g_ReadPeakLabelTexts[kReadPeakLabelElements];
int g_GammaDetectorCount = 0;
int g_NeutronDetectorCount = 0;
// Element 0 belongs to no detector: the numbering runs from 1 to 50, which is why the detector
// tables have 51 elements.
std::string g_GammaDetectorNames[kDetectorTableElements];
std::string g_NeutronDetectorNames[kDetectorTableElements];
int g_GammaDetectorOn[kDetectorTableElements];
int g_NeutronDetectorOn[kDetectorTableElements];
// All flags start at 0, so after a full reset no detector is marked for summing until the loader
// sets them again.
int g_GammaSumFlags[kSumFlagElements];
int g_NeutronSumFlags[kSumFlagElements];
double g_GammaBkgRate[kDetectorTableElements];
double g_NeutronBkgRate[kDetectorTableElements];
// These identifier lists are shifted by one against the detector tables: entry 0 is detector 1 and
// entry 49 is detector 50.
std::string g_MpsPodGammaIds[kSpecPortalIdCapacity];
std::string g_MpsPodNeutronIds[kSpecPortalIdCapacity];
std::string g_SpecPortalGammaIds[kSpecPortalIdCapacity];
std::string g_SpecPortalNeutronIds[kSpecPortalIdCapacity];
BoundedTable<int64_t, kRecordPositionElements> g_ScanRecordPositions;
double g_SumSlotSpectra[kSumSlotElements];
// Starts at 0 for every slot, so slot 2's start of 9000 must be stored before its channels are
// addressed. With 9000, its channel 10 is element 9000 + 2 + 10 = 9012; with 0 it would fall on
// element 12, inside slot 1's spectrum.
int g_SumSlotStart[kSumSlotCount];
int g_SumSlotChannels[kSumSlotCount];
// The coefficient is the first index and the slot the second, so the gain of slot 1 is [3][1]. The
// five values of one slot are not adjacent in memory and cannot be passed on as a double[5],
// unlike a row of g_N42FileCalib.
double g_SumSlotCalibCoeffs[5][kSumSlotCalibSlots];
double g_SumSlotLiveTime = 0.0;
double g_SumSlotRealTime = 0.0;
double g_SumSlotNeutronCounts = 0.0;
double g_SumSlotNeutronTime = 0.0;
std::string g_SumStartDate;
std::string g_SumStartTime;
std::string g_SumScratchText[2];
std::string g_SumNuclideList;
BoundedTable<int64_t, kRecordPositionElements> g_RecordPositions;
int g_CurrentRecord = 0;
char g_CurrentFilePath[kFilePathSize];
std::string g_FileDevicePath;
int g_WaterfallAvailable = 0;
int g_EnergyWindowsAvailable = 0;
int g_ProfileChartEnabled = 0;
int g_DisplaySlot = 0;
int g_DisplaySlotCount = 0;
int g_RecordFirstChannel[kRecordSlots];
int g_RecordChannelCounts[kRecordSlots];
// The fields run from offset upwards, the reverse of the five-element arrays. When copying from
// g_ReadCalibCoeffs, element 4 goes to offset, 3 to gain, 2 to x2, 1 to x3 and 0 to x4.
RecordCalibrationTable g_RecordCalibCoeffs;
int g_RecordDeviationPairsOn[kRecordSlots];
char g_RecordDescriptions[kRecordSlots][kRecordDescriptionSize];
// Each row holds 14 characters and the NUL, so a longer text has to be cut before it is stored.
// The zeroed start value reads as an empty text.
char g_RecordDates[kRecordSlots][kRecordDateSize];
char g_RecordTimes[kRecordSlots][kRecordDateSize];
double g_RecordLiveTimes[kRecordSlots];
double g_RecordRealTimes[kRecordSlots];
double g_RecordNeutronCounts[kRecordSlots];
double g_RecordNeutronTimes[kRecordSlots];
// All slots share this one table: slot s begins at g_RecordFirstChannel[s] and runs for
// g_RecordChannelCounts[s] elements. Room for 2,000,000 counts means 30 spectra of 66,000 channels
// fit (1,980,000) but a 31st does not, so the slot limit alone does not bound a write.
BoundedTable<double, kLoadedCountsCapacity> g_LoadedCounts;
double g_RecordShapeCoeffs[3];
double g_RecordFwhmCoeffs[3];
int g_FileLiveTimeRead = 0;
int g_FileRealTimeRead = 0;
int g_NoLiveTime = 0;
int g_NeutronDataPresent = 0;
// Starts at the "no level" value because with 0 any positive neutron value would already lie above
// the level.
double g_NeutronAlarmLevel = 1e100;
int g_FileIcdType = 0;
int g_FileOccupancy = 0;
int g_NoDescription = 0;
int g_Gr135Loaded = 0;
int g_Gr130Loaded = 0;
int g_ShowFileInfoAfterQsr = 0;
std::string g_RecordCaption;
int g_UseSecondDataType = 0;
int g_DialectSaicRpm8 = 0;
int g_DialectIcx = 0;
int g_DialectFlir = 0;
int g_DialectMicroDetective2 = 0;
int g_StraddleCarrierModel = 0;
Sam940FileState g_Sam940Files[kSam940FileSlots];
int g_Sam940NextFileSlot = 0;
// g_DialectSaicRpm8, g_DialectIcx, g_DialectFlir and g_DialectMicroDetective2 are defined above.
int g_DialectTotemPlus = 0;
int g_DialectIcd1Hprds = 0;
int g_DialectNucsafePredator = 0;
int g_DialectMirionSpirIdent = 0;
int g_DialectRsiSpectrometer = 0;
int g_DialectCanberra = 0;
int g_DialectThermoIcd1 = 0;
// Loops over the identified calibrations run from 1 to count, inclusive; starting at 0 would visit
// the first one twice. With a count of 0, the entries still hold their zero coefficients.
N42CalibTable g_N42CalibTable[kN42Slots];
int g_BatchGainChoice = 0;
int g_SecondGainChosen = 0;
// This struct and the next have no member initialisers, so the empty braces spell out the zero
// start that their flags and counts rely on: no list read, no common-scale detector, no unreadable
// term.
PortalDeviationTables g_PortalDeviationTables{};
ThermoCalibrations g_ThermoCalibrations{};
N42DefaultCalib g_N42DefaultCalib[kN42Slots];
std::string g_N42StartDateText[kN42Slots];
std::string g_N42StartTimeText[kN42Slots];
double g_N42FileCalib[kN42Slots][5];
int g_N42FileCalibForm[kN42Slots];
// One -1 per slot, for "no file-level value". If kN42Slots grows, add to both lists: elements
// without an initialiser become 0, which would pass for a real count or time.
double g_N42FileNeutronCounts[kN42Slots] = {-1.0, -1.0, -1.0};
double g_N42FileNeutronTime[kN42Slots] = {-1.0, -1.0, -1.0};
// The three daily log tables are parallel: element r of each describes the same record r, so they
// have to be filled together.
BoundedTable<int, kDailyLogTableElements> g_DailyLogGammaKind;
BoundedTable<int, kDailyLogTableElements> g_DailyLogNeutronKind;
BoundedTable<int, kDailyLogTableElements> g_DailyLogOccupancy;
// 0 is the epoch itself, so record times counted back from it are meaningless until an open has
// stored the file's time.
int64_t g_MpsFileTime = 0;
// Detector d is at element d - 1 here, unlike the general detector tables. The calibration starts
// with gain 1 and offset 0, so channel 100 reads as 100 keV until a file's own calibration
// replaces it.
AspReaderState g_AspState;
N42DialectSet g_N42SlotDialects[kN42Slots];
Icd2HprdsSlot g_Icd2HprdsSlots[kN42Slots];
Icd2RaytheonSlot g_Icd2RaytheonSlots[kN42Slots];
Icd1OrtecCalibTable g_Icd1OrtecCalibTables[kN42Slots];
// 0 means no calibration was found, so test for it before seeking to the position.
int64_t g_RadSeekerCalibPositions[kN42Slots];
int64_t g_SymetricaCalibPositions[kN42Slots];
std::string g_ArisRecordPath;
// Empty until an open fills it, so check its size before looking up a record's ordinal.
std::vector<int> g_ArisRecordOrdinals;
N42SystemScan g_N42SystemScan;
N42HandheldSlot g_N42HandheldSlots[kN42Slots];
int g_ReadPeakLabelsByEnergy = 0;
RsiSlot g_RsiSlots[kN42Slots];
RsiMultiState g_RsiMulti;
double g_RsiSpectrometerCalib[kN42Slots][5];

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kReadResultStoresResets{
    stores::ResetEntry(g_ReadCounts),
    stores::ResetEntry(g_ReadChannelCount),
    stores::ResetEntry(g_ReadLiveTime),
    stores::ResetEntry(g_ReadRealTime),
    stores::ResetEntry(g_ReadCalibCoeffs),
    stores::ResetEntry(g_ReadCalibForm),
    stores::ResetEntry(g_ReadShapeCoeffs),
    stores::ResetEntry(g_ReadChannelEnergyCount),
    stores::ResetEntry(g_ReadBoundaryEnergies),
    stores::ResetEntry(g_ReadExplicitEnergies),
    stores::ResetEntry(g_ReadDeviationPairsOn),
    stores::ResetEntry(g_ReadDeviationPairCount),
    stores::ResetEntry(g_ReadStartDate),
    stores::ResetEntry(g_ReadStartTime),
    stores::ResetEntry(g_ReadStartZone),
    stores::ResetEntry(g_ReadRemark),
    stores::ResetEntry(g_ReadAnalysisText),
    stores::ResetEntry(g_ReadReportedNuclides),
    stores::ResetEntry(g_ReadSourceTypeText),
    stores::ResetEntry(g_ReadSourceType),
    stores::ResetEntry(g_ReadDevicePath),
    stores::ResetEntry(g_ReadLocationName),
    stores::ResetEntry(g_ReadInstrumentInfo),
    stores::ResetEntry(g_ReadNeutronCounts),
    stores::ResetEntry(g_ReadNeutronTime),
    stores::ResetEntry(g_ReadNeutronAlarmLevel),
    stores::ResetEntry(g_ReadIcdType),
    stores::ResetEntry(g_ReadOccupancy),
    stores::ResetEntry(g_ReadPeakLabelCount),
    stores::ResetEntry(g_ReadGpsLatitude),
    stores::ResetEntry(g_ReadGpsLongitude),
    stores::ResetEntry(g_ReadGpsElevation),
    stores::ResetEntry(g_ReadResolution),
    stores::ResetEntry(g_ReadLostEvents),
    stores::ResetEntry(g_CorruptCharCount),
    stores::ResetEntry(g_ReadZeroRecordCount),
    stores::ResetEntry(g_ReadFileVariant),
    stores::ResetEntry(g_ReadStatusCode),
    stores::ResetEntry(g_OneSecondSurveyFound),
    stores::ResetEntry(g_ReadGr135Serial),
    stores::ResetEntry(g_ReadGr135SoftwareVersion),
    stores::ResetEntry(g_ReadDetectorClass),
    stores::ResetEntry(g_ReadLiveTimeReplaced),
    stores::ResetEntry(g_TextColumnEnergyIndex),
    stores::ResetEntry(g_Icd1Calibrations),
    stores::ResetEntry(g_ReadGpsText),
    stores::ResetEntry(g_LowerEdgeCalibPresent),
    stores::ResetEntry(g_DetectorLowerEdges),
    stores::ResetEntry(g_ReadChannelEnergies),
    stores::ResetEntry(g_ReadDeviationEnergies),
    stores::ResetEntry(g_ReadDeviations),
    stores::ResetEntry(g_ReadPeakLabelChannels),
    stores::ResetEntry(g_ReadPeakLabelTexts),
    stores::ResetEntry(g_GammaDetectorCount),
    stores::ResetEntry(g_NeutronDetectorCount),
    stores::ResetEntry(g_GammaDetectorNames),
    stores::ResetEntry(g_NeutronDetectorNames),
    stores::ResetEntry(g_GammaDetectorOn),
    stores::ResetEntry(g_NeutronDetectorOn),
    stores::ResetEntry(g_GammaSumFlags),
    stores::ResetEntry(g_NeutronSumFlags),
    stores::ResetEntry(g_GammaBkgRate),
    stores::ResetEntry(g_NeutronBkgRate),
    stores::ResetEntry(g_MpsPodGammaIds),
    stores::ResetEntry(g_MpsPodNeutronIds),
    stores::ResetEntry(g_SpecPortalGammaIds),
    stores::ResetEntry(g_SpecPortalNeutronIds),
    stores::ResetEntry(g_ScanRecordPositions),
    stores::ResetEntry(g_SumSlotSpectra),
    stores::ResetEntry(g_SumSlotStart),
    stores::ResetEntry(g_SumSlotChannels),
    stores::ResetEntry(g_SumSlotCalibCoeffs),
    stores::ResetEntry(g_SumSlotLiveTime),
    stores::ResetEntry(g_SumSlotRealTime),
    stores::ResetEntry(g_SumSlotNeutronCounts),
    stores::ResetEntry(g_SumSlotNeutronTime),
    stores::ResetEntry(g_SumStartDate),
    stores::ResetEntry(g_SumStartTime),
    stores::ResetEntry(g_SumScratchText),
    stores::ResetEntry(g_SumNuclideList),
    stores::ResetEntry(g_RecordPositions),
    stores::ResetEntry(g_CurrentRecord),
    stores::ResetEntry(g_CurrentFilePath),
    stores::ResetEntry(g_FileDevicePath),
    stores::ResetEntry(g_WaterfallAvailable),
    stores::ResetEntry(g_EnergyWindowsAvailable),
    stores::ResetEntry(g_ProfileChartEnabled),
    stores::ResetEntry(g_DisplaySlot),
    stores::ResetEntry(g_DisplaySlotCount),
    stores::ResetEntry(g_RecordFirstChannel),
    stores::ResetEntry(g_RecordChannelCounts),
    stores::ResetEntry(g_RecordCalibCoeffs),
    stores::ResetEntry(g_RecordDeviationPairsOn),
    stores::ResetEntry(g_RecordDescriptions),
    stores::ResetEntry(g_RecordDates),
    stores::ResetEntry(g_RecordTimes),
    stores::ResetEntry(g_RecordLiveTimes),
    stores::ResetEntry(g_RecordRealTimes),
    stores::ResetEntry(g_RecordNeutronCounts),
    stores::ResetEntry(g_RecordNeutronTimes),
    stores::ResetEntry(g_LoadedCounts),
    stores::ResetEntry(g_RecordShapeCoeffs),
    stores::ResetEntry(g_RecordFwhmCoeffs),
    stores::ResetEntry(g_FileLiveTimeRead),
    stores::ResetEntry(g_FileRealTimeRead),
    stores::ResetEntry(g_NoLiveTime),
    stores::ResetEntry(g_NeutronDataPresent),
    stores::ResetEntry(g_NeutronAlarmLevel),
    stores::ResetEntry(g_FileIcdType),
    stores::ResetEntry(g_FileOccupancy),
    stores::ResetEntry(g_NoDescription),
    stores::ResetEntry(g_Gr135Loaded),
    stores::ResetEntry(g_Gr130Loaded),
    stores::ResetEntry(g_ShowFileInfoAfterQsr),
    stores::ResetEntry(g_RecordCaption),
    stores::ResetEntry(g_UseSecondDataType),
    stores::ResetEntry(g_DialectSaicRpm8),
    stores::ResetEntry(g_DialectIcx),
    stores::ResetEntry(g_DialectFlir),
    stores::ResetEntry(g_DialectMicroDetective2),
    stores::ResetEntry(g_StraddleCarrierModel),
    stores::ResetEntry(g_Sam940Files),
    stores::ResetEntry(g_Sam940NextFileSlot),
    stores::ResetEntry(g_DialectTotemPlus),
    stores::ResetEntry(g_DialectIcd1Hprds),
    stores::ResetEntry(g_DialectNucsafePredator),
    stores::ResetEntry(g_DialectMirionSpirIdent),
    stores::ResetEntry(g_DialectRsiSpectrometer),
    stores::ResetEntry(g_DialectCanberra),
    stores::ResetEntry(g_DialectThermoIcd1),
    stores::ResetEntry(g_N42CalibTable),
    stores::ResetEntry(g_BatchGainChoice),
    stores::ResetEntry(g_SecondGainChosen),
    stores::ResetEntry(g_PortalDeviationTables),
    stores::ResetEntry(g_ThermoCalibrations),
    stores::ResetEntry(g_N42DefaultCalib),
    stores::ResetEntry(g_N42StartDateText),
    stores::ResetEntry(g_N42StartTimeText),
    stores::ResetEntry(g_N42FileCalib),
    stores::ResetEntry(g_N42FileCalibForm),
    stores::ResetEntry(g_N42FileNeutronCounts),
    stores::ResetEntry(g_N42FileNeutronTime),
    stores::ResetEntry(g_DailyLogGammaKind),
    stores::ResetEntry(g_DailyLogNeutronKind),
    stores::ResetEntry(g_DailyLogOccupancy),
    stores::ResetEntry(g_MpsFileTime),
    stores::ResetEntry(g_AspState),
    stores::ResetEntry(g_N42SlotDialects),
    stores::ResetEntry(g_Icd2HprdsSlots),
    stores::ResetEntry(g_Icd2RaytheonSlots),
    stores::ResetEntry(g_Icd1OrtecCalibTables),
    stores::ResetEntry(g_RadSeekerCalibPositions),
    stores::ResetEntry(g_SymetricaCalibPositions),
    stores::ResetEntry(g_ArisRecordPath),
    stores::ResetEntry(g_ArisRecordOrdinals),
    stores::ResetEntry(g_N42SystemScan),
    stores::ResetEntry(g_N42HandheldSlots),
    stores::ResetEntry(g_ReadPeakLabelsByEnergy),
    stores::ResetEntry(g_RsiSlots),
    stores::ResetEntry(g_RsiMulti),
    stores::ResetEntry(g_RsiSpectrometerCalib),
};

}  // namespace

// Restores only what the table above lists. A store defined here without an entry there would keep
// the previous file's value through this call, so add both together. Treat pointers into the
// contents of the string and vector stores as invalid afterwards. The values restored are the
// start values above, not the reset values the header notes for single reads: g_ReadChannelCount
// becomes 0, not 2.
void ResetReadResultStores() { kReadResultStoresResets.Apply(); }
