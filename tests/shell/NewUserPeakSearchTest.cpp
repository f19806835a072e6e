// The automatic peak search as a new analyst meets it: a real 16,384-channel germanium background
// opened while the calibration page is the active tab puts found-peak markers on its strong lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NewUserFixture.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"

namespace {

class NewUserPeakSearch : public NewUserFixture {};

TEST_F(NewUserPeakSearch, AGermaniumBackgroundGetsFoundPeaksOnItsStrongLines) {
  g_ActiveMainTab = 3;  // "  Advanced Calibration  "
  Load(SpeFixture("1110C NAA cave background May 2017.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_PrimaryChannelCount, 16384);

  std::vector<double> found;
  for (int i = 0; i < g_LineMarkerCount; ++i) {
    if (g_LineMarkerTexts1[i] == "Peak" && g_LineMarkerTexts2[i] == "Found") found.push_back(g_LineMarkerXValues[i]);
  }
  ASSERT_FALSE(found.empty());
  for (double line : {1461.4, 2615.6}) {  // K-40 and Tl-208 on the file's own calibration
    double nearest = 1e9;
    for (double x : found) nearest = std::abs(x - line) < std::abs(nearest - line) ? x : nearest;
    EXPECT_NEAR(nearest, line, 1.0) << found.size() << " found";
  }
  EXPECT_EQ(g_StatusText, "  Click on line to add calibration point ");
  EXPECT_EQ(g_FinderDetectorClass, 2) << "germanium by its channel count";
}

}  // namespace
