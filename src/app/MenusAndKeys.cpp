#include "app/MenusAndKeys.h"

#include "app/StandInCalls.h"

void RegisterHotKeys() { ReportStandInCall("RegisterHotKeys"); }

void RebuildRecentFilesMenu() { ReportStandInCall("RebuildRecentFilesMenu"); }

void UpdateReachbackMenuTexts() { ReportStandInCall("UpdateReachbackMenuTexts"); }

void UnregisterHotKeys() { ReportStandInCall("UnregisterHotKeys"); }
