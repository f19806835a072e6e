// The load front end: the one routine through which every primary spectrum reaches the display,
// and the File menu's "Open File / Load Spectra".
//
// LoadSpectrumFile takes no arguments: callers steer it through the globals below and read
// g_BatchPending afterwards.  It records the undo steps, takes a path handed over or asks for one
// in the open dialog (several files chosen go to the batch list instead), sends ROIv and CALv
// files to their importers, offers JPEG pictures to the desktop, refuses files too small to hold a
// spectrum and names that no spectrum has, resets the per-file state, and hands the file to the
// probe chain.  Every exit puts the working folder back.
#pragma once

#include <functional>
#include <string>

#include "load/ReadResult.h"
#include "plot/LaterStores.h"

// Most files the batch engine takes in one run, and the longest path a batch entry may hold.
inline constexpr int kBatchFileCapacity = 5000;
inline constexpr int kBatchPathLength = 499;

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

// The name part of g_CurrentFilePath (after its last '/' or '\\').
extern char g_CurrentFileName[kFilePathSize];
// Path and name of the displayed file, which the save commands, undo and copy-to-second use.
extern char g_DisplayedFilePath[kFilePathSize];
extern char g_DisplayedFileName[kFilePathSize];
// The last temporary copy the loader made (of a file in a zip viewer's folder, or of a picture).
extern char g_TempCopyPath[kFilePathSize];

// 1 (the reference library, with no spectrum shown): load g_CurrentFilePath as it stands.  Used
// once and cleared; honoured only in a load that is not quiet.
extern int g_DirectLoadPending;
// 1: the open dialog is titled for the Batch Processor and every choice goes to the batch list.
extern int g_BatchSelectMode;
// 1 once the open dialog returned a choice (0 at the start of every load).
extern int g_FileChosen;
// 1: the file came from the recent-files menu, which then stays as it is.
extern int g_FromRecentList;
// 1: "  Please Wait, Loading File . . . " stands on the plot while the file loads.
extern int g_ShowLoadingText;
// 1 while the ROIv and CALv importers and the found-peak clearing run for the loader: the
// importers take g_CurrentFilePath instead of asking for a file.
extern int g_UseLoaderPath;
// 1 until the analyst agreed once to have a JPEG picture opened by the desktop.
extern int g_JpegAskFirst;
// The filter the open dialog was left with (the second-spectrum dialog starts with it).
extern int g_OpenFilterIndex;
// 1 once this copy of the program made a temporary copy; those copies are removed at exit.
extern int g_ZipCopyMade;

// What opens a picture with the desktop's own program (the main window installs the desktop
// services' opener); without one nothing is opened.  Returns the previous one.
using DocumentOpener = std::function<bool(const std::string& path)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// The batch engine (RunBatchOperation), which sits above the loader: the main window installs it,
// and OnOpenFile hands it the files chosen together.  Returns the previous one.
using BatchRunner = std::function<void()>;
BatchRunner SetBatchRunner(BatchRunner runner);

// The display back to no file after a refusal or a closed question: the calibration page's
// changed-by-hand marks, the spectrum, the second spectrum, the nuclide lines and the found peaks.
// Leaves g_Busy at 0.
void ResetDisplayForRefusal();

// Loads one spectrum file as the globals above ask.
void LoadSpectrumFile();
// The File menu's "Open File / Load Spectra" (its hot key and toolbar button too): the load, then
// the batch engine when several files were chosen.
void OnOpenFile();
