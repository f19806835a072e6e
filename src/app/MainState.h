// The main window's start-up milestones, the flags of the work its timer defers, and the few
// display values that subsystems below the shell read.
#pragma once

// The main window's one-shot timers.  Starting an id that is running replaces it.
inline constexpr int kMainTimerId = 1;                       // first tick, deferred autoscale, position save
inline constexpr int kDropRetryTimerId = 0x31A6;             // closes the drop handler's retry window
inline constexpr int kUserLineTimerId = 0x19D;               // asks whether to keep a dropped user line
inline constexpr int kStoredCalibrationTextTimerId = 0x565;  // puts combo 1004's caption back

// 1 once the first tick has begun its start-up work; never cleared.
extern int g_FirstTickDone;
// 1 once the data libraries are in; the settings are saved at close only then.
extern int g_StartupFinished;
// 1 from the end of the main window's layout on: its plot and controls exist.
extern int g_MainWindowReady;
// 1 once the main window has begun to close.
extern int g_ClosingDown;

// Deferred work of timer 1, set by the handlers that asked for it and cleared by the tick that
// does it.
extern int g_AutoscalePending;     // the plot's key handler wants a Y autoscale
extern int g_PositionSavePending;  // the window moved and its position is to be written
// A user line was dropped on the plot and its question (timer 0x19D) is due.
extern int g_UserLinePending;

// Resolution class of the loaded detector: 1 high (HPGe), 2 medium (LaBr3, CZT), 4 low (NaI).
// The loader sets it; calibration, identification and the charts read it.
extern int g_DetectorResolutionMask;
// 1 while the primary spectrum's peak labels are drawn; the display toggles flip it.
extern int g_PrimaryLabelsShown;

namespace platform {
class WindowTimers;
}
// The main window's timers, for the handlers below the window that start them (the plot's keys,
// the drop handler, the calibration combo); null until the window exists.
platform::WindowTimers* MainWindowTimers();
void SetMainWindowTimers(platform::WindowTimers* timers);
