// The count-rate chart's part of an undo step (action 34): the energy-window record's bounds and
// choices, and the Energy Discrimination dialog's four edit texts while it is open.  With the
// dialog open, putting a step back goes through the dialog (installed hooks), so that its controls
// and the chart follow.
#pragma once

#include "app/Undo.h"
#include "stores/ChartStores.h"

#include <string>

struct ChartUndoRecord : UndoPartRecord {
  ChartEnergyWindows windows;
  bool hasTexts = false;
  std::string texts[4];
};

// The dialog's side, installed by the shell (none: only the record is saved and put back).
struct ChartUndoDialogHooks {
  // The open dialog's four texts; false when no dialog is open.
  bool (*texts)(std::string out[4]) = nullptr;
  // Puts `saved` back through the open dialog; false when no dialog is open.
  bool (*restore)(const ChartEnergyWindows& saved, const std::string texts[4]) = nullptr;
};
void SetChartUndoDialogHooks(ChartUndoDialogHooks hooks);
// The step's fields back into the record (not the colours and the mouse state).
void PutBackEnergyWindowFields(const ChartEnergyWindows& saved);

UndoPart ChartUndoPart();
