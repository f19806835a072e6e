#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/WaterfallModel.h"
#include "charts/WaterfallView.h"

namespace {

using namespace waterfall;

TEST(WaterfallView, FirstViewTitleAndScrollPage) {
  const struct {
    int records, plotHeight;
    int rowsShown, last, page;
  } cases[] = {
      {2000, 400, 400, 400, 200},
      {5, 400, 5, 5, 1000},
      {100000, 400, 400, 400, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    const View view = InitialView(512, 512, c.plotHeight, c.records);
    EXPECT_EQ(view.firstRow, 1);
    EXPECT_EQ(view.rowsShown, c.rowsShown);
    const RecordSpan span = RecordRangeOf(view, 1, c.records);
    EXPECT_EQ(FirstRecordShown(span), 1);
    EXPECT_EQ(LastRecordShown(span), c.last);
    EXPECT_EQ(ScrollPage(view.rowsShown, c.records), c.page);
  }
  EXPECT_EQ(WaterfallTitle(RecordSpan{0.5, 400.5}),
            " Vantorel Waterfall Plot:          Displayed Samples/Records:  1 - 400");
}

TEST(WaterfallView, ThreeRecordsPerRowOverTenRecordsShowRecordsOneToNine) {
  Model model;
  model.records = 10;
  model.stride = 3;
  model.columnCount = 2;
  model.imageWidth = 3;
  model.imageHeight = 15;
  model.recordCells.assign(3 * 13, 1.0f);
  model.rowCells = model.recordCells;
  model.recordLive.assign(11, 1.0f);
  model.rowLive = model.recordLive;
  model.image.assign(3 * 15, 0u);
  model.scale = MakeScale(1.0);
  CombineRows(model, 3);
  ASSERT_EQ(model.rowCount, 3);
  const View view = InitialView(2, 512, 400, model.rowCount);
  const RecordSpan span = RecordRangeOf(view, 3, 10);
  EXPECT_EQ(FirstRecordShown(span), 1);
  EXPECT_EQ(LastRecordShown(span), 9);
}

TEST(WaterfallView, ChangingRowsCombinedKeepsTheSameRecords) {
  View saved;
  saved.firstRow = 101;
  saved.rowsShown = 200;
  View view = saved;
  ConvertRows(view, saved, 1, 2, 1000, 400, 500);
  EXPECT_EQ(view.firstRow, 51);
  EXPECT_EQ(view.rowsShown, 100);
  const RecordSpan span = RecordRangeOf(view, 2, 1000);
  EXPECT_EQ(FirstRecordShown(span), 101);
  EXPECT_EQ(LastRecordShown(span), 300);

  // Back from 2 to 1: a span wider than the plot is trimmed at both ends.
  saved = View{0, 0, 1, 400};
  ConvertRows(view, saved, 2, 1, 1000, 400, 1000);
  EXPECT_LE(view.rowsShown, 400);
  EXPECT_GE(view.firstRow, 1);
}

TEST(WaterfallView, RowScrollBarAndMoves) {
  View view{0, 0, 1, 10};
  EXPECT_EQ(FirstRowForThumb(990, 10, view, 1000), 991);
  EXPECT_EQ(FirstRowForThumb(500, 10, view, 1000), 500);
  EXPECT_EQ(FirstRowForThumb(0, 10, view, 1000), 1);  // no unsigned wrap
  View all{0, 0, 1, 5};
  EXPECT_EQ(FirstRowForThumb(995, 1000, all, 5), 1);
  EXPECT_EQ(ScrollPosition(991, 1000), 990);
  EXPECT_EQ(ScrollPosition(1, 1000), 1);

  // Paging down near the end moves only as far as the last row, then stops.
  view.firstRow = 985;
  EXPECT_TRUE(MoveRows(view, PageStep(10), 1000));
  EXPECT_EQ(view.firstRow, 986);
  EXPECT_TRUE(MoveRows(view, PageStep(10), 1000));
  EXPECT_EQ(view.firstRow, 987);
  view.firstRow = 991;
  EXPECT_FALSE(MoveRows(view, PageStep(10), 1000));
  EXPECT_TRUE(MoveRows(view, -LineStep(10), 1000));
  EXPECT_EQ(view.firstRow, 989);
  view.firstRow = 1;
  EXPECT_FALSE(MoveRows(view, -1, 1000));
  EXPECT_EQ(WheelStep(8, 400), 1);
  EXPECT_EQ(WheelStep(600, 600), 33);
}

TEST(WaterfallView, VisibleChannelsByEnergyTable) {
  const View view{10, 20, 1, 3};
  const struct {
    int k, table;
    double low, high;
  } cases[] = {{1, 0, 9.5, 29.5}, {1, 1, 10, 30}, {1, 2, 9.5, 29.5}, {8, 0, 79.5, 239.5}, {8, 1, 79.5, 239.5}};
  for (const auto& c : cases) {
    const ChannelSpan span = VisibleChannels(view, c.k, c.table);
    EXPECT_DOUBLE_EQ(span.low, c.low) << c.k << " " << c.table;
    EXPECT_DOUBLE_EQ(span.high, c.high) << c.k << " " << c.table;
  }
}

TEST(WaterfallView, PointMapsToChannelEnergyRowAndRecord) {
  const Box box{100, 50, 500, 446};  // 400 wide, plot 400 high with the 4-pixel margin
  const View view{0, 512, 11, 400};
  auto toChannel = [](double e) { return e / 3.0; };
  const struct {
    int x, y;
    double energy, channel;
    int row, record;
  } cases[] = {
      {100, 51, 0.0, 0.5, 11, 21},           // left edge: the lowest energy
      {300, 251, 1500.0, 500.5, 211, 421},   // middle
      {600, 900, 3000.0, 999.00001, 410, 838},   // right of and below the box: clamped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const CellPoint p = PointAt(c.x, c.y, box, 0.0, 3000.0, toChannel, false, 1000, view, 2, 838);
    EXPECT_DOUBLE_EQ(p.energy, c.energy);
    EXPECT_NEAR(p.channel, c.channel, 1e-9);
    EXPECT_EQ(p.row, c.row);
    EXPECT_EQ(p.record, c.record);
  }
}

TEST(WaterfallZoom, GestureByRectangle) {
  const struct {
    int endX, endY;
    ZoomGesture gesture;
  } cases[] = {{105, 150, ZoomGesture::None}, {150, 105, ZoomGesture::None}, {150, 150, ZoomGesture::In},
               {50, 50, ZoomGesture::Out},    {93, 150, ZoomGesture::In},    {93, 93, ZoomGesture::Out},
               {95, 50, ZoomGesture::None}};
  for (const auto& c : cases) EXPECT_EQ(GestureOf(100, 100, c.endX, c.endY), c.gesture) << c.endX << "," << c.endY;
}

TEST(WaterfallZoom, SmallTargetsWidenInsideTheShownWindow) {
  const struct {
    Span target, shown;
    int least;
    Span widened;
  } cases[] = {
      {{10, 12}, {0, 511}, 7, {8, 14}},  // 3 channels widen to 7
      {{0, 2}, {0, 511}, 7, {0, 6}},     // against the left end
      {{509, 511}, {0, 511}, 7, {505, 511}},
      {{2, 2}, {0, 4}, 7, {0, 4}},       // the whole shown window is smaller
      {{40, 41}, {1, 400}, 3, {39, 41}},
      {{10, 30}, {0, 511}, 7, {10, 30}},
  };
  for (const auto& c : cases) {
    const Span w = WidenTarget(c.target, c.shown, c.least);
    EXPECT_EQ(w, c.widened) << c.target.first << ".." << c.target.last << " -> " << w.first << ".." << w.last;
  }
}

TEST(WaterfallZoom, ZoomOutRowsCentreOnTheShownRows) {
  EXPECT_EQ(ZoomOutRows({101, 300}, 400, 1000), (Span{1, 400}));
  EXPECT_EQ(ZoomOutRows({501, 600}, 400, 1000), (Span{350, 749}));
  EXPECT_EQ(ZoomOutRows({950, 1000}, 400, 1000), (Span{601, 1000}));
  EXPECT_EQ(ZoomOutRows({1, 400}, 400, 1000), (Span{1, 400}));
}

TEST(WaterfallZoom, AnimationStepsApproachTheTarget) {
  EXPECT_EQ(AnimationStep({0, 511}, {100, 199}, 9, true), (Span{98, 206}));
  EXPECT_EQ(AnimationStep({0, 511}, {100, 199}, 1, true), (Span{36, 397}));
  EXPECT_EQ(AnimationStep({100, 199}, {0, 511}, 1, false), (Span{98, 206}));
  // Narrower than 40 while zooming in: straight to the target.
  EXPECT_EQ(AnimationStep({0, 511}, {100, 110}, 5, true), (Span{100, 110}));
  EXPECT_EQ(AnimationStep({5, 5}, {1, 9}, 3, false), (Span{1, 9}));
}

TEST(WaterfallZoom, TheTitleWhileDraggingNeedsTwelvePixels) {
  const struct {
    int startX, startY, endX, endY;
    ZoomGesture state;
  } cases[] = {
      {100, 100, 111, 150, ZoomGesture::None},  // 11 wide
      {100, 100, 150, 112, ZoomGesture::In},
      {100, 100, 88, 60, ZoomGesture::In},      // left, but only 12 pixels
      {100, 100, 87, 87, ZoomGesture::Out},
      {100, 100, 120, 87, ZoomGesture::In},     // above only
      {0, 0, 50, 50, ZoomGesture::None},        // no start
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DragState(c.startX, c.startY, c.endX, c.endY), c.state) << c.endX << "," << c.endY;
  }
}

TEST(WaterfallDrag, TheGrabbedCellFollowsThePointerInsideTheImage) {
  // 512 columns of which 100 are shown, 1,000 rows of which 200 are shown.
  const struct {
    View before;
    ImageGrab grab;
    double column, row;
    bool moved;
    int firstColumn, firstRow;
    ImageGrab after;
  } cases[] = {
      // Less than a whole cell: nothing.
      {{50, 100, 300, 200}, {120.0, 350.5}, 120.9, 351.2, false, 50, 300, {120.0, 350.5}},
      // Pulled right and down by 10.7 columns and 4.4 rows: the window goes back by whole cells.
      {{50, 100, 300, 200}, {120.0, 350.5}, 130.7, 354.9, true, 40, 296, {120.0, 350.5}},
      {{50, 100, 300, 200}, {120.0, 350.5}, 109.3, 340.5, true, 60, 310, {120.0, 350.5}},
      // Against the left and top ends: the window stops and the grab moves with the pointer.
      {{5, 100, 3, 200}, {20.0, 10.5}, 30.0, 20.5, true, 0, 1, {25.0, 18.5}},
      // Against the right and bottom ends.
      {{410, 100, 799, 200}, {450.0, 900.0}, 440.0, 890.0, true, 412, 801, {442.0, 892.0}},
      // At an end already and pulled further: nothing moves.
      {{0, 100, 1, 200}, {20.0, 10.0}, 30.0, 20.0, false, 0, 1, {30.0, 20.0}},
  };
  for (const auto& c : cases) {
    View view = c.before;
    ImageGrab grab = c.grab;
    EXPECT_EQ(DragImage(view, grab, c.column, c.row, 512, 1000), c.moved) << c.column << "," << c.row;
    EXPECT_EQ(view.firstColumn, c.firstColumn);
    EXPECT_EQ(view.firstRow, c.firstRow);
    EXPECT_DOUBLE_EQ(grab.column, c.after.column);
    EXPECT_DOUBLE_EQ(grab.row, c.after.row);
    EXPECT_EQ(view.columnsShown, c.before.columnsShown);
    EXPECT_EQ(view.rowsShown, c.before.rowsShown);
  }
}

TEST(WaterfallKeys, KeysMoveTheColumnsAndRowsInStepsUpToTheEnds) {
  // Each case: the key, the first column / row before, and the first column / row of every view
  // it moves through.  512 columns of which 100 are shown; 1,000 rows of which 200 are shown.
  const struct {
    char key;
    int first;
    std::vector<int> firsts;
  } cases[] = {
      {'<', 0, {5}},
      {'<', 412, {}},  // the right end shown already
      {'>', 7, {2}},
      {'>', 3, {0}},
      {'>', 0, {}},
      {'=', 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {'=', 395, {405, 412}},
      {'?', 25, {15, 5, 0}},
      {'[', 1, {11}},
      {'[', 795, {801}},
      {']', 1, {}},
      {'\\', 1, {21, 41, 61, 81, 101, 121, 141, 161, 181, 201}},
      {'\\', 781, {801}},
      {'^', 61, {41, 21, 1}},
      {'a', 50, {}},
  };
  for (const auto& c : cases) {
    const bool columns = std::string("<>=?").find(c.key) != std::string::npos;
    View v{0, 100, 1, 200};
    (columns ? v.firstColumn : v.firstRow) = c.first;
    const KeyMoves m = KeyMovesFor(c.key, v, 512, 1000);
    std::vector<int> firsts;
    for (const View& step : m.views) firsts.push_back(columns ? step.firstColumn : step.firstRow);
    EXPECT_EQ(firsts, c.firsts) << c.key << " from " << c.first;
    if (!m.views.empty()) {
      EXPECT_EQ(m.columns, columns) << c.key;
    }
  }
  // A single shown column makes no repeated move at all.
  EXPECT_TRUE(KeyMovesFor('=', View{0, 1, 1, 200}, 512, 1000).views.empty());
}

}  // namespace
