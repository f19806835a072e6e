// The up-call tables of the libraries a test or fuzz program links, for the generated source that
// defines VANTOREL_TEST_LINKS_<LIBRARY> for each of them before it includes the fillers
// (RecordedUpcalls.h, QuietUpcalls.h).
#pragma once

#include "app/Upcall.h"

#ifdef VANTOREL_TEST_LINKS_APP
#include "app/AppUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_CALIBRATION
#include "calibration/CalibrationUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_PLOT
#include "plot/PlotUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_LOAD
#include "load/LoadUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_NUCLIDES
#include "nuclides/NuclidesUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_SECOND
#include "second/SecondUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
#include "writers/WritersUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_CHARTS
#include "charts/ChartsUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_PEAKS
#include "peaks/PeaksUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_SHELL
#include "shell/ShellUpcalls.h"
#endif

// Calls `visit` with each table the program links.
template <typename Visit>
void ForEachLinkedUpcallTable([[maybe_unused]] Visit&& visit) {
#ifdef VANTOREL_TEST_LINKS_APP
  visit(AppUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_CALIBRATION
  visit(CalibrationUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_PLOT
  visit(PlotInput());
#endif
#ifdef VANTOREL_TEST_LINKS_NUCLIDES
  visit(NuclidesUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_LOAD
  visit(LoadUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_SECOND
  visit(SecondUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
  visit(WritersUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_CHARTS
  visit(ChartsUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_PEAKS
  visit(PeaksUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_SHELL
  visit(ShellUpcallTable());
#endif
}
