/*
 * Looks the timers up on each call, so no stale pointer is cached.
 */
#include "app/MainState.h"

#include "app/AppUpcalls.h"

platform::WindowTimers* MainWindowTimers() { return AppUpcallTable().mainWindowTimers; }
