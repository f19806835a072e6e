// The benchmark programs run the libraries without the main window and mostly without the
// shell's start-up: before main, every slot of the up-call tables gets a function that does nothing
// and returns a value-initialised result, as in the fuzz programs, so a timed load does not post an
// "ERROR> " line for each window it never opened.  A program that calls InstallUpcalls() fills the
// start-up slots over these.  Every benchmark links the shell, so it links every table.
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
