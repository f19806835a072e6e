// The count-rate chart window's own part of an undo step (its energy windows have theirs in
// load/ChartUndoPart).
//
// It saves nothing and puts nothing back, because no step changes the chart window's own state:
// a click in the chart, "<", ">" and Enter record the main window's record step, and SUM that step
// and the arithmetic one, all over the main window's stores.  Undoing such a step shows the saved
// record through the main window's record step, and the open chart follows that record as it
// follows any record the main window shows.  The restores read what they need of the chart (open,
// waterfall shown) from stores/ChartStores.h.
#pragma once

#include "app/Undo.h"

UndoPart ChartWindowUndoPart();
