// What the writers (the batch engine and the saves) call of the libraries above them: the opening
// of each batch file, which is the shell's open-file command (filled at start-up), and the dialogs
// that ask the user, which are the interface's: the batch dialog and the library file's
// description dialog (InstallDialogRunners, app/ui/DialogRunners.cpp) and the PCF save's title
// dialog (the main window, while it is open).
#pragma once

#include <functional>
#include <string>

#include "app/Upcall.h"

struct WritersUpcalls {
  // Window slots.  Shows the batch dialog modally; it leaves the operation in g_BatchOperation and
  // its options in the writer stores (an operation of 0 chooses none).
  std::function<void()> runBatchDialog;
  // The description dialog of a library file: given the default text, true when accepted (the
  // text then as entered; it is also changed when the dialog was cancelled by its button).
  std::function<bool(std::string& text)> askLibraryDescription;
  // The PCF save's title question: offered g_PcfTitle, it leaves the user's text there and returns
  // true, or returns false when cancelled.
  std::function<bool()> askPcfTitle;
  // Opens the file at `path` as a recent file does, with every reaction above the loader
  // (shell/OpenFileCommand.h); the load globals (g_QuietLoad, g_Busy) steer it.
  std::function<void(const std::string& path)> openFileAt;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("RunBatchDialog", runBatchDialog, UpcallOwner::kWindow);
    visit("AskLibraryDescription", askLibraryDescription, UpcallOwner::kWindow);
    visit("AskPcfTitle", askPcfTitle, UpcallOwner::kWindow);
    visit("OpenFileAt", openFileAt, UpcallOwner::kStartup);
  }
};
WritersUpcalls& WritersUpcallTable();
