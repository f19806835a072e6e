/*
 * Holds what the binary and text readers remember between calls. Its table, constructed after the
 * five stores, lets one call put them all back to their start values.
 */
#include "stores/BinaryTextStores.h"

#include "stores/StoreReset.h"

FlexSpecCalibration g_FlexSpecFileCalib;
std::string g_ArisModelText;
int g_ArisModelFound = 0;
std::string g_ArisShortList;
int g_ArisIsotopeFound = 0;

namespace {

const stores::ResetTable kResets{
    stores::ResetEntry(g_FlexSpecFileCalib),
    stores::ResetEntry(g_ArisModelText),
    stores::ResetEntry(g_ArisModelFound),
    stores::ResetEntry(g_ArisShortList),
    stores::ResetEntry(g_ArisIsotopeFound),
};

}  // namespace

void ResetBinaryTextStores() { kResets.Apply(); }
