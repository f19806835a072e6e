// An open count-rate chart window that does nothing, for the tests that watch what reaches it
// (they override the operations they watch).
#pragma once

#include "platform/HostServices.h"
#include "shell/ChartLayoutWindows.h"

class StubChartWindow : public CTimePlotDlg {
 public:
  void RecomputeGammaTotals() override {}
  void RecomputeNeutronTotals() override {}
  void RefreshAfterOpen() override {}
  void ShowAllSamples() override {}
  void Restore() override {}
  void UpdateControls() override {}
  void RebuildForFile() override {}
  void CloseWindow() override {}
  platform::Rect FrameRect() const override { return {}; }
};
