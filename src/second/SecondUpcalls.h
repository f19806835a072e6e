// What the second spectrum's commands call of the interface above them: the main window opens the
// "Normalize Second Spectrum" dialog and runs the subtract dialog (window slots: the main window
// fills them when it is made and empties them when it goes); a library spectrum loaded while no
// file is shown opens as the primary file through the shell's open-file command (filled at
// start-up).
#pragma once

#include <functional>

#include "app/Upcall.h"

struct SecondUpcalls {
  // Opens the normalise dialog, modeless; it registers itself (NormalizeSecondDialog).
  std::function<void()> openNormalizeDialog;
  // Runs the subtract dialog modally: platform::IDOK with g_SubtractMode and its factors set.
  std::function<int()> runSubtractDialog;
  // Opens the file the load globals ask for as File › Open does (shell/OpenFileCommand.h).
  std::function<void()> openFile;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("OpenNormalizeDialog", openNormalizeDialog, UpcallOwner::kWindow);
    visit("RunSubtractDialog", runSubtractDialog, UpcallOwner::kWindow);
    visit("OpenRequestedFile", openFile, UpcallOwner::kStartup);
  }
};
SecondUpcalls& SecondUpcallTable();
