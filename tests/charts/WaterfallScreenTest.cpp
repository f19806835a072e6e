/*
 * Drives the waterfall screen's entry, exit and out-of-date check against a recording window, with
 * no real image built. Each view test fills the shared BuiltModel with dimensions only, calls
 * EnterView with the way the view was reached, and then reads the g_Waterfall stores and what the
 * window double recorded. LeaveView is checked as the reverse of EnterView. CheckUpToDate compares
 * the chart's detector selection with the one the image was built from, and is called both
 * directly and through the upcall table. Model, stores and table are global, so state set by one
 * step carries into the next within a test.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/PlotStores.h"

namespace {

using namespace chart_ids;
using waterfall::ViewEntry;

struct WaterfallWindowDouble : RecordingChartWindow {
  void SetScrollBar(int id, int p, int position) override { scroll[id] = {p, position}; }
  // An item no one has set counts as enabled. The lookup uses count and at because operator[]
  // would insert an entry and cannot be called on a const map.
  bool MenuItemEnabled(int id) const override { return menu.count(id) ? menu.at(id) : true; }
  std::map<int, std::pair<int, int>> scroll;  // page, thumb
};

class WaterfallScreenTest : public ChartTest {
 protected:
  // The built model outlives the fixture object, so it is emptied here; otherwise the next test
  // would start with this one's rows.
  void TearDown() override {
    waterfall::BuiltModel() = waterfall::Model{};
    ChartTest::TearDown();
  }
  // An image of `records` rows of 512 columns of 8 channels each, `factor` records per row.
  void Built(int records, int factor = 1) {
    // Only the dimensions are filled in; the cell and image arrays stay empty. The row count is an
    // integer division, so Built(1000, 2) gives 500 rows, and a remainder of records would get no
    // row.
    waterfall::Model& m = waterfall::BuiltModel();
    m = waterfall::Model{};
    m.records = records;
    m.rowCount = records / factor;
    m.rowsCombined = factor;
    m.width = 512;
    m.columnCount = 512;
    m.channelsPerColumn = 8;
    g_ChartSampleCount = records;
  }
  WaterfallWindowDouble w;
};

TEST_F(WaterfallScreenTest, AFirstViewShowsOneRowPerScreenLineWithItsControls) {
  struct Case {
    int records, lastShown, page;
  };
  // With 400 screen lines, 2,000 records show rows 1 to 400, a fifth of the whole, hence page 200
  // of 1,000. Five records all fit, hence the full 1,000. For 100,000 records the same proportion
  // would be 4, yet the page expected is 10.
  for (const Case& c : {Case{2000, 400, 200}, Case{5, 5, 1000}, Case{100000, 400, 10}}) {
    SCOPED_TRACE(c.records);
    Built(c.records);
    waterfall::EnterView(w, ViewEntry::Built, false, 400);
    EXPECT_EQ(g_WaterfallView.firstRow, 1);
    EXPECT_EQ(g_WaterfallView.rowsShown, c.lastShown);
    EXPECT_EQ(w.title, " Vantorel Waterfall Plot:          Displayed Samples/Records:  1 - " + std::to_string(c.lastShown));
    EXPECT_EQ(w.scroll[kWaterfallScroll], (std::pair<int, int>{c.page, 1}));
  }
  EXPECT_EQ(g_WaterfallBuilt, 1);
  EXPECT_EQ(g_WaterfallShown, 1);
  EXPECT_EQ(g_WaterfallChannelsPerColumn, 8);
  EXPECT_EQ(w.checks[kWaterfallToggle], 1);
  EXPECT_FALSE(w.menu[kEnergyDiscrimination]);
  EXPECT_EQ(w.texts[kGammasLabel], "Cnts: 8 chans");
  EXPECT_EQ(w.texts[kMarkerGroup], "Cursor Information");
  EXPECT_EQ(w.texts[kSpectrumNumber], "NA");
  EXPECT_EQ(w.texts[kXCaption], "Energy (keV)");
  EXPECT_EQ(g_WaterfallEnergyAxis, 1);
  g_StoredCalibrationChoice = 0;  // the main plot in channels
  waterfall::EnterView(w, ViewEntry::Kept, false, 400);
  EXPECT_EQ(w.texts[kXCaption], "Channel Number");
  EXPECT_EQ(g_WaterfallEnergyAxis, 0);
  for (int id : {kWaterfallScroll, kRowsCombined, kColourSlider, kCursorEnergy}) EXPECT_TRUE(w.shown[id]) << id;
  for (int id : {kGammaScroll, kNeutronScroll, kPrevious, kNext, kCurrentSample, kUpdateRequired}) {
    EXPECT_FALSE(w.shown[id]) << id;
  }
}

TEST_F(WaterfallScreenTest, LeavingPutsTheCurvesControlsAndMenusBackAsTheyWere) {
  // Both starting states are tried, so that a LeaveView that simply enabled the menu item, instead
  // of restoring it, would fail.
  for (bool discriminationBefore : {true, false}) {
    SCOPED_TRACE(discriminationBefore);
    w.menu[kEnergyDiscrimination] = discriminationBefore;
    g_ChartNeutronAxisOn = 1;
    Built(20);
    waterfall::EnterView(w, ViewEntry::Built, false, 400);
    waterfall::LeaveView(w);
    EXPECT_EQ(g_WaterfallShown, 0);
    EXPECT_EQ(w.menu[kEnergyDiscrimination], discriminationBefore);
    EXPECT_EQ(w.checks[kWaterfallToggle], 0);
    EXPECT_EQ(w.texts[kGammasLabel], "Gammas:");
    EXPECT_EQ(w.texts[kMarkerGroup], "Marker Information");
    for (int id : {kGammaScroll, kNeutronScroll, kPrevious, kNext, kCurrentSample}) EXPECT_TRUE(w.shown[id]) << id;
    for (int id : {kWaterfallScroll, kRowsCombined, kUpdateRequired}) EXPECT_FALSE(w.shown[id]) << id;
  }
}

TEST_F(WaterfallScreenTest, ACombinationKeepsTheRecordsAndAnUpdateKeepsTheRows) {
  // Records 101 - 300 of 1,000 shown one per row; two per row show rows 51 - 150.
  Built(1000, 2);
  g_WaterfallSavedView = WaterfallWindow{3, 100, 101, 200};
  g_WaterfallRecombining = 1;
  // Row 51 comes from (101 - 1) / 2 + 1 and the 100 rows from 200 / 2. The title goes back to
  // records: (51 - 1) * 2 + 1 = 101 up to 150 * 2 = 300.
  waterfall::EnterView(w, ViewEntry::Recombined, false, 400);
  EXPECT_EQ(g_WaterfallView.firstRow, 51);
  EXPECT_EQ(g_WaterfallView.rowsShown, 100);
  EXPECT_EQ(g_WaterfallView.firstColumn, 3);
  EXPECT_EQ(g_WaterfallRowsCombined, 2);
  EXPECT_EQ(w.texts[kGammasLabel], "Cnts: 8x2 chans");
  EXPECT_EQ(w.title, " Vantorel Waterfall Plot:          Displayed Samples/Records:  101 - 300");

  // With the updating flag set, the saved window is taken as rows without conversion: first row
  // 101 and 200 rows, although the model still combines two records per row.
  g_WaterfallRecombining = 0;
  g_WaterfallUpdating = 1;
  g_ChartUpdateRequired = 1;
  // Static storage lets the lambda below change the counter without capturing anything.
  static int updates = 0;
  waterfall::EnterView(w, ViewEntry::Built, true, 400, [] { ++updates; });
  EXPECT_EQ(g_WaterfallView.firstRow, 101);
  EXPECT_EQ(g_WaterfallView.rowsShown, 200);
  EXPECT_TRUE(w.shown[kUpdateRequired]);
  EXPECT_EQ(updates, 1);
}

TEST_F(WaterfallScreenTest, OnlyABuiltImageCanBeOutOfDate) {
  // The chart's choice for detector 2 now differs from the one noted for the image, which is what
  // makes an image out of date.
  g_ChartGammaSelected[2] = 0;
  g_WaterfallGammaSelection[2] = 1;
  // No image yet: nothing is required, so the first build runs once.
  waterfall::CheckUpToDate(w);
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  EXPECT_FALSE(w.shown[kUpdateRequired]);

  // Built but not shown: required, the button waits for the image.
  g_WaterfallBuilt = 1;
  waterfall::CheckUpToDate(w);
  EXPECT_EQ(g_ChartUpdateRequired, 1);
  EXPECT_FALSE(w.shown[kUpdateRequired]);
  // Shown: the button comes up; the selection back as built takes it away.
  g_WaterfallShown = 1;
  waterfall::CheckUpToDate(w);
  EXPECT_TRUE(w.shown[kUpdateRequired]);
  g_ChartGammaSelected[2] = 1;
  waterfall::CheckUpToDate(w);
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  EXPECT_FALSE(w.shown[kUpdateRequired]);
}

TEST_F(WaterfallScreenTest, TheWindowsBesideTheChartCheckThroughTheOpenWindow) {
  g_WaterfallBuilt = g_WaterfallShown = 1;
  // A selection unlike the built one makes the check have something to report, so the zero
  // expected while the slot is empty shows that no check ran.
  g_ChartGammaSelected[1] = 1;
  ChartsUpcallTable().checkWaterfallUpToDate = nullptr;
  CheckWaterfallUpToDate();  // no window: nothing happens
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  ChartsUpcallTable().checkWaterfallUpToDate = [this] { waterfall::CheckUpToDate(w); };
  CheckWaterfallUpToDate();
  EXPECT_EQ(g_ChartUpdateRequired, 1);
  EXPECT_TRUE(w.shown[kUpdateRequired]);
}

}  // namespace
