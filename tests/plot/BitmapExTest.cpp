/*
 * Checks a 32-bit bitmap held bottom-up in memory: its layout, its pixel and run writes, and how a
 * stretched draw picks source pixels. The stretch tests fill a source whose pixels carry their own
 * coordinates, draw it into a small picture, and decode which source column or row each target
 * pixel came from. Stretching also reads global waterfall and calibration settings, so the fixture
 * puts the plain mapping in place before each test, and the energy test switches the axis on for
 * itself.
 */
#include "plot/BitmapEx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "stores/ChartStores.h"

namespace {

class BitmapExTest : public ::testing::Test {
 protected:
  // These globals outlive a test, so a value such as two channels per column must be reset here.
  // The polynomial 0 + 1 * channel makes energy and channel the same number.
  void SetUp() override {
    g_WaterfallEnergyAxis = 0;
    g_WaterfallChannelsPerColumn = 1;
    g_PrimaryCalibration.table.count = 0;
    g_PrimaryCalibration.pairs.count = 0;
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
  }
  void TearDown() override { g_WaterfallEnergyAxis = 1; }

  // A source whose every pixel holds its own column (low 16 bits) and row (high 16 bits).
  static void FillWithCoordinates(CBitmapEx& image) {
    // Both coordinates must stay below 65536 to be recovered: column 5 of row 2 becomes
    // 0x00020005.
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) image.SetPixel(x, y, static_cast<uint32_t>(y << 16 | x));
    }
  }
  static int ColumnOf(uint32_t word) { return static_cast<int>(word & 0xFFFF); }
  static int RowOf(uint32_t word) { return static_cast<int>(word >> 16); }
};

TEST_F(BitmapExTest, CreateSetsTheBottomUpHeaderAndLayout) {
  CBitmapEx image;
  EXPECT_FALSE(image.HasImage());
  EXPECT_EQ(image.GetWidth(), 0);
  image.Create(3, 2);
  ASSERT_TRUE(image.HasImage());
  EXPECT_EQ(image.GetHeader().size, 40u);
  EXPECT_EQ(image.GetHeader().planes, 1);
  EXPECT_EQ(image.GetBitsPerPixel(), 32);
  EXPECT_EQ(image.GetRowBytes(), 12);
  EXPECT_EQ(image.GetImageSize(), 24);
  // Row 0 (the top) lies last in memory.
  image.SetPixel(1, 0, 0xAABBCCDD);
  uint32_t word = 0;
  // A row takes 12 bytes, so the top row of two starts at byte 12, and column 1 lies 4 bytes
  // further on.
  std::memcpy(&word, image.GetPixelData() + 12 + 4, 4);
  EXPECT_EQ(word, 0xAABBCCDDu);
}

// Each coordinate is clamped separately: (-5, 3) lands on (0, 3) and (12, 40) on (9, 9).
TEST_F(BitmapExTest, SetPixelLandsOutsidePointsOnTheNearestEdge) {
  CBitmapEx image;
  image.Create(10, 10);
  image.SetPixel(-5, 3, 7);
  image.SetPixel(12, 40, 9);
  EXPECT_EQ(image.PixelAt(0, 3), 7u);
  EXPECT_EQ(image.PixelAt(9, 9), 9u);
}

// Unlike SetPixel, a run is clipped, not clamped. Starting at column -2, words 1 and 2 are dropped
// and columns 0 and 1 receive 3 and 4.
TEST_F(BitmapExTest, SetPixelsCopiesARunOfARowAndLeavesOutWhatFallsOutside) {
  CBitmapEx image;
  image.Create(6, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) image.SetPixel(x, y, 0);
  }
  const uint32_t words[] = {1, 2, 3, 4, 5, 6, 7, 8};
  image.SetPixels(1, 2, words, 3);   // inside: the bottom row, memory's first
  image.SetPixels(-2, 0, words, 4);  // starts left of the image
  image.SetPixels(4, 1, words, 8);   // runs past its right edge
  image.SetPixels(0, 3, words, 6);   // below the image: nothing
  image.SetPixels(0, -1, words, 6);
  image.SetPixels(2, 1, words, -1);
  const std::vector<std::vector<uint32_t>> expected = {{3, 4, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 2}, {0, 1, 2, 3, 0, 0}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.PixelAt(x, y), expected[size_t(y)][size_t(x)]) << x << "," << y;
  }
}

// A negative width becomes 0 while the height is kept. Writes and draws on such images, as source
// or as target, have to return without touching memory.
TEST_F(BitmapExTest, ImagesWithoutPixelsDoNothing) {
  CBitmapEx empty;
  empty.Create(-4, 7);
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetHeight(), 7);
  EXPECT_FALSE(empty.HasImage());
  empty.SetPixel(0, 0, 1);
  const uint32_t word = 1;
  empty.SetPixels(0, 0, &word, 1);
  CBitmapEx other;
  other.Create(4, 4);
  other.DrawStretched(0, 0, 4, 4, empty, 0, 0, 3, 3);
  empty.DrawStretched(0, 0, 4, 4, other, 0, 0, 3, 3);
  // Sizes whose byte count passes 32 bits (and far beyond) are a failed allocation.
  for (auto [w, h] : std::vector<std::pair<int, int>>{{32768, 70000}, {70000, 70000}, {2147483647, 2}}) {
    CBitmapEx big;
    big.Create(w, h);
    EXPECT_FALSE(big.HasImage()) << w << " x " << h;
    big.SetPixel(w - 1, h - 1, 1);
    big.SetPixels(w - 1, h - 1, &word, 1);
  }
}

