/*
 * Defines the state that opening a neutron counter file leaves behind for later reads, and lists
 * each store in a file-local table through which ResetNeutronStores puts them all back.
 */
#include "stores/NeutronStores.h"

#include "stores/StoreReset.h"

uint32_t g_NeutronChannelCounts[kNeutronChannelCountElements] = {};
int g_NeutronGateWidthUs = 0;
double g_NeutronBinWidthUs = 0.0;
double g_FeynmanMoments[3] = {};
int g_NeutronSecondDetectorSeen = 0;
int g_ListModeEndFlagSeen = 0;
int g_ListModeMaskedEvents = 0;
// Starts at 4444, not 0, so a flag code of 0 stays distinguishable from no unknown flag.
int g_ListModeUnknownFlag = 4444;
uint32_t g_ListModeChannelMask = 0;
LmxFileState g_LmxFile;
int g_QmtParityOn = 0;
QmtFileState g_QmtFile;
int g_QeltFileKind = 0;
QeltFileState g_QeltFile;
TwoALogState g_TwoALogFile;
FissionMeterState g_FissionMeterFile;

namespace {

// Initialisers in one source file run top to bottom, so this table must stay below the stores.
const stores::ResetTable kNeutronStoresResets{
    stores::ResetEntry(g_NeutronChannelCounts),
    stores::ResetEntry(g_NeutronGateWidthUs),
    stores::ResetEntry(g_NeutronBinWidthUs),
    stores::ResetEntry(g_FeynmanMoments),
    stores::ResetEntry(g_NeutronSecondDetectorSeen),
    stores::ResetEntry(g_ListModeEndFlagSeen),
    stores::ResetEntry(g_ListModeMaskedEvents),
    stores::ResetEntry(g_ListModeUnknownFlag),
    stores::ResetEntry(g_ListModeChannelMask),
    stores::ResetEntry(g_LmxFile),
    stores::ResetEntry(g_QmtParityOn),
    stores::ResetEntry(g_QmtFile),
    stores::ResetEntry(g_QeltFileKind),
    stores::ResetEntry(g_QeltFile),
    stores::ResetEntry(g_TwoALogFile),
    stores::ResetEntry(g_FissionMeterFile),
};

}  // namespace

void ResetNeutronStores() { kNeutronStoresResets.Apply(); }
