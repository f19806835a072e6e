// The count-rate chart's part of an undo step: the energy windows the plot shades and the chart
// counts in (bounds, shown and selected flags, normalisation mode, applied state).
//
// The chart window's own state (open and waterfall flags, its first two gamma and neutron
// selections) is added by "Follow count rates over the samples of a file: the count-rate chart
// window, its time series, its own plot engine and the sigma captions"; the Energy Discrimination
// dialog's values (window pixel positions, preset, radio choice, recalculation state, saved bounds,
// edit texts) and their put-back through the dialog by "Count only an energy window in the
// count-rate chart: the Energy Discrimination dialog, windows drawn on the spectrum with the
// mouse, and the re-read of every sample".
#pragma once

#include "app/Undo.h"
#include "stores/ChartStores.h"

struct ChartUndoRecord : UndoPartRecord {
  ChartEnergyWindowBounds windows;
};

UndoPart ChartUndoPart();
