#include "peaks/RoiCommands.h"

#include "app/StandInCalls.h"

int g_ClearRoisKeepLabels = 0;

void OnLoadRoiSettings() { ReportStandInCall("OnLoadRoiSettings"); }
void OnClearAllRois() { ReportStandInCall("OnClearAllRois"); }
void ResetPeakToolsForNewFile() { ReportStandInCall("ResetPeakToolsForNewFile"); }
