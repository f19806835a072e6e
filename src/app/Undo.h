// The undo history's stack position and the call that records a step.  The undo history fills
// RecordUndoStep; until then it records nothing.
#pragma once

// Steps that can be undone now; the next saved state goes into slot g_UndoDepth.
extern int g_UndoDepth;
// Steps in the history; steps g_UndoDepth + 1 .. g_UndoTop can be redone.
extern int g_UndoTop;

// Saves the part of the program state that `action` (an undo action code) is about to change.
void RecordUndoStep(int action);
