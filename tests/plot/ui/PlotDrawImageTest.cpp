// The full draw on a real picture: what only pixels show.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/ui/SurfacePlotFixture.h"

namespace {

using platform::Colour;
using platform::RGB;

// The surface plot (0.199 pixel per keV) with a flat spectrum of 900 counts.
class PlotDrawImageTest : public SurfacePlotFixture {
 protected:
  void SetUp() override {
    SurfacePlotFixture::SetUp();
    g_PrimaryChannelCount = 1000;
    double record[kPlotDataRecordSize] = {1, 1000};
    SetPrimaryPlotData(record, std::vector<double>(1000, 900.0));
  }
  void TearDown() override {
    g_MarkerLineOn = 0;
    g_ShowComptonEdgeLine = 0;
    g_RoiCount = 0;
    SurfacePlotFixture::TearDown();
  }

  static Colour Pixel(int x, int y) { return g_AplotState.plotPicture->GetPixel(x, y); }
};

TEST_F(PlotDrawImageTest, CompanionLinesAreDottedWithPurpleGaps) {
  g_MarkerLineOn = 1;
  g_MarkerChannel = 661.7;
  g_MarkerEnergy = 0;
  g_ShowComptonEdgeLine = 1;  // 477.4 keV: column 94
  RedrawPlot();
  std::set<Colour> colours;
  for (int y = 60; y < 100; ++y) colours.insert(Pixel(94, y));
  EXPECT_EQ(colours, (std::set<Colour>{RGB(255, 255, 255), RGB(127, 0, 127)}));
  // The marker line itself is solid white.
  for (int y = 60; y < 100; ++y) EXPECT_EQ(Pixel(131, y), RGB(255, 255, 255)) << y;
}

TEST_F(PlotDrawImageTest, OverlappingRoisAreFilledByTheEvenOddRule) {
  g_RoiCount = 2;
  const double bounds[2][2] = {{100, 300}, {200, 400}};
  for (int i = 0; i < 2; ++i) {
    g_RoiTable.lowerChannel[i] = g_RoiTable.lowerEnergy[i] = bounds[i][0];
    g_RoiTable.upperChannel[i] = g_RoiTable.upperEnergy[i] = bounds[i][1];
  }
  RedrawPlot();
  EXPECT_EQ(Pixel(29, 60), RGB(255, 0, 0));  // 150 keV: one ROI
  EXPECT_EQ(Pixel(49, 60), kBackground);     // 250 keV: both
  EXPECT_EQ(Pixel(69, 60), RGB(255, 0, 0));  // 350 keV: one ROI
  EXPECT_EQ(Pixel(110, 60), kBackground);    // 550 keV: none
}

}  // namespace
