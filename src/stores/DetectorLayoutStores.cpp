/*
 * Defines the detector layout window's shared state and the one call that puts it back to its
 * start values. Definitions come first and the reset table after them, so a reset covers a store
 * only when it has an entry there.
 */
#include "stores/DetectorLayoutStores.h"

#include "stores/StoreReset.h"

int g_LayoutGammaSlots[kLayoutSlotElements] = {};
int g_LayoutNeutronSlots[kLayoutSlotElements] = {};
LayoutArea g_LayoutArea;
int g_LayoutClientWidth = 0;
int g_LayoutClientHeight = 0;
// A factor of 1.0 leaves a size unchanged, so the pair starts neutral where 0 would collapse it.
double g_LayoutSizeFactorX = 1.0;
double g_LayoutSizeFactorY = 1.0;
int g_LayoutMediumFlag = 0;
int g_LayoutLargeFlag = 0;
LayoutHit g_LayoutHits[kLayoutHitElements];
int g_LayoutHitCount = 0;
int g_LayoutSelectionBackupGamma[kLayoutSlotElements] = {};
int g_LayoutSelectionBackupNeutron[kLayoutSlotElements] = {};

namespace {

// Must stay below the definitions: objects in one source are initialised from top to bottom.
const stores::ResetTable kDetectorLayoutStoresResets{
    stores::ResetEntry(g_LayoutGammaSlots),
    stores::ResetEntry(g_LayoutNeutronSlots),
    stores::ResetEntry(g_LayoutArea),
    stores::ResetEntry(g_LayoutClientWidth),
    stores::ResetEntry(g_LayoutClientHeight),
    stores::ResetEntry(g_LayoutSizeFactorX),
    stores::ResetEntry(g_LayoutSizeFactorY),
    stores::ResetEntry(g_LayoutMediumFlag),
    stores::ResetEntry(g_LayoutLargeFlag),
    stores::ResetEntry(g_LayoutHits),
    stores::ResetEntry(g_LayoutHitCount),
    stores::ResetEntry(g_LayoutSelectionBackupGamma),
    stores::ResetEntry(g_LayoutSelectionBackupNeutron),
};

}  // namespace

void ResetDetectorLayoutStores() { kDetectorLayoutStoresResets.Apply(); }
