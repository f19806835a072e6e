// The one place that connects the lower libraries to what they call above themselves.  A library
// low in the order (the loader, calibration, the plot, app) reaches code above it only through a
// hook it declares; InstallUpcalls fills every such hook with the shell's, the writers' or the
// higher subsystems' function.  The program calls it once at start-up, before the main window is
// built; tests that need the real wiring call it in their set-up.  The Qt dialogs' runners are
// installed beside it by the UI layer (InstallDialogRunners, app/ui/DialogRunners.h).
#pragma once

#include "app/AppUpcalls.h"
#include "calibration/CalibrationUpcalls.h"
#include "charts/ChartsUpcalls.h"
#include "load/LoadUpcalls.h"
#include "nuclides/NuclidesUpcalls.h"
#include "peaks/PeaksUpcalls.h"
#include "plot/PlotUpcalls.h"
#include "second/SecondUpcalls.h"
#include "shell/ShellUpcalls.h"
#include "writers/WritersUpcalls.h"

// Calls `visit` with every up-call table of the lower libraries.
template <typename Visit>
void ForEachUpcallTable(Visit&& visit) {
  visit(AppUpcallTable());
  visit(CalibrationUpcallTable());
  visit(PlotInput());
  visit(NuclidesUpcallTable());
  visit(LoadUpcallTable());
  visit(SecondUpcallTable());
  visit(WritersUpcallTable());
  visit(ChartsUpcallTable());
  visit(PeaksUpcallTable());
  visit(ShellUpcallTable());
}

// Fills every slot of the lower libraries' up-call tables whose work lives in the shell or below
// (each table's header marks the slots a window fills instead), and besides the slots:
//  - the displayed pair the loader's built-in reader kit reads into (g_QsrFile, g_QsrRecord: the
//    kitFile and kitRecord members of load/LoadUpcalls.h),
//  - the owners' capture and put-back pairs of the undo history (InstallUndoParts).
void InstallUpcalls();

// Registers every owner's capture and put-back pair of the undo history (RegisterUndoPart), and
// removes them again.
void InstallUndoParts();
void RemoveUndoParts();

// Empties every slot and hook InstallUpcalls filled, for tests that wired the program for a while.
void RemoveUpcalls();
