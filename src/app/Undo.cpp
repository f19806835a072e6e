#include "app/Undo.h"

#include <string>

#include "app/StandInCalls.h"

void RecordUndoStep(int action) {
  for (int& flag : g_UndoGestureFlags) flag = 0;
  ReportStandInCall("RecordUndoStep " + std::to_string(action));
}

void DropLastUndoStep() {
  if (g_UndoDepth > 0) --g_UndoDepth;
  if (g_UndoTop > 0) --g_UndoTop;
  ReportStandInCall("DropLastUndoStep");
}

void OnUndo() { ReportStandInCall("OnUndo"); }

void OnRedo() { ReportStandInCall("OnRedo"); }
