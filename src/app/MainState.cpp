#include "app/MainState.h"

namespace {
platform::WindowTimers* g_mainWindowTimers = nullptr;
}

platform::WindowTimers* MainWindowTimers() { return g_mainWindowTimers; }
void SetMainWindowTimers(platform::WindowTimers* timers) { g_mainWindowTimers = timers; }
