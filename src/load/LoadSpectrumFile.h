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
#include "stores/LoadStores.h"

inline constexpr int kBatchPathLength = 499;

// Runs the batch engine (RunBatchOperation, above the loader: the runBatch slot of
// load/LoadUpcalls.h) over g_BatchFiles; OnOpenFile hands it the files chosen together.
void RunBatchRunner();

// The display back to no file after a refusal or a closed question: the calibration page's
// changed-by-hand marks, the spectrum, the second spectrum, the nuclide lines and the found peaks.
// Leaves g_Busy at 0.
void ResetDisplayForRefusal();

// Loads one spectrum file as the globals above ask.
void LoadSpectrumFile();
// The File menu's "Open File / Load Spectra" (its hot key and toolbar button too): the load, then
// the batch engine when several files were chosen.
void OnOpenFile();

// A file that a zip viewer unpacked into its own folder (".../Temp/wz.../name") may vanish while it
// is read: it is copied into the zip-copy folder first ("%ld(%ld)." and its extension) and the
// copy's path returned, to be read instead.  Empty: the file stays where it is.
std::string CopyFromZipViewerFolder(const std::string& path);
