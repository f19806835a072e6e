// The load front end: how callers hand it a file or a folder, and the batch selection it leaves.
// The open command and load front end fill LoadSpectrumFile; until then it loads nothing.
#pragma once

#include "plot/LaterStores.h"

#include <string>

// Most files the batch engine takes in one run.
inline constexpr int kBatchFileCapacity = 5000;

// The path a caller hands to the loader instead of the file dialog; with g_LoadMode 2, a folder.
extern std::string g_LoadRequestPath;
// 1: load g_LoadRequestPath; 2: open the file dialog in the folder g_LoadRequestPath; 0: the
// plain file dialog.  Callers set it around one call of LoadSpectrumFile and put 0 back after it.
extern int g_LoadMode;
// 1 when the loader collected several files into g_BatchFiles instead of loading one; the caller
// then runs the batch engine, which clears it.
extern int g_BatchPending;
// The files chosen for the batch engine: the first g_BatchFileCount entries count (that count
// lives with the plot's stores, since the batch progress line shows it).
extern std::string g_BatchFiles[kBatchFileCapacity];

// Above 0 while a file loads without dialogs (batch runs, drop checks): readers step no progress
// window and ask nothing.  A quiet load that fails sets it to -1; 2 or more also leaves out the
// detector-class step and the calibration read-outs of the load's completion.
extern int g_QuietLoad;
// 1 while the batch engine wants the ROI table kept across loads.
extern int g_KeepRoisOnLoad;

// Loads one spectrum file as the globals above ask.
void LoadSpectrumFile();
