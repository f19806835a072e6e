#include "peaks/RoiCommands.h"

#include "app/StandInCalls.h"

void OnLoadRoiSettings() { ReportStandInCall("OnLoadRoiSettings"); }
void OnClearAllRois() { ReportStandInCall("OnClearAllRois"); }
void ResetPeakToolsForNewFile() { ReportStandInCall("ResetPeakToolsForNewFile"); }
