#include "shell/StandInCommands.h"

#include <string>

#include "app/StandInCalls.h"
#include "charts/ChartCommands.h"
#include "load/StandInServices.h"
#include "platform/HostServices.h"
#include "plot/PlotHost.h"
#include "second/SecondSpectrum.h"

namespace {
MarkerWindowMaker s_markerWindowMaker = nullptr;
}

// The second-spectrum capability fills these.
void OnLoadSecondSpectrum() { OnLoadSecondSpectrumCommand(); }
void OnCompareLibrarySpectrum() {
  LoadLibrarySpectrum();
  // The arrow keys step the primary's records again.
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

// The identification and energy-search pages fill these.

void SetMarkerWindowMaker(MarkerWindowMaker maker) { s_markerWindowMaker = maker; }

MarkerCalculatorView* MakeMarkerWindow() {
  if (s_markerWindowMaker != nullptr) return s_markerWindowMaker();
  ReportStandInCall("CMarkerLinesDlg");
  return nullptr;
}

// The count-rate chart builds the picture; with no chart window there is nothing to show it in.
void OnWaterfallHotKey() {
  if (g_ChartOpen != 1 || g_ChartMinimised == 1) {
    platform::Host().MessageBeep(0);
    return;
  }
  BuildWaterfall();
}
