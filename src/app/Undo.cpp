#include "app/Undo.h"

#include <string>

#include "app/StandInCalls.h"

int g_UndoDepth = 0;
int g_UndoTop = 0;

void RecordUndoStep(int action) { ReportStandInCall("RecordUndoStep " + std::to_string(action)); }
