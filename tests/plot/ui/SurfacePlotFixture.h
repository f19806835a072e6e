// The plot on a real window surface for one test: a host reduced to its surface, and the engine
// laid out on a box of 200 x 105 picture pixels (columns 50 .. 249, rows 0 .. 99) over X 0 .. 1000
// keV and linear Y 0 .. 1000, on a dark background.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "plot/PlotServices.h"
#include "plot/ui/PlotSurface.h"
#include "support/ScriptedHostGuard.h"
#include "stores/Stores.h"

// The main window's side of the plot, reduced to its surface.
class SurfaceHost : public PlotHost {
 public:
  platform::Canvas& Surface() override { return surface.Canvas(); }
  void Present(bool) override { ++presents; }
  std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) override {
    return PlotSurface::CreatePicture(width, height);
  }
  void SetXScrollBar(int, int) override {}
  void ShowTabPage(int) override {}
  void FocusPlotKeys() override {}

  PlotSurface surface{400, 200};
  int presents = 0;
};

class SurfacePlotFixture : public ::testing::Test {
 protected:
  static constexpr platform::Colour kBackground = platform::RGB(0, 0, 80);

  void SetUp() override {
    ResetAllStores();
    SetDefaultColours();
    g_PresentationMode = 0;
    g_StoredCalibrationChoice = 1;
    g_WindowLayout = WindowLayout{0, 400, 0};
    for (int i = 0; i < 9; ++i) g_Log10Table[i] = std::log10(i + 1.0);
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    InitPlotBox(50, 0, 249, 99, kBackground);
    SetPlotXRange(0, 1000);
    SetPlotYRange(0, 1000, 0);
  }
  void TearDown() override {
    g_CursorLineRequested = 0;
    g_AplotState = AplotState();
  }

  SurfaceHost host_;
  PlotHostScope scope_{host_};
  ScriptedHostGuard messages_;
};
