/*
 * Defines two texts and two integers that start empty and zero, so their reset entries keep no
 * copies and value-initialise them instead.
 */
#include "stores/TextStores.h"

#include "stores/StoreReset.h"

std::string g_ArisModelText;
int g_ArisModelFound = 0;
std::string g_ArisShortList;
int g_ArisIsotopeFound = 0;

namespace {

const stores::ResetTable kTextStoresResets{
    stores::ResetEntry(g_ArisModelText),
    stores::ResetEntry(g_ArisModelFound),
    stores::ResetEntry(g_ArisShortList),
    stores::ResetEntry(g_ArisIsotopeFound),
};

}  // namespace

void ResetTextStores() { kTextStoresResets.Apply(); }