TEST_F(BitmapExTest, PlainMappingRoundsColumnRatiosToSinglePrecision) {
  struct Case {
    int sx, sw, columns;
    std::vector<int> expected;
  };
  // The expected columns follow from i / columns rounded to float, times the span, then truncated.
  // For i = 7 of 10, 0.7 is stored slightly low, giving 6.9999999 and column 6; 0.9 likewise gives
  // 8.
  const Case cases[] = {
      {0, 10, 10, {0, 1, 2, 3, 4, 5, 6, 6, 8, 8}},
      {10, 10, 20, {10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 17, 18, 18, 18, 19}},
  };
  CBitmapEx source;
  source.Create(40, 4);
  FillWithCoordinates(source);
  for (const Case& c : cases) {
    CBitmapEx picture;
    picture.Create(c.columns, 2);
    // The extents are inclusive: a 10-column picture is (0, 0) + (9, 1) as every caller passes it.
    picture.DrawStretched(0, 0, c.columns - 1, 1, source, c.sx, 1, c.sw, 2);
    for (int i = 0; i < c.columns; ++i) {
      EXPECT_EQ(ColumnOf(picture.PixelAt(i, 0)), c.expected[static_cast<size_t>(i)]) << "sx " << c.sx << " column " << i;
    }
  }
}

TEST_F(BitmapExTest, RowsDivideByOneMoreThanTheRowCountAndSkipRowZero) {
  CBitmapEx source;
  source.Create(3, 30);
  FillWithCoordinates(source);
  CBitmapEx picture;
  picture.Create(1, 20);
  picture.DrawStretched(0, 0, 0, 19, source, 0, 0, 2, 10);  // sy 0 starts at row 1
  // The offset is j * 10 / 21 truncated, for 20 target rows: j = 2 gives 0.95 and so 0, j = 3
  // gives 1.43 and so 1. Dividing by 20 would already give 1 at j = 2.
  const int expected[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9};
  for (int j = 0; j < 20; ++j) EXPECT_EQ(RowOf(picture.PixelAt(0, j)), 1 + expected[j]) << j;
}

TEST_F(BitmapExTest, EmptySourceSpansCopyNothing) {
  CBitmapEx source;
  source.Create(8, 8);
  FillWithCoordinates(source);
  for (auto [sw, sh] : std::vector<std::pair<int, int>>{{0, 4}, {4, 0}}) {
    CBitmapEx picture;
    picture.Create(2, 2);
    for (int y = 0; y < 2; ++y) {
      // The fill value cannot come from the source, whose coordinates are all below 8, so any
      // copied pixel would show.
      for (int x = 0; x < 2; ++x) picture.SetPixel(x, y, 0xFFFFFFFF);
    }
    picture.DrawStretched(0, 0, 1, 1, source, 0, 1, sw, sh);
    EXPECT_EQ(picture.PixelAt(1, 1), 0xFFFFFFFFu) << sw << " x " << sh;
  }
}

TEST_F(BitmapExTest, EnergyMappingShowsTheColumnOfTheCentreChannelInsideTheSource) {
  g_WaterfallEnergyAxis = 1;
  CBitmapEx source;
  source.Create(600, 3);
  FillWithCoordinates(source);
  struct Case {
    double energy;
    int column;
  };
  // Identity calibration, no channel table: the channel is the energy, and half a channel is added.
  for (const Case c : {Case{511.4, 511}, Case{511.6, 512}, Case{5000.0, 599}, Case{-50.0, 0}}) {
    // Equal ends shrink the energy range to one point, so the result depends on this energy alone.
    // 511.4 + 0.5 truncates to 511 and 511.6 + 0.5 to 512, while 5000 and -50 are held to the
    // source's edge columns.
    g_WaterfallEnergyMin = g_WaterfallEnergyMax = c.energy;
    CBitmapEx picture;
    picture.Create(1, 2);
    picture.DrawStretched(0, 0, 0, 1, source, 0, 1, 599, 1);
    EXPECT_EQ(ColumnOf(picture.PixelAt(0, 0)), c.column) << c.energy;
  }
  // Two channels to a column.
  g_WaterfallChannelsPerColumn = 2;
  g_WaterfallEnergyMin = g_WaterfallEnergyMax = 511.6;
  CBitmapEx picture;
  picture.Create(1, 2);
  picture.DrawStretched(0, 0, 0, 1, source, 0, 1, 599, 1);
  // Channel 512 at two channels per column falls in column 256.
  EXPECT_EQ(ColumnOf(picture.PixelAt(0, 0)), 256);
}

}  // namespace
