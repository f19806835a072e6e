/*
 * Defines the conversion library's stores: the spectrum, limits, paths, spline tables, Huffman bit
 * state and dispatch table pointer. A table built after them pairs each store with its start
 * value, and ResetMorvilStores writes those values back. A new store must be defined above the
 * table and entered in it to take part.
 */
#include "stores/MorvilStores.h"

#include "stores/StoreReset.h"

morvil::TSpectrum g_ConversionSpectrum;
MorvilLimits g_Limits;
std::string g_SpecialPath;
int g_SpecialPathSet = 0;
std::string g_WorkFolder;
std::string g_SaveAsFileType;
double g_TableMaxEnergy = 0.0;
// The three spline arrays share one size, so an index valid in one is valid in all.
double g_SplineChannels[morvil::kMaxSplinePoints + 1] = {};
double g_SplineEnergies[morvil::kMaxSplinePoints + 1] = {};
double g_SplineSecondDerivatives[morvil::kMaxSplinePoints + 1] = {};
int g_DiagnosticMode = 0;
int g_AboutShownThisLoad = 0;
uint8_t g_HuffmanBitBuffer = 0;
int g_HuffmanBitIndex = 0;
// Null at start; a reset clears just this pointer, not the const tables it led to.
const morvil::DispatchTables* g_DispatchTables = nullptr;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kMorvilStoresResets{
    stores::ResetEntry(g_ConversionSpectrum),
    stores::ResetEntry(g_Limits),
    stores::ResetEntry(g_SpecialPath),
    stores::ResetEntry(g_SpecialPathSet),
    stores::ResetEntry(g_WorkFolder),
    stores::ResetEntry(g_SaveAsFileType),
    stores::ResetEntry(g_TableMaxEnergy),
    stores::ResetEntry(g_SplineChannels),
    stores::ResetEntry(g_SplineEnergies),
    stores::ResetEntry(g_SplineSecondDerivatives),
    stores::ResetEntry(g_DiagnosticMode),
    stores::ResetEntry(g_AboutShownThisLoad),
    stores::ResetEntry(g_HuffmanBitBuffer),
    stores::ResetEntry(g_HuffmanBitIndex),
    stores::ResetEntry(g_DispatchTables),
};

}  // namespace

void ResetMorvilStores() { kMorvilStoresResets.Apply(); }
