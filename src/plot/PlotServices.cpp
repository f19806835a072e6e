#include "plot/PlotServices.h"

#include "app/StandInCalls.h"

int g_LineMarkerCount = 0;
double g_LineMarkerPositions[kLineMarkerCapacity] = {};
int g_LineMarkerKinds[kLineMarkerCapacity] = {};
int g_HighlightedMarker = -1;
int g_MarkerHighlightShown = 0;
double g_PendingUserLineChannel = 0.0;
int g_ReuseLabelLayout = 0;
int g_PeakLabelCount = 0;
platform::Pen g_CursorLinePen;

void AutoscalePlotY(int mode) { ReportStandInCall("AutoscalePlotY " + std::to_string(mode)); }

void RedrawPlot() { ReportStandInCall("RedrawPlot"); }

void ShowPlotStatusText(const std::string& text) { ReportStandInCall("ShowPlotStatusText " + text); }

void UpdatePlotLineMarkers() { ReportStandInCall("UpdatePlotLineMarkers"); }

void ClearUserLineClickGuard() { ReportStandInCall("ClearUserLineClickGuard"); }
