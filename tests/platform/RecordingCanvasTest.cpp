/*
 * Drives a RecordingCanvas through drawing calls, then reads back the operations it listed, its
 * current state and the pixels it kept. A recorded operation holds the pen, font and background
 * mode in force when it was called, so a later selection does not alter it. Measuring text adds
 * nothing to the list.
 */
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Kind = CanvasOp::Kind;

TEST(RecordingCanvas, RecordsCallsWithTheStateInForce) {
  RecordingCanvas canvas;
  const Pen red{PenStyle::Dot, 1, RGB(255, 0, 0)};
  EXPECT_EQ(canvas.SelectPen(red), Pen{});
  EXPECT_EQ(canvas.SetBackgroundMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
  canvas.MoveTo(1, 2);
  canvas.LineTo(10, 2);
  canvas.LineTo(10, 8);
  EXPECT_EQ(canvas.SelectPen(Pen{}), red);
  canvas.SelectFont(Font{"Arial", 10, true, false, 900});
  canvas.TextOut(3, 4, "Counts");
  canvas.TextOut(5, 6, "keV");
  canvas.PolyPolygon({{{0, 0}, {4, 0}, {4, 4}}, {{1, 1}, {2, 1}, {2, 2}}});

  EXPECT_EQ(canvas.Count(Kind::LineTo), 2u);
  EXPECT_EQ(canvas.Count(Kind::SelectPen), 2u);
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"Counts", "keV"}));
  // State changes take up places in the list too: SelectPen is 0, SetBackgroundMode 1, MoveTo 2
  // and the two LineTo calls 3 and 4. A call added above shifts this index and the 7 used for the
  // first TextOut.
  const CanvasOp& second = canvas.Ops()[4];
  ASSERT_EQ(second.kind, Kind::LineTo);
  EXPECT_EQ(second.points[0].x, 10);
  EXPECT_EQ(second.points[1].y, 8);
  EXPECT_EQ(second.pen, red);
  EXPECT_EQ(second.backgroundMode, BackgroundMode::Transparent);
  EXPECT_EQ(Describe(second), "LineTo (10,2)-(10,8) pen Dot 1 RGB(255,0,0)");
  const CanvasOp& text = canvas.Ops()[7];
  EXPECT_EQ(text.font.escapement, 900);
  EXPECT_EQ(text.pen, Pen{});
  EXPECT_EQ(canvas.Ops().back().polygons.size(), 2u);

  canvas.Clear();
  EXPECT_TRUE(canvas.Ops().empty());
  EXPECT_EQ(canvas.CurrentFont().pointSize, 10);  // the state survives Clear
  // The position is still the end of the last LineTo, (10,8): neither the text and polygon calls
  // nor Clear moved it.
  EXPECT_EQ(canvas.CurrentPosition().y, 8);
}

TEST(RecordingCanvas, MeasuresTextWithAFixedMetric) {
  RecordingCanvas canvas;
  EXPECT_EQ(canvas.GetTextExtent("abc").cx, 18);  // 3 x 10.67 x 0.55 = 17.6
  EXPECT_EQ(canvas.GetTextExtent("abc").cy, 13);  // ceil(10.67) + 2
  canvas.SelectFont(Font{"Arial", 12});
  EXPECT_EQ(canvas.GetTextExtent("").cx, 0);
  // At 12 points the height is 16 pixels, so ten characters give 10 x 16 x 0.55 = 88, and the line
  // height below is 16 + 2 = 18.
  EXPECT_EQ(canvas.GetTextExtent("1234567890").cx, 88);
  EXPECT_EQ(canvas.GetTextExtent("x").cy, 18);
  EXPECT_EQ(canvas.Count(Kind::SelectFont), 1u);  // measuring is not recorded
}

TEST(RecordingCanvas, KeepsPixelsOfSetPixelAndFillRect) {
  RecordingCanvas canvas(4, 3);
  EXPECT_EQ(canvas.GetPixel(0, 0), RGB(255, 255, 255));
  // Right and bottom are exclusive, so this fills (1,1) to (2,2) and leaves column 3 white.
  canvas.FillRect(Rect{1, 1, 3, 3}, RGB(1, 2, 3));
  canvas.FillRect(Rect{-100, -100, 1, 1}, RGB(9, 9, 9));  // clipped
  canvas.FillRect(Rect{3, 0, -2000000000, 2000000000}, RGB(7, 7, 7));  // inverted: nothing
  canvas.SetPixel(3, 2, RGB(4, 5, 6));
  canvas.SetPixel(4, 0, RGB(4, 5, 6));  // outside: recorded, not kept
  EXPECT_EQ(canvas.GetPixel(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(canvas.GetPixel(2, 2), RGB(1, 2, 3));
  EXPECT_EQ(canvas.GetPixel(3, 1), RGB(255, 255, 255));  // half-open
  EXPECT_EQ(canvas.GetPixel(3, 2), RGB(4, 5, 6));
  EXPECT_EQ(canvas.GetPixel(4, 0), RecordingCanvas::kInvalidColour);
  EXPECT_EQ(canvas.Count(Kind::SetPixel), 2u);

  RecordingCanvas target(2, 2);
  target.BitBlt(0, 0, 2000000000, 2, canvas, 1, 1, RasterOp::Xor);
  const CanvasOp& blit = target.Ops().back();
  EXPECT_EQ(blit.rop, RasterOp::Xor);
  // The source rectangle starts at the source's x of 1, so its right edge is 1 + 2000000000.
  // Neither rectangle is clipped to the small canvases.
  EXPECT_EQ(blit.sourceRect.right, 2000000001);
  EXPECT_EQ(blit.rect.right, 2000000000);
  EXPECT_EQ(target.GetPixel(0, 0), RGB(255, 255, 255));  // blits keep no pixels
}

}  // namespace
}  // namespace platform
