// The area identification gets for the potassium peak of a real NaI background: the counts and
// the energy calibration of the instrument's file, the finder run as identification runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "peaks/PeakFinder.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/FixturesDir.h"

namespace {

// The numbers between <tag ...> and </tag> of the first such element of `xml`.
std::vector<double> Numbers(const std::string& xml, const std::string& tag) {
  const size_t open = xml.find("<" + tag);
  const size_t start = xml.find('>', open);
  const size_t end = xml.find("</" + tag + ">", start);
  std::vector<double> values;
  if (open == std::string::npos || start == std::string::npos || end == std::string::npos) return values;
  std::istringstream in(xml.substr(start + 1, end - start - 1));
  for (double v; in >> v;) values.push_back(v);
  return values;
}

class RealPotassiumArea : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    PeaksUpcallTable().showPlotStatusText = [](const std::string&) {};
    PeaksUpcallTable().updatePlotLineMarkers = [] {};
  }
  void TearDown() override { ResetAllStores(); }
};

// VABCD_M001_Bgnd.n42, 15 hours of a 1,024-channel NaI background: the K-40 peak at channel 500
// sits on a continuum of about 456 counts below it and 193 above it; summed by hand over +-1.5
// FWHM above a straight line between side bands it holds 181,500 +- 1,000 counts.  The finder's
// fit region for it is narrower than the peak, so its edge channels lie on the peak's flanks.
TEST_F(RealPotassiumArea, TheBackgroundPotassiumPeakKeepsItsArea) {
  std::ifstream file(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Bgnd.n42");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  const std::vector<double> counts = Numbers(text.str(), "ChannelData");
  const std::vector<double> k = Numbers(text.str(), "Coefficients");
  ASSERT_EQ(counts.size(), 1024u);
  ASSERT_EQ(k.size(), 4u);
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = 1024;
  for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{k[0], k[1], k[2], k[3], 0.0});
  g_DetectorTypeIndex = 3;  // NaI, as the program chooses it for this file
  g_Busy = 1;
  g_FinderCalledByIdentification = 1;
  g_FinderForAnalysis = 1;
  FindPeaksAuto();
  ASSERT_NE(g_FinderCalledByIdentification, -1);
  int potassium = -1;
  for (int i = 0; i < g_SearchPeakCount; ++i)
    if (std::fabs(g_SearchPeaks[i].centroid - 500) < 5) potassium = i;
  ASSERT_GE(potassium, 0);
  EXPECT_NEAR(g_SearchPeaks[potassium].area, 181500, 0.05 * 181500);
}

}  // namespace
