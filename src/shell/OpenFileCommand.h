// Opening a file as the analyst does it: File › Open, the toolbar, a recent file, the command
// line, a drop, an undo step that reloads, the batch engine.  The loader claims, reads and installs
// the file's first record (load/LoadSpectrumFile.h, load/LoadCompletion.h) and runs its steps in
// their one order (RunOpening); between them this command's reactions close, clear, ask and redraw
// what lies above the loader: the windows of the file shown before, the second spectrum, the
// results panel, the count-rate chart and its detector layout window, the locked-calibration
// question, the title and the marker line.
#pragma once

#include <string>

// Opens the file the loader's globals ask for (g_LoadMode, g_LoadRequestPath, g_QuietLoad,
// g_DirectLoadPending, ...), with every reaction above the loader.  The writers (the batch engine)
// and the second spectrum reach it through their tables' openFile slots, the loader's drop of files
// through LoadUpcalls::openFile.
void OpenRequestedFile();
// Opens `path` as a recent file, the command line or the batch engine does: load mode 1 around it.
void OpenFileAt(const std::string& path);
// File › Open File / Load Spectra (its hot key and toolbar button too): the opening, then the
// batch engine over the files when several were chosen.
void OnOpenFile();
