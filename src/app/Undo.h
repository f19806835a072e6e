// The undo history's stack position and the call that records a step.  The undo history fills
// RecordUndoStep; until then it records nothing.
#pragma once
#include "stores/AppStores.h"

// Saves the part of the program state that `action` (an undo action code) is about to change.
// Until the undo history is built it records nothing but clears the gesture flags.
void RecordUndoStep(int action);
// Forgets the step recorded last, as if it had never been recorded (a user line taken back).
void DropLastUndoStep();
// Menu Undo and Redo, Ctrl+Z and Ctrl+Y, toolbar 1045 and 1046: the undo history fills them;
// until then they change nothing and report their calls.
void OnUndo();
void OnRedo();
