#include "stores/BinaryStores.h"

#include "stores/StoreReset.h"

FlexSpecCalibration g_FlexSpecFileCalib;

namespace {

const stores::ResetTable kResets{
    stores::ResetEntry(g_FlexSpecFileCalib),
};

}  // namespace

void ResetBinaryStores() { kResets.Apply(); }
