// Files loaded through the program's loader, the chart opened on them as the main window's command
// opens it, and the chart and the main window moving together with the program's own wiring.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "shell/ShellUpcalls.h"
#include "ChartPictures.h"
#include "ChartWindowEvents.h"
#include "charts/ChartEngine.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ui/CTimePlotWindow.h"
#include "load/LoadTestSupport.h"
#include "load/RecordFollowUp.h"
#include "load/RecordNavigation.h"
#include "shell/RecordStepCommand.h"
#include "readers/portal/Icd1PortalFixture.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

namespace {

using namespace chart_ids;

class ChartLoadedFilesTest : public LoadFixture {
 protected:
  void SetUp() override {
    InstallUpcalls();
    LoadFixture::SetUp();
    ResetChartEngine();
    ShellUpcallTable().makeChartWindow = [] { new CTimePlotWindow(nullptr); };
  }
  void TearDown() override {
    delete window_;
    ResetChartEngine();
    LoadFixture::TearDown();
    RemoveUpcalls();
  }
  // The main window's Count Rate Chart command on the loaded file.
  CTimePlotWindow* OpenChart() {
    OnCountRateChart();
    window_ = dynamic_cast<CTimePlotWindow*>(ChartsUpcallTable().chartWindow);
    QApplication::processEvents();
    return window_;
  }
  void Click(int id) { window_->Controls().Get<QAbstractButton>(id)->click(); }
  std::string Text(int id) const { return window_->Controls().Text(id); }
  // The displayed spectrum's counts.
  static double ShownCounts() {
    return std::accumulate(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + g_PrimaryChannelCount, 0.0);
  }

