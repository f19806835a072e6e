/*
 * Defines the instrument module's stores with their start values and lists each one in a reset
 * table. ResetModuleStores applies that table, so one call puts slots, result, buffers and the DAT
 * marker offset back together. A store added here needs its own entry, or it keeps its old value
 * through a reset.
 */
#include "stores/ModuleStores.h"

#include "stores/StoreReset.h"

ModuleSlot g_ModuleSlots[kModuleSlotCount];
ModuleResult g_ModuleResult;
double g_ModuleCounts[kModuleCountsElements] = {};
BoundedTable<double, kModuleDetectorTableElements> g_ModuleGammaRecordCounts;
BoundedTable<double, kModuleDetectorTableElements> g_ModuleGammaRecordTimes;
BoundedTable<double, kModuleDetectorTableElements> g_ModuleNeutronRecordCounts;
BoundedTable<double, kModuleDetectorTableElements> g_ModuleNeutronRecordTimes;
double g_ModuleDeviationEnergies[kModuleDeviationElements] = {};
double g_ModuleDeviations[kModuleDeviationElements] = {};
float g_ModuleChannelEnergies[kModuleCountsElements] = {};
std::string g_ModuleLineBuffer;
int64_t g_Gr135DatMarkerOffset = 0;

namespace {

// Stands below the definitions because objects in one source file are initialised in order. Start
// values are not all zero: neutronCounts returns to -1.
const stores::ResetTable kModuleStoresResets{
    stores::ResetEntry(g_ModuleSlots),
    stores::ResetEntry(g_ModuleResult),
    stores::ResetEntry(g_ModuleCounts),
    stores::ResetEntry(g_ModuleGammaRecordCounts),
    stores::ResetEntry(g_ModuleGammaRecordTimes),
    stores::ResetEntry(g_ModuleNeutronRecordCounts),
    stores::ResetEntry(g_ModuleNeutronRecordTimes),
    stores::ResetEntry(g_ModuleDeviationEnergies),
    stores::ResetEntry(g_ModuleDeviations),
    stores::ResetEntry(g_ModuleChannelEnergies),
    stores::ResetEntry(g_ModuleLineBuffer),
    stores::ResetEntry(g_Gr135DatMarkerOffset),
};

}  // namespace

// Pointers of the last answer lead into these buffers, so use its values before this call.
void ResetModuleStores() { kModuleStoresResets.Apply(); }
