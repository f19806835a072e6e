// The benchmark programs run the libraries without the main window and mostly without the
// shell's start-up: before main, every slot of the up-call tables gets a function that does nothing
// and returns a value-initialised result, as in the fuzz programs, so a timed load does not post an
// "ERROR> " line for each window it never opened.  A program that calls InstallUpcalls() fills the
// start-up slots over these.  Every benchmark links the shell, so it links every table, and a file
// opened from below the shell (the loader's drop of files, the second spectrum's library load, the
// batch engine's files) opens through the shell's open-file command, as in the program.
#define VANTOREL_TEST_LINKS_APP
#define VANTOREL_TEST_LINKS_CALIBRATION
#define VANTOREL_TEST_LINKS_CHARTS
#define VANTOREL_TEST_LINKS_LOAD
#define VANTOREL_TEST_LINKS_NUCLIDES
#define VANTOREL_TEST_LINKS_PEAKS
#define VANTOREL_TEST_LINKS_PLOT
#define VANTOREL_TEST_LINKS_SECOND
#define VANTOREL_TEST_LINKS_SHELL
#define VANTOREL_TEST_LINKS_WRITERS
#include "support/QuietUpcalls.h"
#include "shell/OpenFileCommand.h"

namespace {

// After the quiet fillers above (this unit's order), which gave these slots the loader alone.
const bool g_opensThroughTheShell = [] {
  LoadUpcallTable().openFile = &OpenRequestedFile;
  SecondUpcallTable().openFile = &OpenRequestedFile;
  WritersUpcallTable().openFileAt = &OpenFileAt;
  return true;
}();

}  // namespace
