// Stores of the text readers (readers/text/) that outlive one call.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <string>

// What the ARIS text reader keeps between its calls for the whole file: the model text its probe
// found in an XML sensor event (and whether it found one), and the isotopes the file reports as
// the short list that record 2 shows (and whether there are any).  Only the displayed file's open
// empties the list.
extern std::string g_ArisModelText;
extern int g_ArisModelFound;
extern std::string g_ArisShortList;
extern int g_ArisIsotopeFound;

// Puts every store of this header back to its start value.
void ResetTextStores();
