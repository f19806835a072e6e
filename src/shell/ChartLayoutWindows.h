// The count-rate chart window and the detector layout window beside it: the menu command, their
// opening, closing and rebuilding for a file, the chart's waterfall hot key, and what the loader
// and the chart ask of them through their tables.
#pragma once

#include <string>

#include "platform/HostServices.h"
#include "stores/AppStores.h"

inline constexpr int kCountRateChartCommand = 32807;

// The main window installs the makers: the chart window (charts/ui) and the detector layout
// window (detectors/ui).  Each window registers itself as it is made (ChartsUpcalls::chartWindow,
// charts/ChartWindow.h; ChartsUpcalls::layoutWindow, detectors/DetectorLayoutWindow.h); without a
// maker no window is made and the open flag stays 0.

// The chart's top-left corner: tab control left + 120 x scaleX, bottom + 5 x scaleY (each product
// truncated), pulled left so that a window 900 x scaleX wide ends at the virtual screen's width.
ScreenPoint ChartWindowPosition(const platform::Rect& tabControl, int virtualScreenWidth, double scaleX,
                                double scaleY);
// True when the layout window is to open beside the chart.
bool LayoutWindowWanted(int systemType, int profileChartEnabled, int portalVariantL);

// Places and makes the chart window and, for portal files, the layout window, through the main
// window's slots (shell/ShellUpcalls.h).  The open-file command calls it directly; the menu
// command's OpenCountRateChart comes here through InstallUpcalls (shell/Upcalls.h).
void OpenCountRateChartWindows();
// Closes the open chart window (the window keeps the selection of its detectors itself).
void CloseChartWindowIfOpen(bool keepSelection);
// Builds the open chart again, in place, for the file at `path`.
void RebuildChartWindowForFile(const std::string& path);
// Closes the detector layout window of the file shown before, its selection kept, and lets the
// next layout window select every placed detector again.
void CloseLayoutWindowForNewFile();
// Repaints the detector layout window when it is open.
void RepaintLayoutWindow();
// Menu 32807.
void OnCountRateChart();
// What the record steps, Clear Display and the batch ask of the open chart window (close, its
// rectangle, the sample read-outs):
// fills those slots of load/LoadUpcalls.h.  And what the chart asks of the detector layout
// window: fills those slots of charts/ChartsUpcalls.h.  InstallUpcalls installs both.
void InstallCountRateChartCalls();
void InstallChartLayoutCalls();
// What the loader, Clear Display, the undo restore and the batch engine ask of the layout window:
// close it the standard way (the next window then starts afresh, g_LayoutSelectionSaved 0), and
// repaint it when it is open: fills those slots of load/LoadUpcalls.h (InstallUpcalls does it).
void InstallDetectorLayoutCalls();

// Ctrl+W: the chart's waterfall picture; beeps while the chart is closed or minimised.
void OnWaterfallHotKey();