  CTimePlotWindow* window_ = nullptr;
};

// Twenty samples of two gamma detectors (sample s: 8 channels of s counts each, in 1 s and in
// `secondLive`) and one neutron detector counting 5 in 10 s.
std::string PortalOfTwentySamples(const std::string& secondLive = "PT1S") {
  icd1test::File file;
  file.detectors = {{"Ga1"}, {"Ga2"}, {"DetN1"}};
  for (int s = 1; s <= 20; ++s) {
    file.samples.push_back({{"Ga1", s, icd1test::Flat(8, s), "PT1S"},
                            {"Ga2", s, icd1test::Flat(8, s), secondLive},
                            {"DetN1", s, "5", "PT10S"}});
  }
  return file.Text();
}

TEST_F(ChartLoadedFilesTest, Icd1PortalSamplesAndTheMainWindowsRecordsMoveTogether) {
  Load(Write("portal.n42", PortalOfTwentySamples()));
  ASSERT_EQ(g_LoadedByN42Icd1Portal, 1);
  ASSERT_EQ(g_RecordCount, 20);
  CTimePlotWindow* w = OpenChart();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(g_ChartSampleCount, 20);
  EXPECT_FALSE(CountRateSeriesLoaded());

  // The main window on the last record; ">" there records nothing but reads record 20 again.
  g_CurrentRecord = 19;
  OnNextRecord();
  ASSERT_EQ(w->Members().currentSample, 20);
  std::fill(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + g_PrimaryChannelCount, 0.0);
  const int depth = g_UndoDepth;
  Click(kNext);
  EXPECT_EQ(g_UndoDepth, depth);
  EXPECT_EQ(g_CurrentRecord, 20);
  EXPECT_DOUBLE_EQ(ShownCounts(), 2 * 8 * 20.0) << "record 20 read again";
  EXPECT_EQ(Text(kGammaReadout), "320 cps");
  EXPECT_EQ(Text(kNeutronReadout), "0.50 cps");

  // A click on sample 7: the main window shows record 7, as one undoable step.
  ClickChart(w->SurfaceWidget(), ChartPixelOfX(6.5), ChartMiddleY());
  EXPECT_EQ(w->Members().currentSample, 7);
  EXPECT_EQ(g_CurrentRecord, 7);
  EXPECT_DOUBLE_EQ(ShownCounts(), 2 * 8 * 7.0);
  EXPECT_EQ(g_UndoDepth, depth + 1);
  EXPECT_EQ(Text(kGammaReadout), "112 cps");
  EXPECT_EQ(Text(kCurrentSample), "7");
  KeepChartPicture(w->SurfaceImage(), "icd1-after-pick.png");

  // The main window's own ">" moves the chart's marker on.
  OnNextRecord();
  EXPECT_EQ(g_CurrentRecord, 8);
  EXPECT_EQ(w->Members().currentSample, 8);
  EXPECT_DOUBLE_EQ(g_ChartMarkerX, 7.5);
  EXPECT_EQ(Text(kGammaReadout), "128 cps");

  // "<" and a typed sample bring the main window along.
  Click(kPrevious);
  EXPECT_EQ(g_CurrentRecord, 7);
  w->Controls().Find(kCurrentSample)->setFocus();
  w->SetText(kCurrentSample, "15");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  EXPECT_EQ(g_CurrentRecord, 15);
  EXPECT_DOUBLE_EQ(ShownCounts(), 2 * 8 * 15.0);
  EXPECT_EQ(Text(kGammaReadout), "240 cps");
}

TEST_F(ChartLoadedFilesTest, Icd1GammaBoxHasTheMainWindowSumItsRecordOverTheNewChoice) {
  Load(Write("portal.n42", PortalOfTwentySamples("PT3S")));
  CTimePlotWindow* w = OpenChart();
  ASSERT_NE(w, nullptr);
  g_CurrentRecord = 4;
  OnNextRecord();
  ASSERT_DOUBLE_EQ(ShownCounts(), 2 * 8 * 5.0);
  Click(kGamma2);
  EXPECT_EQ(g_ChartGammaSelected[2], 0);
  EXPECT_EQ(g_CurrentRecord, 5);
  EXPECT_DOUBLE_EQ(ShownCounts(), 8 * 5.0) << "record 5 summed over gamma detector 1 alone";
  EXPECT_EQ(Text(kGammaReadout), "40.0 cps");
  // Both again: the read-out is the rate of the summed spectrum (80 counts in the mean 2 s), not
  // the chart's total of the two detectors' own rates (40 + 40 / 3).
  Click(kGamma2);
  EXPECT_DOUBLE_EQ(ShownCounts(), 2 * 8 * 5.0);
  EXPECT_NEAR(g_ChartGammaTotal.Get(5), 40 + 40 / 3.0, 1e-4);
  EXPECT_EQ(Text(kGammaReadout), "40.0 cps");
}

// A WFS measurement of five samples whose neutron counter gives 0.5 in each.
std::string WfsOfFiveSamples() {
  std::string t = "<wfs version=\"1\">\r\n<StartTime>2012-05-17T10:20:30.000Z</StartTime>\r\n";
  t += "<SampleRealTime>PT0.5S</SampleRealTime>\r\n";
  t += "<DetectorMeasurement DetectorType=\"Neutron\">\r\n<GrossCounts>0.5 0.5 0.5 0.5 0.5</GrossCounts>\r\n";
  t += "</DetectorMeasurement>\r\n";
  for (int s = 1; s <= 5; ++s) t += "<SpectrumMeasurement>" + std::to_string(s) + " 1 2</SpectrumMeasurement>\r\n";
  return t + "</wfs>\r\n";
}

TEST_F(ChartLoadedFilesTest, WfsNeutronRateIsBareAfterAStepAndKeepsItsUnitAfterTheBox) {
  Load(Write("portal.xml", WfsOfFiveSamples()));
  ASSERT_EQ(g_SystemType, 4);
  CTimePlotWindow* w = OpenChart();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(g_ChartSampleCount, 5);
  g_CurrentRecord = 1;
  OnNextRecord();
  EXPECT_EQ(w->Members().currentSample, 2);
  EXPECT_EQ(Text(kNeutronReadout), "0.50");
  Click(kNext);
  EXPECT_EQ(g_CurrentRecord, 3);
  EXPECT_EQ(Text(kNeutronReadout), "0.50");
  Click(kNeutron1);
  Click(kNeutron1);
  EXPECT_EQ(g_ChartNeutronSelected[1], 1);
  EXPECT_EQ(Text(kNeutronReadout), "0.50 cps");
}

TEST_F(ChartLoadedFilesTest, CountRateProfileMovesApartFromTheMainWindowsRecord) {
  host_->QueueAnswer(platform::IDYES, "Display profile too?");
  const std::string event =
      "<?xml version=\"1.0\" ?>\n<event monitor_name=\"Lane 4\" monitor_type=\"ARAM\" version=\"2.1\">\n"
      "<gamma type=\"mca\" id=\"mca.1\">\n<background>\n<channels size=\"4\" realtime=\"2000\" livetime=\"1500\">9 9 9 "
      "9</channels>\n</background>\n<sample>\n<channels size=\"4\" realtime=\"3000\" livetime=\"2500\">1 2 3 "
      "4</channels>\n<counts size=\"2\">10 20</counts>\n<realtime size=\"2\">500 500</realtime>\n"
      "</sample>\n</gamma>\n<neutron>\n<background>\n<counts total=\"7\" livetime=\"2000\"/>\n</background>\n"
      "<sample>\n<counts total=\"12\" livetime=\"3000\"/>\n</sample>\n</neutron>\n</event>\n";
  Load(Write("profile.xml", event));
  ASSERT_EQ(g_CountRateProfile, 1);
  ASSERT_TRUE(CountRateSeriesLoaded());
  CTimePlotWindow* w = OpenChart();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(g_ChartSampleCount, 2);
  const int record = g_CurrentRecord;
  Click(kNext);
  EXPECT_EQ(w->Members().currentSample, 2);
  ClickChart(w->SurfaceWidget(), ChartPixelOfX(0.5), ChartMiddleY());
  EXPECT_EQ(w->Members().currentSample, 1);
  EXPECT_EQ(g_CurrentRecord, record) << "the profile's samples are not the file's records";
  // Nor does the main window's record step move the chart.
  OnNextRecord();
  EXPECT_NE(g_CurrentRecord, record);
  EXPECT_EQ(w->Members().currentSample, 1);
}

}  // namespace
