/*
 * Lets other code clear the plot's pending user-line timer flag.
 */
#include "plot/PlotServices.h"

#include "plot/PlotMouse.h"

void ClearUserLineClickGuard() { g_UserLineTimerPending = 0; }
