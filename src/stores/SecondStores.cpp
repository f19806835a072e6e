/*
 * Holds the state of the second spectrum, of the normalise and subtract dialogs and of the sample
 * sum as plain globals, so a reset is seen at once by all code that reads them. The reset table in
 * the unnamed namespace ties them together: it takes its start values from the definitions, so
 * changing an initialiser also changes what a reset restores. A new store needs a definition above
 * the table and an entry in it; without the entry it still compiles but keeps its old value
 * through ResetSecondStores.
 */
#include "stores/SecondStores.h"

#include "stores/StoreReset.h"

double g_SecondLiveTime = 0.0;
double g_SecondRealTime = 0.0;
// Starts at -1.0, so a real count of 0 stays distinct from the start value; its reset entry keeps
// a copy, since value-initialising would give 0.0.
double g_SecondNeutronCounts = -1.0;
double g_SecondNeutronTime = 0.0;
int g_SecondRecordCount = 0;
int g_SecondRecordNumber = 0;
std::string g_SecondFilePath;
std::string g_SecondFileName;
int g_SecondFileKind = 0;
int g_SecondRecordFromEnter = 0;
// At 34001 * 8 = 272008 bytes this is over kSnapshotBytes, so a reset zeroes it in place; a
// non-zero initialiser here would be lost.
double g_SecondCounts[kSecondCountsCapacity] = {};
// Must change together with its log10 below: 1.0 pairs with 0.0, and 100.0 would pair with 2.0.
double g_SecondMultiplier = 1.0;
double g_SecondMultiplierLog10 = 0.0;
double g_SecondOffset = 0.0;
double g_SecondLogShift = 0.0;
int g_SecondHistogramStyle = 0;
// A label holds a string, so it is not compared by bytes; whether copied back or rebuilt, each
// label returns to position 0 and empty text.
SecondPeakLabel g_SecondPeakLabels[kPeakLabelSlots];
int g_SecondPeakLabelCount = 0;
int g_SecondChannelCount = 0;
int g_SecondLoaded = 0;
EnergyCalibration g_SecondFileCalibration;
int g_SecondPairsSwitchedOff = 0;
int g_SecondTableSwitchedOff = 0;
std::string g_SecondReadPath;
std::string g_SecondDevicePath;
BoundedTable<int64_t, kRecordPositionElements> g_SecondRecordPositions;
std::string g_SecondFileExtension;
std::string g_LastUnreadableFile;
std::string g_LastUnreadableStamp;
int g_SecondLoadStatus = 0;
int g_SecondStepping = 0;
int g_SecondIsLibraryFile = 0;
int g_SecondUsesPrimaryCalibration = 0;
int g_SecondExactEnergies = 0;
int g_SecondNormalizable = 0;
EnergyCalibration g_SecondCalibBeforeLoad;
int g_FactoryBackgroundFlag = 0;
double g_SecondFactor = 1.0;
int g_NormalizeDlgOpen = 0;
double g_NormalizeEntry = 1.0;
double g_NormalizeRatio = 1.0;
int g_SubtractMode = 0;
double g_SubtractFactor = 1.0;
double g_SubtractRatio = 1.0;
int g_SubtractClearsSecond = 0;
// Has 1011 elements fewer than g_SecondCounts (34001 - 32990), so a loop over both must stop at
// this bound.
double g_SampleSum[kSampleSumChannels]{};
double g_SampleSumLiveTime = 0.0;
double g_SampleSumRealTime = 0.0;
double g_SampleSumTime = 0.0;
double g_SampleSumNeutrons = 0.0;
int g_SampleSumAccepted = 0;
int g_SampleSumFirst = 0;
int g_SampleSumLast = 0;
int g_SampleSumTotal = 0;
int g_SampleSumDone = 0;
int g_SampleSumRecord = 0;
int g_SampleSumTimerOn = 0;
std::string g_SavedWorkingFolder;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kSecondStoresResets{
    stores::ResetEntry(g_SecondLiveTime),
    stores::ResetEntry(g_SecondRealTime),
    stores::ResetEntry(g_SecondNeutronCounts),
    stores::ResetEntry(g_SecondNeutronTime),
    stores::ResetEntry(g_SecondRecordCount),
    stores::ResetEntry(g_SecondRecordNumber),
    stores::ResetEntry(g_SecondFilePath),
    stores::ResetEntry(g_SecondFileName),
    stores::ResetEntry(g_SecondFileKind),
    stores::ResetEntry(g_SecondRecordFromEnter),
    stores::ResetEntry(g_SecondCounts),
    stores::ResetEntry(g_SecondMultiplier),
    stores::ResetEntry(g_SecondMultiplierLog10),
    stores::ResetEntry(g_SecondOffset),
    stores::ResetEntry(g_SecondLogShift),
    stores::ResetEntry(g_SecondHistogramStyle),
    stores::ResetEntry(g_SecondPeakLabels),
    stores::ResetEntry(g_SecondPeakLabelCount),
    stores::ResetEntry(g_SecondChannelCount),
    stores::ResetEntry(g_SecondLoaded),
    stores::ResetEntry(g_SecondFileCalibration),
    stores::ResetEntry(g_SecondPairsSwitchedOff),
    stores::ResetEntry(g_SecondTableSwitchedOff),
    stores::ResetEntry(g_SecondReadPath),
    stores::ResetEntry(g_SecondDevicePath),
    stores::ResetEntry(g_SecondRecordPositions),
    stores::ResetEntry(g_SecondFileExtension),
    stores::ResetEntry(g_LastUnreadableFile),
    stores::ResetEntry(g_LastUnreadableStamp),
    stores::ResetEntry(g_SecondLoadStatus),
    stores::ResetEntry(g_SecondStepping),
    stores::ResetEntry(g_SecondIsLibraryFile),
    stores::ResetEntry(g_SecondUsesPrimaryCalibration),
    stores::ResetEntry(g_SecondExactEnergies),
    stores::ResetEntry(g_SecondNormalizable),
    stores::ResetEntry(g_SecondCalibBeforeLoad),
    stores::ResetEntry(g_FactoryBackgroundFlag),
    stores::ResetEntry(g_SecondFactor),
    stores::ResetEntry(g_NormalizeDlgOpen),
    stores::ResetEntry(g_NormalizeEntry),
    stores::ResetEntry(g_NormalizeRatio),
    stores::ResetEntry(g_SubtractMode),
    stores::ResetEntry(g_SubtractFactor),
    stores::ResetEntry(g_SubtractRatio),
    stores::ResetEntry(g_SubtractClearsSecond),
    stores::ResetEntry(g_SampleSum),
    stores::ResetEntry(g_SampleSumLiveTime),
    stores::ResetEntry(g_SampleSumRealTime),
    stores::ResetEntry(g_SampleSumTime),
    stores::ResetEntry(g_SampleSumNeutrons),
    stores::ResetEntry(g_SampleSumAccepted),
    stores::ResetEntry(g_SampleSumFirst),
    stores::ResetEntry(g_SampleSumLast),
    stores::ResetEntry(g_SampleSumTotal),
    stores::ResetEntry(g_SampleSumDone),
    stores::ResetEntry(g_SampleSumRecord),
    stores::ResetEntry(g_SampleSumTimerOn),
    stores::ResetEntry(g_SavedWorkingFolder),
};

}  // namespace

// Changes variables only: g_SampleSumTimerOn goes to 0, but no timer is stopped here. Call it
// after static initialisation, because another source file's initialiser may run before this table
// is built.
void ResetSecondStores() { kSecondStoresResets.Apply(); }
