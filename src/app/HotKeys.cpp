/*
 * Passes the table's hotKeysRegistered entry to Upcall when the keys are registered.
 */
#include "app/HotKeys.h"

#include "app/AppUpcalls.h"

void NotifyHotKeysRegistered() { Upcall(AppUpcallTable().hotKeysRegistered, "HotKeysRegistered"); }
