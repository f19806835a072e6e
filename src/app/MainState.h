// The main window's start-up milestones, the flags of the work its timer defers, and the few
// display values that subsystems below the shell read.
#pragma once
#include "stores/AppStores.h"

// The main window's one-shot timers.  Starting an id that is running replaces it.
inline constexpr int kMainTimerId = 1;                       // first tick, deferred autoscale, position save
inline constexpr int kDropRetryTimerId = 0x31A6;             // closes the drop handler's retry window
inline constexpr int kUserLineTimerId = 0x19D;               // asks whether to keep a dropped user line
inline constexpr int kStoredCalibrationTextTimerId = 0x565;  // puts combo 1004's caption back
inline constexpr int kResultBlinkTimerId = 0x5B0;            // swaps the blink phase of result rows
inline constexpr int kResultBlinkMs = 400;

namespace platform {
class WindowTimers;
}
// The main window's timers, for the handlers below the window that start them (the plot's keys,
// the drop handler, the calibration combo): AppUpcalls::mainWindowTimers, null until the window
// exists.
platform::WindowTimers* MainWindowTimers();
