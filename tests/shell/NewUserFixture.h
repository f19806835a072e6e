// The whole program's logic as a new analyst meets it: the loader's fixture with every up-call
// installed, and a plot laid out as the main window lays it out, to click on.
#pragma once

#include "load/LoadTestSupport.h"
#include "plot/PlotAxes.h"
#include "plot/PlotMouse.h"
#include "plot/PlotView.h"
#include "shell/Upcalls.h"
#include "stores/PlotStores.h"

class NewUserFixture : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    InstallUpcalls();
  }
  void TearDown() override {
    RemoveUpcalls();
    LoadFixture::TearDown();
  }
  // A 600 x 400 pixel plot over `low` .. `high` keV.
  static void ShowPlotOver(double low, double high) {
    g_PlotBoxLeft = 100, g_PlotBoxTop = 50, g_PlotBoxRight = 700, g_PlotBoxBottom = 450;
    InitPlotBox(g_PlotBoxLeft, g_PlotBoxTop, g_PlotBoxRight, g_PlotBoxBottom, 0);
    ZoomPlotTo(0, low, high, 0, 0);
  }
  // A left click at `energy`, half-way up the plot.
  static PlotMouseEvent LeftAt(double energy) {
    PlotMouseEvent e;
    e.x = g_PlotBoxLeft + static_cast<int>((energy - g_PlotXMin) * (g_PlotBoxRight - g_PlotBoxLeft) /
                                           (g_PlotXMax - g_PlotXMin) + 0.5);
    e.y = (g_PlotBoxTop + g_PlotBoxBottom) / 2;
    e.left = true;
    return e;
  }
};
