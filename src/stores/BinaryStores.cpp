/*
 * Keeps the FlexSpec energy scale between reads and puts it back to zeros on request.
 */
#include "stores/BinaryStores.h"

#include "stores/StoreReset.h"

FlexSpecCalibration g_FlexSpecFileCalib;

namespace {

const stores::ResetTable kBinaryStoresResets{
    stores::ResetEntry(g_FlexSpecFileCalib),
};

}  // namespace

void ResetBinaryStores() { kBinaryStoresResets.Apply(); }
