#include "plot/PlotServices.h"

#include "app/StandInCalls.h"

void ClearUserLineClickGuard() { ReportStandInCall("ClearUserLineClickGuard"); }
