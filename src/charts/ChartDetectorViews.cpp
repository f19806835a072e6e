#include "charts/ChartDetectorViews.h"

#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

double ChannelLayoutCountTime() {
  const int slot = g_DisplaySlot;
  return slot >= 0 && slot < kRecordSlots ? g_RecordLiveTimes[slot] : 0.0;
}

void OnDetectorGraphics() {
  if (g_LoadedByQmtList == 1) {
    UpcallIfFilled(ChartsUpcallTable().showQeltTotals);
    return;
  }
  if (g_LoadedByListModeLmx == 1) {
    g_ReadLiveTime = ChannelLayoutCountTime();
    UpcallIfFilled(ChartsUpcallTable().toggleChannelLayout);
    return;
  }
  ToggleLayoutWindow();
}

void RefreshChannelLayoutWindow() {
  UpcallIfFilled(ChartsUpcallTable().refreshChannelLayout);
}

void MaskChannelLayoutWindow() { UpcallIfFilled(ChartsUpcallTable().maskChannelLayout); }

void CloseChannelLayoutWindow() { UpcallIfFilled(ChartsUpcallTable().closeChannelLayout); }
