// A real portal file (SRPM.xml, N42 2011, with a background sample) through the chart's
// background and SUM commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartRecorders.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartCommands.h"
#include "charts/ChartSumCommand.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "load/LoadTestSupport.h"
#include "stores/ChartStores.h"
#include "stores/ReadResultStores.h"

namespace {

using namespace chart_ids;

// Loads the portal file and puts a recording window in the upcall table, so that the commands run
// without a real chart window.
class ChartSrpmTest : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    path_ = std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml";
    Load(path_);
    ChartsUpcallTable().chartWindow = &window_;
    // The lambda captures nothing, which is why s_shown is static and has to be cleared for each
    // test. Adding 1 turns the zero-based record index into a record number.
    ChartsUpcallTable().showMainWindowRecord = [] { s_shown.push_back(g_CurrentRecord + 1); };
    s_shown.clear();
  }
  void TearDown() override {
    // The table must let go of window_ before the fixture, which owns it, is destroyed.
    ChartsUpcallTable().chartWindow = nullptr;
    LoadFixture::TearDown();
  }
  std::string path_;
  RecordingChartWindow window_;
  static inline std::vector<int> s_shown;
};

TEST_F(ChartSrpmTest, BackgroundSampleSigmasAndASumOfTheOthers) {
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  ASSERT_EQ(g_RecordCount, 7);
  EXPECT_EQ(g_BackgroundSampleIndex, 1) << "the file's background sample";
  ASSERT_GE(g_GammaDetectorCount, 2);

  g_ChartFilePath = path_;
  g_ChartSampleCount = g_RecordCount;
  g_ChartFirstShown = 1;
  g_ChartLastShown = 7;
  ASSERT_TRUE(OnChartMenuCommand(kUseSampleOne));
  EXPECT_EQ(g_SigmaShown, 1);
  // The bracket opens the sigma suffix, so finding it shows that the captions were recomputed.
  for (int box : {kGamma1, kGamma2}) EXPECT_NE(window_.texts[box].find(" ["), std::string::npos) << window_.texts[box];

  // Starting at 2 keeps the background sample out of the sum. Samples 2 to 7 are added up and
  // appended after the 7 records as record 8, which is then shown.
  g_ChartFirstShown = 2;
  OnSumSamples(false);
  EXPECT_EQ(g_ShownRecordCount, 8);
  EXPECT_EQ(s_shown, std::vector<int>{8});
  EXPECT_STREQ(g_RecordDescriptions[g_DisplaySlotCount > 0 ? g_DisplaySlotCount : 8],
               "Summed Spectra: 2-7  (New Primary Spectrum Number)  ");
}

}  // namespace
