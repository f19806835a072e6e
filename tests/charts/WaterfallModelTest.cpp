/*
 * Checks how waterfall records become a coloured image, from the column layout to the readout
 * text. Build takes its records from a callback, sums channels into columns, and derives the top
 * of the colour scale from the brightest record; the tests then look at cells, pixels and live
 * times in the model. CombineRows and the recolouring functions work on a model that has been
 * built, and TakeChanged reports which pixels they touched. Rows and records count from 1, columns
 * and channels from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "charts/WaterfallModel.h"

namespace {

using namespace waterfall;

// N records of C channels: record n holds `fill(n, c)` counts in channel c.
struct FakeSource {
  explicit FakeSource(int channelCount) : channels(channelCount) {}
  int channels = 0;
  std::function<double(int, int)> fill = [](int, int) { return 1.0; };
  std::map<int, double> liveTimes;    // default 1 s
  std::map<int, int> channelCounts;   // default `channels`
  // 0 lets every read succeed, since record numbers start at 1.
  int failAt = 0;
  // Counts failed calls too, so 0 proves that a build was refused before it touched the source.
  int reads = 0;
  std::vector<int> order;

  RecordReader Reader() {
    // The callback refers back to this object, so the source must outlive it. Settings changed
    // after Reader() still take effect.
    return [this](int n, Record& out) {
      ++reads;
      order.push_back(n);
      if (n == failAt) return false;
      out.channelCount = channelCounts.count(n) ? channelCounts[n] : channels;
      // The buffer never gets smaller than the source's usual channel count, even for a record
      // that reports fewer. Entries past the record's own count are not filled.
      out.counts.resize(size_t(std::max(out.channelCount, channels)));
      for (int c = 0; c < out.channelCount; ++c) out.counts[size_t(c)] = fill(n, c);
      out.liveTime = liveTimes.count(n) ? liveTimes[n] : 1.0;
      out.realTime = out.liveTime;
      return true;
    };
  }
};

BuildInput Input(int records, int channels, bool highRes = false) {
  BuildInput in;
  in.records = records;
  in.displayedChannels = channels;
  in.highResolution = highRes;
  // One entry more than there are records, so that record n can be looked up at index n.
  in.brightness.assign(size_t(records) + 1, 1.0);
  return in;
}

TEST(WaterfallLayout, ChannelsPerColumnAndWidth) {
  struct Case {
    int channels;
    bool highRes;
    int width, k, columns;
  };
  // 1000 channels at 2 per column fill 500 of 512 columns. 4097 at 8 per column leave one channel
  // over, which takes a 513th column beyond the width. 256 channels narrow the width to 256.
  const Case cases[] = {
      {4096, false, 512, 8, 512}, {4096, true, 1024, 4, 1024}, {256, false, 256, 1, 256},
      {1000, false, 512, 2, 500}, {4097, false, 512, 8, 513},  {512, false, 512, 1, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    const ColumnLayout layout = LayoutFor(c.channels, StartWidth(c.highRes));
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.channelsPerColumn, c.k);
    EXPECT_EQ(layout.columns, c.columns);
  }
}

TEST(WaterfallLiveTime, ShortLiveTimesFallBackToRealTimeOrOneSecond) {
  // 0.02 s is too short to use, so the real time steps in, and 1 s if that is too short as well.
  // 0.031 s is long enough and is kept whatever the real time is.
  EXPECT_DOUBLE_EQ(UsableLiveTime(0.02, 120.0), 120.0);
  EXPECT_DOUBLE_EQ(UsableLiveTime(0.02, 0.02), 1.0);
  EXPECT_DOUBLE_EQ(UsableLiveTime(0.031, 0.0), 0.031);
}

TEST(WaterfallScale, ThresholdsAndLookupFollowTheTop) {
  const double top = 0.98 * std::log10(11.0);
  const ColourScale scale = MakeScale(top);
  EXPECT_DOUBLE_EQ(scale.thresholds[0], 0.0);
  EXPECT_DOUBLE_EQ(scale.thresholds[3], 3 * top / 10);
  EXPECT_DOUBLE_EQ(scale.thresholds[10], kNoThreshold);  // the loop ran through all nine levels
  EXPECT_DOUBLE_EQ(scale.thresholds[11], kNoThreshold);
  EXPECT_EQ(scale.lookup[0], LevelColour(1));
  // Slots are hundredths of the logarithm. The top is about 1.02, so level 1 ends near 0.102, in
  // slot 10, and slot 11 already has the colour of level 2.
  EXPECT_EQ(scale.lookup[size_t(int(100 * top / 10)) + 1], LevelColour(2));
  EXPECT_EQ(scale.lookup[1501], LevelColour(10));

  // A top so high that level 2 already passes the table's end stops the fill there.
  const ColourScale wide = MakeScale(100.0);
  EXPECT_DOUBLE_EQ(wide.thresholds[2], kNoThreshold);
  // A tenth of 100 is 10, which puts the end of level 1 at slot 1000. The slots after it take the
  // top colour directly, without the levels between.
  EXPECT_EQ(wide.lookup[1000], LevelColour(1));
  EXPECT_EQ(wide.lookup[1001], LevelColour(10));
}

TEST(WaterfallScale, LevelColoursAreRgbWords) {
  EXPECT_EQ(LevelColour(1), 0x280050u);
  EXPECT_EQ(LevelColour(8), 0xFF4B00u);
  EXPECT_EQ(LevelColour(10), 0xC80000u);
  // Levels past the tenth keep its colour.
  EXPECT_EQ(LevelColour(12), 0xC80000u);
}

TEST(WaterfallScale, TrackbarScalesTheTop) {
  const struct {
    int position;
    // The two ends are not symmetric: -100 doubles the top, while 100 cuts it to an eleventh. A
    // top of 3.0 therefore ranges from 6.0 down to about 0.27.
    double factor;
  } cases[] = {{-100, 2.0}, {0, 1.0}, {100, 10.0 / 110.0}, {-50, 1.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TrackbarTop(3.0, c.position), 3.0 * c.factor) << c.position;
}

TEST(WaterfallScale, OddRatesStayInsideTheTableAndShowAsEmptyOrTop) {
  const ColourScale scale = MakeScale(2.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(LookupIndex(-50.0, 1.0), 0);  // background-subtracted
  // Converting NaN to an integer is undefined in C++, so it needs an answer of its own before the
  // index is formed.
  EXPECT_EQ(LookupIndex(nan, 1.0), 0);
  // The logarithm of 1e13 is 13, which gives slot 1300. 1e17 would give 1700, past the end, and is
  // held at the last slot.
  EXPECT_EQ(LookupIndex(1e13, 1.0), 1300);
  EXPECT_EQ(scale.lookup[1300], LevelColour(10));
  EXPECT_EQ(LookupIndex(1e17, 1.0), kLookupSize - 1);
  EXPECT_EQ(LookupIndex(std::numeric_limits<double>::infinity(), 1.0), kLookupSize - 1);
  EXPECT_EQ(LevelOf(scale, -50.0, 1.0), 1);
  EXPECT_EQ(LevelOf(scale, nan, 1.0), 1);
  EXPECT_EQ(LevelOf(scale, 1e13, 1.0), 10);
}

// The bands colour every cell as the logarithm would, right at each step: checked on the cells
// nearest each bound, odd rates and several live times, for the tops the trackbar gives.
TEST(WaterfallScale, RateBandsColourCellsAsTheLogarithmDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double top : {0.98 * std::log10(11.0), TrackbarTop(3.1, -100), TrackbarTop(3.1, 100), 5.2, 100.0}) {
    const ColourScale scale = MakeScale(top);
    // One set of bands stands for the slots of the lookup table, the other for the exact level
    // thresholds. They can differ near a bound, so each is compared with its own reference below.
    const RateBands lookup = LookupBands(scale), levels = LevelBands(scale);
    ASSERT_EQ(lookup.colours.size(), lookup.bounds.size() + 1);
    EXPECT_TRUE(std::is_sorted(lookup.bounds.begin(), lookup.bounds.end()));
    EXPECT_TRUE(std::is_sorted(levels.bounds.begin(), levels.bounds.end()));
    for (const float live : {1.0f, 0.031f, 7.3f, 3600.0f}) {
      std::vector<float> cells = {-50.0f, 0.0f, 1e-30f, std::numeric_limits<float>::quiet_NaN(), 1e13f, 3e38f,
                                  std::numeric_limits<float>::infinity()};
      for (const std::vector<double>* bounds : {&lookup.bounds, &levels.bounds}) {
        for (const double bound : *bounds) {
          // An infinite bound has no finite cells on both sides to test.
          if (bound == inf) continue;
          // Bounds are rates and cells are counts, so the bound is multiplied by the live time: a
          // rate of 10 at 7.3 s lies at 73 counts.
          const float at = float(bound * live);
          // The closest floats below and above the bound catch a comparison that is off by one
          // step. Aiming at -1 gives even a bound of 0 a neighbour below it.
          cells.insert(cells.end(), {std::nextafter(at, -1.0f), at, std::nextafter(at, 3e38f)});
        }
      }
      std::vector<uint32_t> byLookup(cells.size()), byLevel(cells.size());
      ColourCells(lookup, cells.data(), live, int(cells.size()), byLookup.data());
      ColourCells(levels, cells.data(), live, int(cells.size()), byLevel.data());
      for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "top " << top << " live " << live << " cell " << cells[i]);
        EXPECT_EQ(byLookup[i], scale.lookup[size_t(LookupIndex(cells[i], live))]);
        EXPECT_EQ(byLevel[i], LevelColour(LevelOf(scale, cells[i], live)));
      }
    }
  }
}

TEST(WaterfallBuild, OneRecordIsRefusedTwoBuild) {
  FakeSource source{16};
  Model model;
  EXPECT_EQ(Build(Input(1, 16), source.Reader(), model), BuildStatus::TooFewRecords);
  EXPECT_EQ(source.reads, 0);
  EXPECT_EQ(Build(Input(2, 16), source.Reader(), model), BuildStatus::Built);
  EXPECT_EQ(model.rowCount, 2);
  // Sixteen channels are fewer than the starting width, so the image narrows to one column per
  // channel.
  EXPECT_EQ(model.width, 16);
}

TEST(WaterfallBuild, BrightestSearchIncludesTheFirstSampleOnlyForThreeOrFewer) {
  for (int records : {3, 4}) {
    FakeSource source{8};
    BuildInput in = Input(records, 8);
    in.brightness[1] = 100.0;
    Model model;
    ASSERT_EQ(Build(in, source.Reader(), model), BuildStatus::Built);
    // The brightest record is read first, to set the colours. With three records the 100.0 of
    // record 1 wins; with four it is left out of the search, records 2 to 4 tie, and record 2 is
    // taken.
    EXPECT_EQ(source.order.front(), records == 3 ? 1 : 2) << records;
  }
}

TEST(WaterfallBuild, ColourTopFromTheBrightestRecordWithAFloorOfTen) {
  FakeSource dim{8};
  Model model;
  ASSERT_EQ(Build(Input(2, 8), dim.Reader(), model), BuildStatus::Built);
  // Every rate here is 1, below the floor of 10, so the top comes from log10(10 + 1).
  EXPECT_DOUBLE_EQ(model.colourTop, 0.98 * std::log10(11.0));

  FakeSource bright{8};
  // 990 counts in 1 s exceed the floor and give log10(990 + 1). Dividing by the 0.02 s of record 2
  // instead would give a rate of 49500.
  bright.fill = [](int, int c) { return c == 3 ? 990.0 : 0.0; };
  bright.liveTimes[2] = 0.02;  // with real time 0.02 too: read as 1 s
  ASSERT_EQ(Build(Input(2, 8), bright.Reader(), model), BuildStatus::Built);
  EXPECT_DOUBLE_EQ(model.colourTop, 0.98 * std::log10(991.0));
  EXPECT_FLOAT_EQ(model.recordLive[2], 1.0f);
}

TEST(WaterfallBuild, CellsAndPixelsOfEachRecord) {
  FakeSource source{1000};  // K = 2, 500 columns
  // With two channels per column, channel 2n falls into column n, so the single bright cell of
  // record n sits on the diagonal.
  source.fill = [](int n, int c) { return c == 2 * n ? 100.0 : 0.0; };
  Model model;
  ASSERT_EQ(Build(Input(3, 1000), source.Reader(), model), BuildStatus::Built);
  EXPECT_EQ(model.channelsPerColumn, 2);
  EXPECT_EQ(model.columnCount, 500);
  EXPECT_FLOAT_EQ(model.RowCell(2, 2), 100.0f);
  EXPECT_FLOAT_EQ(model.RowCell(2, 1), 0.0f);
  // Pixel takes the column first, while RowCell takes the row first. The next check therefore
  // reads row 2, column 1, which is empty.
  EXPECT_EQ(model.Pixel(2, 2), LevelColour(10));
  EXPECT_EQ(model.Pixel(1, 2), LevelColour(1));
}

TEST(WaterfallBuild, PartialLastColumnSumsOnlyRealChannels) {
  // 4,097 channels, K = 8: the last column holds channel 4096 alone, even when the reader's
  // buffer still holds counts of a longer earlier read beyond it.
  FakeSource source{4097};
  source.fill = [](int, int) { return 1.0; };
  auto inner = source.Reader();
  RecordReader reader = [&](int n, Record& out) {
    if (!inner(n, out)) return false;
    // The reader's own resize cuts the buffer back to 4097 on each read, so the sevens are
    // appended afresh. Summing all eight places of the last column would give 1 + 7 * 7 = 50
    // instead of 1.
    out.counts.resize(8192, 7.0);
    return true;
  };
  Model model;
  ASSERT_EQ(Build(Input(2, 4097), reader, model), BuildStatus::Built);
  EXPECT_EQ(model.columnCount, 513);
  EXPECT_FLOAT_EQ(model.RowCell(1, 511), 8.0f);
  EXPECT_FLOAT_EQ(model.RowCell(1, 512), 1.0f);
}

TEST(WaterfallBuild, FailuresStopTheBuild) {
  {
    FakeSource source{64};
    source.failAt = 5;
    Model model;
    EXPECT_EQ(Build(Input(8, 64), source.Reader(), model), BuildStatus::ReadFailed);
    // The rows of records 1 to 4 remain counted when record 5 fails.
    EXPECT_EQ(model.rowCount, 4);
  }
  {
    FakeSource source{64};
    // Twice the displayed 64 channels cannot share the column layout, so the build stops.
    source.channelCounts[3] = 128;
    Model model;
    EXPECT_EQ(Build(Input(8, 64), source.Reader(), model), BuildStatus::ChannelMismatch);
  }
  {
    // Two channels or fewer are taken as the displayed count.
    FakeSource source{64};
    source.channelCounts[3] = 2;
    Model model;
    EXPECT_EQ(Build(Input(8, 64), source.Reader(), model), BuildStatus::Built);
  }
}

TEST(WaterfallBuild, ImageCountsAgainstTheMemoryLimit) {
  // The limit leaves room for both cell buffers but not the image: the build must still refuse.
  const int records = 100;
  const int64_t cells = 2 * int64_t(513) * (records + 3) * 4 + 2 * (records + 1) * 4;
  BuildInput in = Input(records, 512);
  // The spare 1000 bytes cannot hold an image of 512 by 100 pixels.
  in.memoryLimit = cells + 1000;
  FakeSource source{512};
  Model model;
  EXPECT_EQ(Build(in, source.Reader(), model), BuildStatus::TooBig);
  // The size is judged before the first read, and the model's buffers stay empty.
  EXPECT_EQ(source.reads, 0);
  EXPECT_TRUE(model.recordCells.empty());
  EXPECT_TRUE(model.image.empty());
}

TEST(WaterfallRows, CombiningSumsCountsAndLiveTimesAndDropsAPartialRow) {
  FakeSource source{4};
  source.fill = [](int n, int) { return n == 1 ? 30.0 : 60.0; };
  source.liveTimes[1] = 10.0;
  source.liveTimes[2] = 20.0;
  Model model;
  ASSERT_EQ(Build(Input(10, 4), source.Reader(), model), BuildStatus::Built);

  CombineRows(model, 2);
  EXPECT_EQ(model.rowCount, 5);
  // Counts and live times are summed separately: (30 + 60) / (10 + 20) gives 3 counts per second.
  EXPECT_FLOAT_EQ(model.RowCell(1, 0) / model.rowLive[1], 3.0f);

  const struct {
    int factor, rows;
  } cases[] = {{3, 3}, {4, 2}, {10, 1}, {5, 2}, {1, 10}};
  // Each factor starts again from the record cells, not from the rows combined last: 10 records by
  // 3 give 3 rows and drop record 10, and by 4 give 2 rows. The factor 1 must come last for the
  // checks after the loop.
  for (const auto& c : cases) {
    CombineRows(model, c.factor);
    EXPECT_EQ(model.rowCount, c.rows) << c.factor;
    EXPECT_EQ(model.rowsCombined, c.factor);
  }
  // Back to one record per row: the record cells are untouched.
  EXPECT_FLOAT_EQ(model.RowCell(2, 0), 60.0f);
  EXPECT_FLOAT_EQ(model.rowLive[2], 20.0f);
}

TEST(WaterfallRows, RecolourUsesTheLookupOnWholeColumnsOnly) {
  FakeSource source{4097};
  source.fill = [](int, int) { return 5.0; };
  Model model;
  ASSERT_EQ(Build(Input(2, 4097), source.Reader(), model), BuildStatus::Built);
  const uint32_t partial = model.Pixel(512, 1);
  // Cutting the top to an eleventh moves the colour levels, so an unchanged pixel means that its
  // column was skipped.
  model.scale = MakeScale(TrackbarTop(model.colourTop, 100));
  Recolour(model);
  // A whole column sums 8 channels of 5 counts, so the lookup is made with 40 over 1 s.
  EXPECT_EQ(model.Pixel(0, 1), model.scale.lookup[size_t(LookupIndex(40.0, 1.0))]);
  EXPECT_EQ(model.Pixel(512, 1), partial);
}

TEST(WaterfallRows, EveryChangeToThePixelsIsMarkedForTheWindow) {
  FakeSource source{64};
  source.fill = [](int n, int c) { return double(n + c); };
  Model model;
  ASSERT_EQ(Build(Input(10, 64), source.Reader(), model), BuildStatus::Built);
  EXPECT_TRUE(TakeChanged(model).whole) << "a new image";
  // Taking the change also clears it. A first row beyond the last row stands for no change.
  const Model::Changed none = TakeChanged(model);
  EXPECT_FALSE(none.whole);
  EXPECT_GT(none.firstRow, none.lastRow);

  // Two recoloured windows: the window takes the rectangle around both.
  RecolourWindow(model, model.scale, 2, 4, 10, 20);
  // Rows 2 to 4 and 6 to 7 join to 2 to 7, and columns 10 to 20 and 5 to 8 join to 5 to 20,
  // including pixels in between that neither call touched.
  RecolourWindow(model, model.scale, 6, 7, 5, 8);
  const Model::Changed both = TakeChanged(model);
  EXPECT_FALSE(both.whole);
  EXPECT_EQ(both.firstRow, 2);
  EXPECT_EQ(both.lastRow, 7);
  EXPECT_EQ(both.firstColumn, 5);
  EXPECT_EQ(both.lastColumn, 20);
  // Cut to the image, and nothing for an empty window.
  RecolourWindow(model, model.scale, 9, 400, 60, 900);
  const Model::Changed cut = TakeChanged(model);
  EXPECT_EQ(cut.lastRow, 10);
  EXPECT_EQ(cut.lastColumn, model.stride - 1);
  RecolourWindow(model, model.scale, 5, 4, 0, 10);
  const Model::Changed empty = TakeChanged(model);
  EXPECT_GT(empty.firstRow, empty.lastRow) << "nothing recoloured";
  // Combining changes the number of rows, so the window has to take the whole image again.
  CombineRows(model, 2);
  EXPECT_TRUE(TakeChanged(model).whole);
}

TEST(WaterfallReadout, CellTextAndLabel) {
  // Trailing zeros depend on the size: 0.05 keeps three decimals, 0.5 has one, and 0.999 rounds to
  // a bare 1.
  const struct {
    double value;
    const char* text;
  } cells[] = {{0.0, "0"}, {0.1, "0.1"}, {0.05, "0.050"}, {0.5, "0.5"}, {0.999, "1"}, {1234.4, "1234"}, {1e-7, "0"}};
  for (const auto& c : cells) EXPECT_EQ(CellText(c.value), c.text) << c.value;
  EXPECT_EQ(CellLabel(1, 1), "Chan Counts");
  EXPECT_EQ(CellLabel(1, 8), "Cnts: 8 chans");
  // The arguments are rows combined, then channels per column; the text shows them the other way
  // round.
  EXPECT_EQ(CellLabel(3, 8), "Cnts: 8x3 chans");
  EXPECT_EQ(CellLabel(3, 1), "Cnts: 1x3 chans");
}

TEST(WaterfallBuild, EveryFailureHasItsMessage) {
  EXPECT_EQ(MessageFor(BuildStatus::TooBig, "a.spe", "x").text, "Waterfall Image Too Big.\nNot Enough Memory!");
  EXPECT_EQ(MessageFor(BuildStatus::ReadFailed, "a.spe", "help@example.org").text,
            "File Not Recognized\nFile:  a.spe\n\nPlease report to help@example.org.");
  EXPECT_EQ(MessageFor(BuildStatus::TooFewRecords, "", "").caption, " Waterfall Plot Error");
  // A successful build has no text, which tells it apart from the failures.
  EXPECT_TRUE(MessageFor(BuildStatus::Built, "", "").text.empty());
  EXPECT_FALSE(MessageFor(BuildStatus::ChannelMismatch, "", "").text.empty());
}

}  // namespace
