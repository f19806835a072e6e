#include "charts/ChartDetectorViews.h"

#include <utility>

#include "charts/ChartWindow.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {
DetectorViewRunners s_runners;
}  // namespace

void SetDetectorViewRunners(DetectorViewRunners runners) { s_runners = std::move(runners); }

double ChannelLayoutCountTime() {
  const int slot = g_DisplaySlot;
  return slot >= 0 && slot < kRecordSlots ? g_RecordLiveTimes[slot] : 0.0;
}

void OnDetectorGraphics() {
  if (g_LoadedByQmtList == 1) {
    if (s_runners.showQeltTotals) s_runners.showQeltTotals();
    return;
  }
  if (g_LoadedByListModeLmx == 1) {
    g_ReadLiveTime = ChannelLayoutCountTime();
    if (s_runners.toggleChannelLayout) s_runners.toggleChannelLayout();
    return;
  }
  ToggleLayoutWindow();
}

void RefreshChannelLayoutWindow() {
  if (s_runners.refreshChannelLayout) s_runners.refreshChannelLayout();
}
