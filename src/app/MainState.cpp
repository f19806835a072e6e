#include "app/MainState.h"

int g_FirstTickDone = 0;
int g_StartupFinished = 0;
int g_MainWindowReady = 0;
int g_ClosingDown = 0;
int g_AutoscalePending = 0;
int g_PositionSavePending = 0;
int g_UserLinePending = 0;
int g_DetectorResolutionMask = 4;
int g_PrimaryLabelsShown = 1;

namespace {
platform::WindowTimers* g_mainWindowTimers = nullptr;
}

platform::WindowTimers* MainWindowTimers() { return g_mainWindowTimers; }
void SetMainWindowTimers(platform::WindowTimers* timers) { g_mainWindowTimers = timers; }
