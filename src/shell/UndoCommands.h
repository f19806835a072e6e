// Undo and Redo: the menu commands, Ctrl+Z and Ctrl+Y (hot keys 402 and 403) and the toolbar
// buttons 1045 and 1046.  Each press saves the state it leaves in its slot first, so a slot can
// serve as the state after one step and the state before the next.
#pragma once

void OnUndo();
void OnRedo();
// Puts the state that `action` saved in `slot` back and refreshes every window that shows it,
// with g_Busy at 1 so that nothing it calls records a step.
void RestoreUndoStep(int action, int slot);
