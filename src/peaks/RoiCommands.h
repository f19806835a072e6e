// The ROI commands of the main window that the loader and the detector-class step call, and the
// peak windows a new file closes.  The ROI capability fills them; until then they change nothing
// and report their calls (app/StandInCalls.h).
#pragma once
#include "stores/PeakStores.h"

// Reads a ROIv settings file into the ROI table and the peak labels; while g_UseLoaderPath is 1 it
// takes the file the loader names (g_CurrentFilePath) instead of asking for one.
void OnLoadRoiSettings();
// Erases every ROI.  While g_ClearRoisKeepLabels is 1 it neither asks whether to erase the peak
// labels too nor erases them.
void OnClearAllRois();
// What a new file resets of the peak tools: the sum- and escape-peak tool's window is closed and
// its four settings go back to 1, 3, 0.5 and 0.1; the ROI results window is closed.
void ResetPeakToolsForNewFile();
