// The undo history's stack position and the call that records a step.  The undo history fills
// RecordUndoStep; until then it records nothing.
#pragma once

// Steps that can be undone now; the next saved state goes into slot g_UndoDepth.
extern int g_UndoDepth;
// Steps in the history; steps g_UndoDepth + 1 .. g_UndoTop can be redone.
extern int g_UndoTop;

// One flag per continuous gesture (magnifier clicks, panning, the scroll bars, the wheel, the plot
// keys): a gesture records its step only while its flag is 0 and sets it right after, so a run of
// one gesture makes one step.  Every RecordUndoStep clears all of them.
inline constexpr int kUndoGestureFlagCount = 11;
extern int g_UndoGestureFlags[kUndoGestureFlagCount];

// The found-peak entry that a step of action 35 (one found-peak entry) saves.
extern int g_UndoEditedPeak;

// Saves the part of the program state that `action` (an undo action code) is about to change.
// Until the undo history is built it records nothing but clears the gesture flags.
void RecordUndoStep(int action);
// Forgets the step recorded last, as if it had never been recorded (a user line taken back).
void DropLastUndoStep();
// Menu Undo and Redo, Ctrl+Z and Ctrl+Y, toolbar 1045 and 1046: the undo history fills them;
// until then they change nothing and report their calls.
void OnUndo();
void OnRedo();
