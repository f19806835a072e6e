/*
 * Gives the time chart, waterfall, background and sigma globals their storage and start values,
 * and lists each in one reset table. Chart code works on the variables directly, and
 * ResetChartStores returns them all to the state at program start. The entries need not follow the
 * order of the definitions, but the table itself must come after all of them, since it takes their
 * initial values when it is constructed. A store added here without an entry keeps its last value
 * through a reset.
 */
#include "stores/ChartStores.h"

#include "stores/StoreReset.h"

TimeSeries g_TimeSeries;
int g_TimeBinChartFlag = 0;
int g_TimeBinChartCount = 0;
int g_BackgroundSampleIndex = 0;
int g_BackgroundLabelCountdown = 0;
int g_SigmaShown = 0;
int g_ChartSampleCount = 0;
ChartSampleTable g_ChartSampleX;
ChartSampleTable g_ChartSampleTimes;
ChartSampleTable g_ChartGammaTotal;
ChartSampleTable g_ChartNeutronTotal;
// Declared apart from the tables above because its entries are 64-bit: an offset beyond
// 2,147,483,647 fits here but would overflow an int.
BoundedTable<int64_t, kChartSampleElements + 1> g_ChartSampleOffsets;
int g_ChartFirstShown = 0;
int g_ChartLastShown = 0;
// Both X limits start at 0, so the range has no width until they are set; a scale that divides by
// g_ChartXMax - g_ChartXMin needs them set first.
double g_ChartXMin = 0.0;
double g_ChartXMax = 0.0;
double g_ChartYMin = 0.0;
// Not 0 like the X limit, so the Y range already has a height of 1.01 before any data sets it.
double g_ChartYMax = 1.01;
// 1 is the neutral factor: multiplying or dividing by it changes nothing, while 0 would wipe out a
// product and could not be a divisor.
double g_ChartNeutronScale = 1.0;
double g_ChartMarkerX = 0.0;
int g_ChartMarkerPixel = 0;
int g_ChartMarkerOn = 0;
int g_ChartShowAlarms = 0;
int g_ChartNeutronAxisOn = 0;
int g_ChartNoticeOn = 0;
std::string g_ChartNoticeText;
int g_ChartAlarmNoticeCount = 0;
double g_ChartScaleX = 1.0;
double g_ChartScaleY = 1.0;
int g_ChartPanning = 0;
int g_WaterfallShown = 0;
int g_WaterfallBuilt = 0;
// A count of 1 means that no rows are merged. Keep it at 1 or more, since an integer division by 0
// is undefined.
int g_WaterfallRowsCombined = 1;
int g_ChartUpdateRequired = 0;
// Starts at 1, unlike the flags around it, so the request is pending from program start and a
// reset raises it again.
int g_WaterfallRecolorPending = 1;
int g_WaterfallUpdating = 0;
int g_WaterfallRecombining = 0;
WaterfallWindow g_WaterfallView;
WaterfallWindow g_WaterfallSavedView;
double g_WaterfallEnergyMin = 0.0;
// Together with the minimum of 0 this gives a usable range from the start, 3000 wide.
double g_WaterfallEnergyMax = 3000.0;
int g_WaterfallEnergyAxis = 1;
// As with the combined rows, 1 is the smallest count that can serve as a divisor or a step; a loop
// advancing by 0 would never end.
int g_WaterfallChannelsPerColumn = 1;
int g_WaterfallToggleRequest = 0;
// The braces zero all 51 elements, with valid indexes 0 to 50. The array has a single entry in the
// table, so it is reset as a whole.
int g_WaterfallGammaSelection[51] = {};
int g_ColorRangeLastPos = 0;
int g_CursorLabelX = 0;
int g_CursorLabelY = 0;
int g_BackgroundFromFile = 0;
int g_BackgroundSourceSample = 0;
int g_BackgroundFirstSample = 0;
int g_BackgroundLastSample = 0;
int g_KeepBackgroundSourceSample = 0;
int g_ChartReloading = 0;
int g_BatchDialogActive = 0;
double g_WfsSampleTime = 1.0;
int g_NeutronReanalysis = 0;
int g_ListModeExportMode = 0;
std::string g_ListModeExportPath;
// This array and the next three share one size constant, so an index that is valid in one is valid
// in the others. Change their sizes together.
int g_GammaSigma[kSigmaElements] = {};
int g_NeutronSigma[kSigmaElements] = {};
// A reset assigns new text to these strings, so a pointer taken earlier with c_str() must not be
// used afterwards.
std::string g_GammaChartLabels[kSigmaElements];
std::string g_NeutronChartLabels[kSigmaElements];
int g_GammaSigmaActive = 0;
int g_NeutronSigmaActive = 0;
int g_SigmaBothKinds = 0;
int g_LayoutTabIndex = 0;
int g_TotalsOnly = 0;
int g_ChartOpen = 0;
ChartYDrag g_ChartYDrag;
int g_ChartHotKeysRegistered = 0;
int g_ChartSumRunning = 0;
int g_ChartRedrawPending = 0;
ChartEnergyWindows g_ChartEnergyWindows;
// The four channel bounds start at 0, so each end equals its low bound and both spans have length
// 0 until they are set.
int g_ChartSumChannelLow = 0;
int g_ChartSumChannelEnd = 0;
int g_ChartNormChannelLow = 0;
int g_ChartNormChannelEnd = 0;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kChartStoresResets{
    stores::ResetEntry(g_TimeSeries),
    stores::ResetEntry(g_TimeBinChartFlag),
    stores::ResetEntry(g_TimeBinChartCount),
    stores::ResetEntry(g_BackgroundSampleIndex),
    stores::ResetEntry(g_BackgroundLabelCountdown),
    stores::ResetEntry(g_SigmaShown),
    stores::ResetEntry(g_ChartSampleCount),
    stores::ResetEntry(g_ChartSampleX),
    stores::ResetEntry(g_ChartSampleTimes),
    stores::ResetEntry(g_ChartGammaTotal),
    stores::ResetEntry(g_ChartNeutronTotal),
    stores::ResetEntry(g_ChartSampleOffsets),
    stores::ResetEntry(g_ChartFirstShown),
    stores::ResetEntry(g_ChartLastShown),
    stores::ResetEntry(g_NeutronReanalysis),
    stores::ResetEntry(g_ListModeExportMode),
    stores::ResetEntry(g_ListModeExportPath),
    stores::ResetEntry(g_ChartXMin),
    stores::ResetEntry(g_ChartXMax),
    stores::ResetEntry(g_ChartYMin),
    stores::ResetEntry(g_ChartYMax),
    stores::ResetEntry(g_ChartNeutronScale),
    stores::ResetEntry(g_ChartMarkerX),
    stores::ResetEntry(g_ChartMarkerPixel),
    stores::ResetEntry(g_ChartMarkerOn),
    stores::ResetEntry(g_ChartShowAlarms),
    stores::ResetEntry(g_ChartNeutronAxisOn),
    stores::ResetEntry(g_ChartNoticeOn),
    stores::ResetEntry(g_ChartNoticeText),
    stores::ResetEntry(g_ChartAlarmNoticeCount),
    stores::ResetEntry(g_ChartScaleX),
    stores::ResetEntry(g_ChartScaleY),
    stores::ResetEntry(g_ChartPanning),
    stores::ResetEntry(g_WaterfallShown),
    stores::ResetEntry(g_ChartReloading),
    stores::ResetEntry(g_BatchDialogActive),
    stores::ResetEntry(g_WfsSampleTime),
    stores::ResetEntry(g_GammaSigma),
    stores::ResetEntry(g_NeutronSigma),
    stores::ResetEntry(g_GammaChartLabels),
    stores::ResetEntry(g_NeutronChartLabels),
    stores::ResetEntry(g_GammaSigmaActive),
    stores::ResetEntry(g_NeutronSigmaActive),
    stores::ResetEntry(g_SigmaBothKinds),
    stores::ResetEntry(g_LayoutTabIndex),
    stores::ResetEntry(g_TotalsOnly),
    stores::ResetEntry(g_ChartOpen),
    stores::ResetEntry(g_ChartYDrag),
    stores::ResetEntry(g_ChartHotKeysRegistered),
    stores::ResetEntry(g_ChartSumRunning),
    stores::ResetEntry(g_ChartRedrawPending),
    stores::ResetEntry(g_ChartEnergyWindows),
    stores::ResetEntry(g_ChartSumChannelLow),
    stores::ResetEntry(g_ChartSumChannelEnd),
    stores::ResetEntry(g_ChartNormChannelLow),
    stores::ResetEntry(g_ChartNormChannelEnd),
    stores::ResetEntry(g_WaterfallBuilt),
    stores::ResetEntry(g_WaterfallRowsCombined),
    stores::ResetEntry(g_ChartUpdateRequired),
    stores::ResetEntry(g_WaterfallRecolorPending),
    stores::ResetEntry(g_WaterfallUpdating),
    stores::ResetEntry(g_WaterfallRecombining),
    stores::ResetEntry(g_WaterfallView),
    stores::ResetEntry(g_WaterfallSavedView),
    stores::ResetEntry(g_WaterfallEnergyMin),
    stores::ResetEntry(g_WaterfallEnergyMax),
    stores::ResetEntry(g_WaterfallEnergyAxis),
    stores::ResetEntry(g_WaterfallChannelsPerColumn),
    stores::ResetEntry(g_WaterfallToggleRequest),
    stores::ResetEntry(g_WaterfallGammaSelection),
    stores::ResetEntry(g_ColorRangeLastPos),
    stores::ResetEntry(g_CursorLabelX),
    stores::ResetEntry(g_CursorLabelY),
    stores::ResetEntry(g_BackgroundFromFile),
    stores::ResetEntry(g_BackgroundSourceSample),
    stores::ResetEntry(g_BackgroundFirstSample),
    stores::ResetEntry(g_BackgroundLastSample),
    stores::ResetEntry(g_KeepBackgroundSourceSample),
};

}  // namespace

// Takes no account of what the chart is doing: flags such as g_ChartSumRunning and
// g_ChartReloading go back to 0 along with the data, so call it when no chart operation still
// depends on them.
void ResetChartStores() { kChartStoresResets.Apply(); }
