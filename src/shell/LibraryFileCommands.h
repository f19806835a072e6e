// The main window's library-file commands.
#pragma once

// Menu 32784: asks for the file name in the library folder and a description, writes the
// displayed spectrum as a library file and names it in the Messages pane.  Cancelling either
// dialog writes nothing.
void OnSaveAsLibrarySpectrum();
inline constexpr int kSaveLibraryFileCommand = 32784;
