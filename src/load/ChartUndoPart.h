// The count-rate chart's part of an undo step (action 34): the energy-window record's bounds and
// choices, and the Energy Discrimination dialog's four edit texts while it is open.  With the
// dialog open, putting a step back goes through the dialog (the energyDialogTexts and
// restoreThroughEnergyDialog slots of load/LoadUpcalls.h), so that its controls and the chart
// follow.
#pragma once

#include "app/Undo.h"
#include "stores/ChartStores.h"

#include <string>

struct ChartUndoRecord : UndoPartRecord {
  ChartEnergyWindows windows;
  bool hasTexts = false;
  std::string texts[4];
};

// The step's fields back into the record (not the colours and the mouse state).
void PutBackEnergyWindowFields(const ChartEnergyWindows& saved);

UndoPart ChartUndoPart();
