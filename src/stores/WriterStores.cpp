#include "stores/WriterStores.h"

#include "stores/StoreReset.h"

int g_BatchCancelled = 0;
int g_KeepLabelsOnLoad = 0;
int g_BatchSkipDisplay = 0;
int g_BatchDialogCancelled = 0;
int g_BatchOperation = 0;
int g_BatchProgressIndex = 0;
int g_BatchRecordStep = 0;
int g_BatchRoiMode = 0;
std::string g_LastErrorText;
std::string g_PcfTitle;
int g_N42NewCalibrationId = 1;
int g_N42CalibrationRef = 1;
int g_N42AppendInPlace = 0;
int64_t g_N42CloseTagPosition = 0;
N42FileCalibration g_N42FileCalibrations[kN42FileCalibrationCapacity];
int g_N42FileCalibrationCount = 0;
int g_WriteChannelAxis = 0;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kResets{
    stores::ResetEntry(g_BatchCancelled),
    stores::ResetEntry(g_KeepLabelsOnLoad),
    stores::ResetEntry(g_BatchSkipDisplay),
    stores::ResetEntry(g_BatchDialogCancelled),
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
};

}  // namespace

void ResetWriterStores() { kResets.Apply(); }
