/*
 * Gives storage and start values to globals that the plot reads and other capabilities fill; item
 * counts start at 0, while scales and the multiplier start at 1.0, which leaves values unchanged.
 */
#include "plot/LaterStores.h"

double g_PrimaryCounts[kPrimaryCountsCapacity] = {};
int g_SpectrumLoaded = 0;
int g_NeutronFileLoaded = 0;
int g_PrimaryBarDisplay = 0;
int g_SystemType = 0;
int g_McsData = 0;
int g_RecordCount = 0;
int g_BatchFileCount = 0;

double g_LayoutScaleX = 1.0;
double g_LayoutScaleY = 1.0;
int g_PlotBoxLeft = 0;
int g_PlotBoxTop = 0;
int g_PlotBoxRight = 0;
int g_PlotBoxBottom = 0;
int g_SigmaStripShown = 0;
int g_SigmaStripTop = 0;
int g_SigmaStripBottom = 0;
WindowLayout g_WindowLayout;
int g_ActiveMainTab = 0;
int g_Busy = 0;
int g_NoAutoZoomOut = 0;
int g_SecondLabelsShown = 0;

FoundPeak g_FoundPeaks[kFoundPeakCapacity + 1];
int g_FoundPeakCount = 0;
PeakLabel g_PeakLabels[kPeakLabelSlots];
int g_PeakLabelCount = 0;
RoiTable g_RoiTable;
int g_RoiCount = 0;
int g_HighlightedRoi = 0;
// Starts at 1, unlike the flags around it, because no fit result exists yet.
int g_RoiFitStale = 1;

int g_IdOverlayOn = 0;
OverlayLines g_OverlayLines;
NuclideMarkerPlotList g_NuclideMarkerPlotList;

// Not shifted by one as g_PrimaryCounts is: channel 34000 is element 34000 here but 34001 there.
double g_SecondCounts[kSecondCountsCapacity] = {};
double g_SecondMultiplier = 1.0;
// Changes together with g_SecondMultiplier; log10(1.0) = 0.0.
double g_SecondMultiplierLog10 = 0.0;
double g_SecondOffset = 0.0;
double g_SecondLogShift = 0.0;
int g_SecondHistogramStyle = 0;
SecondPeakLabel g_SecondPeakLabels[kPeakLabelSlots];
int g_SecondPeakLabelCount = 0;

int g_BatchOperation = 0;
int g_BatchProgressIndex = 0;
int g_BatchRecordStep = 0;
