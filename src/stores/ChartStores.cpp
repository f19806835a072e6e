#include "stores/ChartStores.h"

#include "stores/StoreReset.h"

TimeSeries g_TimeSeries;
int g_TimeBinChartFlag = 0;
int g_TimeBinChartCount = 0;
int g_BackgroundSampleIndex = 0;
int g_BackgroundLabelCountdown = 0;
int g_SeriesBackgroundFlag = 0;
int g_ChartOpen = 0;
int g_ChartCurrentSample = 0;
int g_ChartSumRunning = 0;
int g_ChartRedrawPending = 0;
ChartEnergyWindows g_ChartEnergyWindows;
ChartEnergyWindowBounds g_ChartEnergyWindowBounds;
int g_ChartSumChannelLow = 0;
int g_ChartSumChannelEnd = 0;
int g_ChartNormChannelLow = 0;
int g_ChartNormChannelEnd = 0;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kResets{
    stores::ResetEntry(g_TimeSeries),
    stores::ResetEntry(g_TimeBinChartFlag),
    stores::ResetEntry(g_TimeBinChartCount),
    stores::ResetEntry(g_BackgroundSampleIndex),
    stores::ResetEntry(g_BackgroundLabelCountdown),
    stores::ResetEntry(g_SeriesBackgroundFlag),
    stores::ResetEntry(g_ChartOpen),
    stores::ResetEntry(g_ChartCurrentSample),
    stores::ResetEntry(g_ChartSumRunning),
    stores::ResetEntry(g_ChartRedrawPending),
    stores::ResetEntry(g_ChartEnergyWindows),
    stores::ResetEntry(g_ChartEnergyWindowBounds),
    stores::ResetEntry(g_ChartSumChannelLow),
    stores::ResetEntry(g_ChartSumChannelEnd),
    stores::ResetEntry(g_ChartNormChannelLow),
    stores::ResetEntry(g_ChartNormChannelEnd),
};

}  // namespace

void ResetChartStores() { kResets.Apply(); }
