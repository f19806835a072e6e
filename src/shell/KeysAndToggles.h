// What the main window's hot keys, toolbar buttons, recent-file items and Display toggles do,
// and Clear Display.  The window (app/ui) only routes its events here.
#pragma once

#include <cstdint>

class MainTabs;

// The tab control and pages that Clear Display switches back to page 1: ShellUpcalls::mainTabs
// (null before the window exists).  The loader reaches Clear Display and the marker-line toggle
// through InstallUpcalls.
MainTabs* InstalledMainTabs();

// ---- Focus -------------------------------------------------------------------------------------

// The key box takes the focus when a spectrum is shown.
void FocusKeysWhenLoaded();
// FocusKeysAfterToggle, the same unless the peak-label window is open: plot/PlotHost.h.

// ---- Toolbar ---------------------------------------------------------------------------------------

inline constexpr int kOpenButton = 1032;
inline constexpr int kSaveButton = 1033;
inline constexpr int kPrintButton = 1034;
inline constexpr int kCopyButton = 1047;
inline constexpr int kUndoButton = 1045;
inline constexpr int kRedoButton = 1046;
inline constexpr int kDragZoomButton = 1023;
inline constexpr int kClickZoomButton = 1027;
inline constexpr int kPartialZoomOutButton = 1044;
inline constexpr int kFullZoomOutButton = 1028;
inline constexpr int kLogScaleButton = 1041;
inline constexpr int kLinearScaleButton = 1042;

// Open (1032 and Ctrl+O): the Open dialog, then the batch engine when the load asked for it.
void OnOpenButton();
// Save (1033): IAEA SPE; with no spectrum only a status line, a Messages line and a beep.
void OnSaveButton();
// The zoom-mode pair 1023 (drag, mode 0) and 1027 (click, mode 1).
void OnZoomModeButton(int clickZoom);
// Partial Zoom Out (1044): the window widened by half its width, kept within the spectrum.
void OnPartialZoomOut();
// Full Zoom Out (1028): the whole spectrum, animated.
void OnFullZoomOutButton();
// Log (1041) and linear (1042) vertical scale.
void OnLogScaleButton();
void OnLinearScaleButton();

// The X value of the primary spectrum's last channel (the end of its energy table when one is in
// use, the upper edge of the last bin for a few-bin spectrum).
double PrimaryTopX();

// ---- Hot keys --------------------------------------------------------------------------------------

// Runs the command of hot key `id` and returns 0; for the keys whose command the window runs
// through its menu command handling (copy, save picture, help document, exit) it runs nothing and
// returns that command's id.
int RunHotKeyCommand(int id);
inline constexpr int kCopyGraphicsCommand = 32825;
inline constexpr int kSaveGraphicsCommand = 32861;
inline constexpr int kHelpDocumentCommand = 32805;
inline constexpr int kExitMenuCommand = 32772;
inline constexpr int kPrintCommand = 57607;

// Ctrl+B and Ctrl+L: the second spectrum from a file, and a library spectrum to compare with.
void OnLoadSecondSpectrum();
void OnCompareLibrarySpectrum();

// Makes the calculator window through the ui's maker (shell/ShellUpcalls.h); the window holds its
// own handle (PlotUpcalls::markerCalculator).  When none is made the open flag still follows the
// marker line.
void MakeMarkerWindow();

// ---- Display toggles --------------------------------------------------------------------------------

inline constexpr int kDisplayLegendCommand = 32777;
inline constexpr int kMarkerLineCommand = 32802;
inline constexpr int kClearDisplayCommand = 32863;
inline constexpr int kPeakLabelsButtonId = 1267;

void OnDisplayLegend();
// OnHistogramDisplay (menu 32850, kHistogramDisplayCommand): load/HistogramToggle.h.
// Menu 32802 and Ctrl+M; also the loader, record navigation and undo.
void ToggleMarkerLine();
// Menu 32870 (fromButton false) and button 1267 (true).
void OnPeakLabelsCommand(bool fromButton);
// Ctrl+Shift+T at `nowMs` on a steady clock: three presses within 0.4 s of each other turn the
// time-interval display on; a slower press turns it off silently.
void OnTimeIntervalKey(int64_t nowMs);
// The press detector back to its start (tests).
void ResetTimeIntervalPresses();

// ---- Recent files --------------------------------------------------------------------------------

// Opens entry k (1 .. 9) of g_RecentFiles and moves it to the top, whatever the load's outcome;
// an entry that cannot be opened shows "Could Not Open File" and changes nothing.
void OpenRecentFile(int k);

// ---- Clear Display -----------------------------------------------------------------------------

// Menu 32863 "Initialize / Clear Display", Ctrl+I, the loader and the batch engine: the program
// back to the state before any file was opened.
void ClearDisplay();
