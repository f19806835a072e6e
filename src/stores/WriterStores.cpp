/*
 * Defines the writers' and batch engine's shared variables with their start values, and pairs them
 * with a table that can restore those values. The definitions initialise first and the table after
 * them, in source order within this one source, so the table sees finished start values and must
 * stay below. A new variable needs its declaration in the header, a definition here and an entry
 * in the table; without the entry ResetWriterStores leaves it as the last run did.
 */
#include "stores/WriterStores.h"

#include "stores/StoreReset.h"

int g_BatchCancelled = 0;
int g_KeepLabelsOnLoad = 0;
int g_BatchSkipDisplay = 0;
int g_BatchOperation = 0;
int g_BatchProgressIndex = 0;
int g_BatchRecordStep = 0;
int g_BatchRoiMode = 0;
std::string g_LastErrorText;
std::string g_PcfTitle;
// Starting both at 1 lets a first measurement write calibration element 1 and refer to it. The
// batch append sets the pair again before each N42 record, using 0 here when an earlier element of
// the run matches.
int g_N42NewCalibrationId = 1;
int g_N42CalibrationRef = 1;
int g_N42AppendInPlace = 0;
int64_t g_N42CloseTagPosition = 0;
N42FileCalibration g_N42FileCalibrations[kN42FileCalibrationCapacity];
int g_N42FileCalibrationCount = 0;
int g_WriteChannelAxis = 0;
int g_BatchPage = kBatchPageSum;
int g_BatchAppendExpanded = 0;
int g_BatchConvertExpanded = 0;
int g_PopupCentreX = 0;
int g_PopupCentreY = 0;
int g_BatchSumMode = 0;
// This is the remembered mode; RunBatchOperation copies it to g_BatchSumMode before the dialog
// opens, so the 0 above never reaches a run's dialog.
int g_BatchSumModeSetting = 1;
double g_BatchSumCalibration[5] = {};
double g_BatchFirstCalibration[5] = {};
DeviationPairs g_BatchFirstPairs;
std::string g_BatchSumDate;
std::string g_BatchSumTime;
std::string g_BatchSumDescription;
int g_BatchAppendType = 0;
int g_BatchAppendChoice = 0;
// RunBatchOperation sets this back to 1 at each start, so a choice made here does not carry over
// to the next run.
int g_BatchSortByName = 1;
std::string g_BatchAppendName;
std::string g_BatchAppendLastName;
std::string g_BatchAppendExtension;
std::string g_BatchFolder;
// Once it is not empty, PrepareAppendDefaults proposes this folder instead of the loaded file's,
// and the convert puts its outputs in it.
std::string g_BatchLastFolder;
std::string g_BatchAppendPath;
int g_BatchConvertType = 0;
std::string g_BatchConvertExtension;
std::string g_BatchConvertName;
std::string g_BatchConvertBaseName;
std::string g_BatchConvertPath;
int g_BatchUseSameName = 1;
// The convert uses the number and then raises it, stopping at 9999; a second output in the same
// run at 9999 would get the same name and is refused as a write error.
int g_BatchIncrement = 1;
int g_BatchOutputInLoadFolder = 1;
int g_BatchInsertDescription = 0;
int g_BatchReplaceDescription = 0;
std::string g_BatchDescription;
int g_BatchSubtractBackground = 0;
int g_BatchRebin = 0;
int g_BatchTruncate = 0;
int g_BatchTargetChannels = 0;
int g_BatchRoiFromDisplay = 1;
int g_BatchRoiCount = 0;
int g_BatchRoiFileCount = 0;
int g_BatchHasRun = 0;
// With the extra element, index 32800 is valid for channel 32800; RunBatchOperation caps the
// channel count at that limit.
double g_BatchSumCounts[kBatchSumChannelLimit + 1] = {};
int g_BatchSumChannels = 0;
double g_BatchSumLiveTime = 0;
double g_BatchSumRealTime = 0;
// The start is -1 and not 0, because 0 is a genuine neutron count.
double g_BatchSumNeutronCounts = -1.0;
double g_BatchSumNeutronTime = 0;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kWriterStoresResets{
    stores::ResetEntry(g_BatchCancelled),
    stores::ResetEntry(g_KeepLabelsOnLoad),
    stores::ResetEntry(g_BatchSkipDisplay),
    stores::ResetEntry(g_BatchOperation),
    stores::ResetEntry(g_BatchProgressIndex),
    stores::ResetEntry(g_BatchRecordStep),
    stores::ResetEntry(g_BatchRoiMode),
    stores::ResetEntry(g_LastErrorText),
    stores::ResetEntry(g_PcfTitle),
    stores::ResetEntry(g_N42NewCalibrationId),
    stores::ResetEntry(g_N42CalibrationRef),
    stores::ResetEntry(g_N42AppendInPlace),
    stores::ResetEntry(g_N42CloseTagPosition),
    stores::ResetEntry(g_N42FileCalibrations),
    stores::ResetEntry(g_N42FileCalibrationCount),
    stores::ResetEntry(g_WriteChannelAxis),
    stores::ResetEntry(g_BatchPage),
    stores::ResetEntry(g_BatchAppendExpanded),
    stores::ResetEntry(g_BatchConvertExpanded),
    stores::ResetEntry(g_PopupCentreX),
    stores::ResetEntry(g_PopupCentreY),
    stores::ResetEntry(g_BatchSumMode),
    stores::ResetEntry(g_BatchSumModeSetting),
    stores::ResetEntry(g_BatchSumCalibration),
    stores::ResetEntry(g_BatchFirstCalibration),
    stores::ResetEntry(g_BatchFirstPairs),
    stores::ResetEntry(g_BatchSumDate),
    stores::ResetEntry(g_BatchSumTime),
    stores::ResetEntry(g_BatchSumDescription),
    stores::ResetEntry(g_BatchAppendType),
    stores::ResetEntry(g_BatchAppendChoice),
    stores::ResetEntry(g_BatchSortByName),
    stores::ResetEntry(g_BatchAppendName),
    stores::ResetEntry(g_BatchAppendLastName),
    stores::ResetEntry(g_BatchAppendExtension),
    stores::ResetEntry(g_BatchFolder),
    stores::ResetEntry(g_BatchLastFolder),
    stores::ResetEntry(g_BatchAppendPath),
    stores::ResetEntry(g_BatchConvertType),
    stores::ResetEntry(g_BatchConvertExtension),
    stores::ResetEntry(g_BatchConvertName),
    stores::ResetEntry(g_BatchConvertBaseName),
    stores::ResetEntry(g_BatchConvertPath),
    stores::ResetEntry(g_BatchUseSameName),
    stores::ResetEntry(g_BatchIncrement),
    stores::ResetEntry(g_BatchOutputInLoadFolder),
    stores::ResetEntry(g_BatchInsertDescription),
    stores::ResetEntry(g_BatchReplaceDescription),
    stores::ResetEntry(g_BatchDescription),
    stores::ResetEntry(g_BatchSubtractBackground),
    stores::ResetEntry(g_BatchRebin),
    stores::ResetEntry(g_BatchTruncate),
    stores::ResetEntry(g_BatchTargetChannels),
    stores::ResetEntry(g_BatchRoiFromDisplay),
    stores::ResetEntry(g_BatchRoiCount),
    stores::ResetEntry(g_BatchRoiFileCount),
    stores::ResetEntry(g_BatchHasRun),
    stores::ResetEntry(g_BatchSumCounts),
    stores::ResetEntry(g_BatchSumChannels),
    stores::ResetEntry(g_BatchSumLiveTime),
    stores::ResetEntry(g_BatchSumRealTime),
    stores::ResetEntry(g_BatchSumNeutronCounts),
    stores::ResetEntry(g_BatchSumNeutronTime),
};

}  // namespace

// This also forgets the dialog options kept between runs, and g_BatchHasRun returns to 0, so the
// next batch begins with sum mode 1 again.
void ResetWriterStores() { kWriterStoresResets.Apply(); }
