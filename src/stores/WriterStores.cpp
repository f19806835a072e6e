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
};

}  // namespace

void ResetWriterStores() { kResets.Apply(); }
