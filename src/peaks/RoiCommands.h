// The ROI commands of the main window: clearing ROIs and labels, switching the fit display, and
// what the loader and the detector-class step call.
#pragma once
#include "stores/PeakStores.h"

// Reads a ROIv settings file into the ROI table and the peak labels (peaks/RoiFile.cpp): while
// g_UseLoaderPath is 1 it takes the file the loader names (g_CurrentFilePath), in a batch
// (g_BatchRoiMode) g_ReportPaths[1], else the one the user picks.  Leaves g_RoiFileLoadStatus.
void OnLoadRoiSettings();
// "Clear All ROI Markings": erases every ROI (slots 0 .. 299 go back to their default settings;
// the scratch slot keeps its own) and, unless the user keeps them, the peak labels.  While
// g_ClearRoisKeepLabels is 1 it neither asks whether to erase the labels too nor erases them.
void OnClearAllRois();
// "Clear All Labels": erases every peak label; the label display state stays.
void OnClearAllLabels();
// "Peak Fit Analysis (On / Off)": flips g_ShowPeakFit and its menu check.
void OnTogglePeakFit();
// What a new file resets of the peak tools: the ROI results window is closed, and the sum- and
// escape-peak tool's settings go back to their start (an open tool stays open with its peaks).
void ResetPeakToolsForNewFile();

// The settings a new ROI starts with: Linear background, one gaussian, no tails, automatic
// iterations.
void SetDefaultRoiSettings(int slot);
// Makes the peak-label display live (button 1267 shown, menu item 32870 enabled) or not (hidden,
// unchecked and greyed).
void SetPeakLabelDisplayLive(bool live);
// Empties every peak label (text, position and layout values) and sets the count to 0.
void EmptyPeakLabels();
