/*
 * Checks that drawing through Qt gives the same pixels as Windows GDI would: end pixels left out,
 * half-open rectangles, even-odd fills, opaque backgrounds and raster operations. Most tests draw
 * on a small canvas and read it back through GetPixel, either as a text row or as the bounding box
 * of everything that differs from the paper. A new canvas is white, with a one-pixel black pen and
 * an opaque background, and many tests rely on that without setting it. Others push coordinates
 * far outside the picture, where clipping must neither overflow nor shift what shows.
 */
#include "platform/qt/QtCanvas.h"

#include <gtest/gtest.h>

#include <QtWidgets>

#include "platform/RecordingCanvas.h"
#include "platform/qt/QtConvert.h"

namespace platform::qt {
namespace {

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);
constexpr Colour kRed = RGB(255, 0, 0);
constexpr Colour kGreen = RGB(0, 255, 0);
constexpr Colour kBlue = RGB(0, 0, 255);

// The pixels of a row as text: '#' for `ink`, '.' for white, '?' for anything else.
std::string Row(const QtCanvas& canvas, int y, Colour ink, int from = 0, int to = -1) {
  std::string row;
  // The end column is exclusive, and a negative one stands for the canvas width.
  for (int x = from; x < (to < 0 ? canvas.Width() : to); ++x) {
    Colour c = canvas.GetPixel(x, y);
    row += c == ink ? '#' : c == kWhite ? '.' : '?';
  }
  return row;
}

// Bounding box of every pixel that is not `paper`.
QRect InkBox(const QtCanvas& canvas, Colour paper) {
  QRect box;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // Uniting with an empty QRect gives the other rectangle, so the first pixel found starts the
      // box. A blank canvas returns QRect(), which some tests compare against.
      if (canvas.GetPixel(x, y) != paper) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(QtCanvas, LinesLeaveOutTheirEndPixel) {
  struct Case { Point from, to;
  } cases[] = {{{2, 5}, {10, 5}}, {{10, 5}, {2, 5}}, {{5, 1}, {5, 8}},
               {{5, 8}, {5, 1}},  {{1, 1}, {8, 6}},  {{8, 6}, {1, 1}}};
  for (const Case& c : cases) {
    // The cases run horizontal, vertical and diagonal lines in both directions, since which end is
    // left out depends on the drawing order and not on the coordinates.
    QtCanvas canvas(12, 10);
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(canvas.GetPixel(c.from.x, c.from.y), kBlack) << c.from.x << "," << c.from.y;
    EXPECT_EQ(canvas.GetPixel(c.to.x, c.to.y), kWhite) << c.to.x << "," << c.to.y;
  }
  QtCanvas canvas(12, 4);
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 1);  // the position moves on: the next line starts where this one ended
  canvas.LineTo(9, 1);
  // The first line covers 1 to 4 and the second 5 to 8, so they join without a gap or a pixel
  // drawn twice, and column 9 stays white.
  EXPECT_EQ(Row(canvas, 1, kBlack), ".########...");
  canvas.Polyline({{1, 2}, {4, 2}, {8, 2}});
  // Only the last point is left out; the inner vertex at column 4 is drawn.
  EXPECT_EQ(Row(canvas, 2, kBlack), ".#######....");
}

TEST(QtCanvas, StyledLinesHaveBackgroundGapsWhenOpaque) {
  QtCanvas canvas(20, 4);
  canvas.SelectPen(Pen{PenStyle::Dot, 1, kBlack});
  canvas.SetBackgroundColour(kGreen);
  EXPECT_EQ(canvas.SetBackgroundMode(BackgroundMode::Opaque), BackgroundMode::Opaque);  // GDI's default
  canvas.MoveTo(0, 1);
  canvas.LineTo(19, 1);
  // The pattern is three pixels on and three off. The gaps show as '?' because green is neither
  // ink nor white, column 18 starts the next dot, and column 19 is the excluded end.
  EXPECT_EQ(Row(canvas, 1, kBlack), "###???###???###???#.");
  EXPECT_EQ(canvas.GetPixel(4, 1), kGreen);

  canvas.SetBackgroundMode(BackgroundMode::Transparent);
  canvas.MoveTo(0, 2);
  canvas.LineTo(19, 2);
  // In transparent mode the gaps keep the paper, and the pattern starts afresh at the new line's
  // first pixel.
  EXPECT_EQ(Row(canvas, 2, kBlack), "###...###...###...#.");

  canvas.SelectPen(Pen{PenStyle::Null, 1, kRed});
  canvas.MoveTo(0, 3);
  canvas.LineTo(19, 3);
  EXPECT_EQ(Row(canvas, 3, kRed), "....................");
}

TEST(QtCanvas, FillRectIsHalfOpenAndIgnoresTheBrush) {
  QtCanvas canvas(10, 10);
  // A hollow brush would leave the rectangle empty if FillRect used it instead of the colour it is
  // given.
  canvas.SelectBrush(Brush{true, 0});
  canvas.FillRect(Rect{2, 3, 6, 7}, kRed);
  EXPECT_EQ(InkBox(canvas, kWhite), QRect(2, 3, 4, 4));
  EXPECT_EQ(canvas.GetPixel(5, 6), kRed);
  canvas.FillRect(Rect{8, 8, 4, 4}, kBlue);  // inverted: nothing
  // The width, 2000000000 - (-2000000000), does not fit in a 32-bit int, so the corners have to be
  // clipped before any subtraction. The bottom of 1 leaves just row 0 to fill.
  canvas.FillRect(Rect{-2000000000, -2000000000, 2000000000, 1}, kBlue);  // huge: clipped
  EXPECT_EQ(Row(canvas, 0, kBlue), "##########");
  EXPECT_EQ(canvas.GetPixel(0, 1), kWhite);
}

TEST(QtCanvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  QtCanvas canvas(10, 8);
  canvas.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
  canvas.SelectBrush(Brush{false, kRed});
  canvas.Rectangle(Rect{2, 1, 8, 6});
  EXPECT_EQ(InkBox(canvas, kWhite), QRect(2, 1, 6, 5));  // left..right-1, top..bottom-1
  EXPECT_EQ(Row(canvas, 1, kBlack), "..######..");
  // The outline takes columns 2 and 7; the '?' in columns 3 to 6 is the red of the brush.
  EXPECT_EQ(Row(canvas, 3, kBlack), "..#????#..");
  EXPECT_EQ(canvas.GetPixel(4, 3), kRed);
  EXPECT_EQ(Row(canvas, 5, kBlack), "..######..");

  // A hollow brush leaves the inside; a null pen fills one pixel less each way, as GDI does.
  QtCanvas hollow(10, 8);
  hollow.SelectBrush(Brush{true, kRed});
  hollow.Rectangle(Rect{2, 1, 8, 6});
  EXPECT_EQ(hollow.GetPixel(4, 3), kWhite);
  QtCanvas penless(10, 8);
  penless.SelectPen(Pen{PenStyle::Null, 1, kBlack});
  penless.SelectBrush(Brush{false, kBlue});
  penless.Rectangle(Rect{8, 6, 2, 1});  // corners in any order
  // With its outline this rectangle covers 6 by 5 pixels, without one 5 by 4: columns 2 to 6 and
  // rows 1 to 4.
  EXPECT_EQ(InkBox(penless, kWhite), QRect(2, 1, 5, 4));
}

TEST(QtCanvas, EvenOddFillLeavesTheHoleOfNestedSquares) {
  const std::vector<std::vector<Point>> squares = {{{2, 2}, {18, 2}, {18, 18}, {2, 18}},
                                                   {{6, 6}, {14, 6}, {14, 14}, {6, 14}}};
  QtCanvas canvas(20, 20);
  canvas.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
  canvas.SelectBrush(Brush{false, kBlue});
  canvas.PolyPolygon(squares);
  // Going outwards from (4, 4) crosses one square's outline, an odd count, so it is filled. From
  // (10, 10) it crosses both, an even count, so that is the hole. Filling each square on its own
  // would lose it.
  EXPECT_EQ(canvas.GetPixel(4, 4), kBlue);
  EXPECT_EQ(canvas.GetPixel(10, 10), kWhite);
  EXPECT_EQ(canvas.GetPixel(2, 10), kBlack);  // outlined
  EXPECT_EQ(canvas.GetPixel(6, 10), kBlack);

  // A self-crossing polygon: its doubly covered middle stays empty too.
  QtCanvas star(20, 20);
  star.SelectPen(Pen{PenStyle::Null, 1, kBlack});
  star.SelectBrush(Brush{false, kBlue});
  star.Polygon({{2, 2}, {18, 2}, {18, 18}, {2, 18}, {2, 6}, {14, 6}, {14, 14}, {6, 14}, {6, 2}});
  // Going left from (3, 10) crosses only the edge at x = 2, so the point is filled. Going right
  // from (4, 4) crosses the edges at x = 6 and x = 18, an even count, so it stays white.
  EXPECT_EQ(star.GetPixel(3, 10), kBlue);
  EXPECT_EQ(star.GetPixel(4, 4), kWhite);

  // FillPath fills without an outline.
  QtCanvas path(20, 20);
  path.SelectPen(Pen{PenStyle::Solid, 1, kRed});
  path.SelectBrush(Brush{false, kBlue});
  path.FillPath(squares[0]);
  EXPECT_EQ(path.GetPixel(10, 10), kBlue);
  // The right and bottom edges are left out: corners at 2 and 18 give 16 pixels each way, 2 to 17.
  EXPECT_EQ(InkBox(path, kWhite), QRect(2, 2, 16, 16));
  // The selected pen is red, so any '#' here would be an outline.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(Row(path, y, kRed).find('#'), std::string::npos);
}

TEST(QtCanvas, OpaqueTextFillsItsExtentWithTheBackground) {
  QtCanvas canvas(120, 40);
  canvas.SelectFont(Font{"Arial", 10});
  canvas.SetTextColour(kBlack);
  canvas.SetBackgroundColour(RGB(255, 255, 0));
  canvas.TextOut(5, 7, "Wim 123");
  Size extent = canvas.GetTextExtent("Wim 123");
  // The origin is the top left corner of the text cell, and the opaque background covers exactly
  // the measured extent, so measuring and drawing have to agree to the pixel.
  EXPECT_EQ(InkBox(canvas, kWhite), QRect(5, 7, extent.cx, extent.cy));
  int ink = 0;
  for (int y = 7; y < 7 + extent.cy; ++y) {
    for (int x = 5; x < 5 + extent.cx; ++x) {
      Colour c = canvas.GetPixel(x, y);
      EXPECT_TRUE(c == RGB(255, 255, 0) || c == kBlack) << x << "," << y;  // no antialiasing
      ink += c == kBlack;
    }
  }
  // Guards against a box of pure background, which would pass the checks above without any text in
  // it.
  EXPECT_GT(ink, 10);

  QtCanvas transparent(120, 40);
  transparent.SetBackgroundMode(BackgroundMode::Transparent);
  transparent.SetTextColour(kRed);
  transparent.TextOut(5, 7, "Wim 123");
  QRect box = InkBox(transparent, kWhite);
  // This canvas keeps the default 8-point font, so its ink has to fit within the extent measured
  // for 10 points.
  EXPECT_TRUE(QRect(5, 7, extent.cx, extent.cy).contains(box) || extent.cx == 0);
  EXPECT_EQ(transparent.GetPixel(box.center().x(), 7), kWhite);  // the cell's top row is leading
}

TEST(QtCanvas, VerticalTextRunsUpwardsFromItsOrigin) {
  QtCanvas canvas(40, 120);
  canvas.SelectFont(Font{"Arial", 10, false, false, 900});
  canvas.SetBackgroundMode(BackgroundMode::Transparent);
  canvas.TextOut(10, 100, "Counts");
  Size extent = canvas.GetTextExtent("Counts");  // unrotated, as GDI measures it
  EXPECT_GT(extent.cx, extent.cy);
  QRect box = InkBox(canvas, kWhite);
  EXPECT_GT(box.height(), box.width());
  // A quarter turn swaps the sides: the cell is extent.cy wide and extent.cx high, and it reaches
  // upwards from y = 100, so its top is at 100 - extent.cx.
  EXPECT_TRUE(QRect(10, 100 - extent.cx, extent.cy, extent.cx).contains(box)) << box.x() << "," << box.y();
}

TEST(QtCanvas, TextExtentFollowsTheFont) {
  QtCanvas canvas(1, 1);
  Font small{"Arial", 8};
  EXPECT_EQ(canvas.SelectFont(small).face, "Arial");  // the default is 8-point Arial
  Size a = canvas.GetTextExtent("Channel");
  // MeasureText works without a canvas; layouts computed with it fit only if both give the same
  // width.
  EXPECT_EQ(a.cx, MeasureText(small, "Channel").cx);
  canvas.SelectFont(Font{"Arial", 8, true});
  EXPECT_GE(canvas.GetTextExtent("Channel").cx, a.cx);
  canvas.SelectFont(Font{"Arial", 14});
  EXPECT_GT(canvas.GetTextExtent("Channel").cy, a.cy);
  EXPECT_EQ(canvas.GetTextExtent("").cx, 0);
}

TEST(QtCanvas, PixelsAreBgrAndOutsideReadsInvalid) {
  QtCanvas canvas(3, 2);
  canvas.SetPixel(1, 1, RGB(10, 20, 30));
  // The red byte is the lowest: 10, 20, 30 are 0x0A, 0x14, 0x1E and make 0x1E140A. Qt's own pixels
  // hold red and blue the other way round, which the next check covers.
  EXPECT_EQ(canvas.GetPixel(1, 1), 0x1E140Au);
  EXPECT_EQ(canvas.Image().pixel(1, 1), qRgb(10, 20, 30));
  // Column 3 is the first one outside a picture three pixels wide. Writes there are ignored and
  // must not land in a neighbouring row, which the box at the end would show.
  canvas.SetPixel(-1, 0, kRed);
  canvas.SetPixel(3, 0, kRed);
  EXPECT_EQ(canvas.GetPixel(3, 0), QtCanvas::kInvalidColour);
  EXPECT_EQ(canvas.GetPixel(0, -1), QtCanvas::kInvalidColour);
  EXPECT_EQ(InkBox(canvas, kWhite), QRect(1, 1, 1, 1));
}

TEST(QtCanvas, SelectReturnsThePreviousObjects) {
  QtCanvas canvas(1, 1);
  const Pen red{PenStyle::Dash, 2, kRed};
  // A fresh canvas reports default-constructed objects as the previous ones, so callers can save
  // and restore them like any others.
  EXPECT_EQ(canvas.SelectPen(red), Pen{});
  EXPECT_EQ(canvas.SelectPen(Pen{}), red);
  const Brush blue{false, kBlue};
  EXPECT_EQ(canvas.SelectBrush(blue), Brush{});
  EXPECT_EQ(canvas.SelectBrush(Brush{}), blue);
  EXPECT_EQ(canvas.SetTextColour(kRed), kBlack);
  EXPECT_EQ(canvas.SetBackgroundColour(kBlue), kWhite);
  EXPECT_EQ(canvas.SetBackgroundMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
}

TEST(QtCanvas, BitBltCopiesAndCombines) {
  QtCanvas source(4, 2);
  source.FillRect(Rect{0, 0, 2, 2}, RGB(0xF0, 0x0F, 0x00));
  source.FillRect(Rect{2, 0, 4, 2}, kBlack);

  QtCanvas copy(6, 4);
  copy.BitBlt(1, 1, 4, 2, source, 0, 0);
  EXPECT_EQ(copy.GetPixel(1, 1), RGB(0xF0, 0x0F, 0x00));
  EXPECT_EQ(copy.GetPixel(4, 2), kBlack);
  EXPECT_EQ(InkBox(copy, kWhite), QRect(1, 1, 4, 2));

  QtCanvas xored(4, 2);
  xored.BitBlt(0, 0, 4, 2, source, 0, 0, RasterOp::Xor);  // white ^ colour inverts the colour
  // Each channel is inverted against 0xFF: F0 becomes 0F, 0F becomes F0 and 00 becomes FF. Black
  // changes nothing, so the right half stays white.
  EXPECT_EQ(xored.GetPixel(0, 0), RGB(0x0F, 0xF0, 0xFF));
  EXPECT_EQ(xored.GetPixel(3, 1), kWhite);
  xored.BitBlt(0, 0, 4, 2, source, 0, 0, RasterOp::Xor);  // twice gives back white
  EXPECT_EQ(InkBox(xored, kWhite), QRect());

  QtCanvas combined(2, 1);
  combined.FillRect(Rect{0, 0, 2, 1}, RGB(0x0F, 0x0F, 0x0F));
  combined.BitBlt(0, 0, 1, 1, source, 0, 0, RasterOp::And);
  combined.BitBlt(1, 0, 1, 1, source, 0, 0, RasterOp::Or);
  // And gives 0F & F0 = 00, 0F & 0F = 0F and 0F & 00 = 00.
  EXPECT_EQ(combined.GetPixel(0, 0), RGB(0x00, 0x0F, 0x00));
  // Or gives 0F | F0 = FF, 0F | 0F = 0F and 0F | 00 = 0F.
  EXPECT_EQ(combined.GetPixel(1, 0), RGB(0xFF, 0x0F, 0x0F));
}

TEST(QtCanvas, BitBltClipsToBothPicturesAndCopiesOverlapsWhole) {
  QtCanvas canvas(5, 1);
  for (int x = 0; x < 5; ++x) canvas.SetPixel(x, 0, RGB(x * 10, 0, 0));
  // Source and target overlap. Copying pixel by pixel from the left would read values already
  // overwritten and spread the first one, giving 0 all along instead of 0, 0, 10, 20, 30.
  canvas.BitBlt(1, 0, 4, 1, canvas, 0, 0);  // shift right by one within itself
  std::vector<unsigned> reds;
  for (int x = 0; x < 5; ++x) reds.push_back(GetRValue(canvas.GetPixel(x, 0)));
  EXPECT_EQ(reds, (std::vector<unsigned>{0, 0, 10, 20, 30}));

  QtCanvas target(4, 4);
  QtCanvas source(3, 3);
  source.FillRect(Rect{0, 0, 3, 3}, kRed);
  // Target pixel x takes source pixel x + 1, so only source columns and rows 1 and 2 land inside,
  // at 0 and 1.
  target.BitBlt(-1, -1, 10, 10, source, 0, 0);  // hangs off both pictures
  // Source column 0 would land at column 2 + 3 = 5, beyond the four columns of the target, so
  // nothing is copied.
  target.BitBlt(2, 2, 5, 5, source, -3, 1);
  // Row 5 lies below the source and its columns end before 0, so nothing is copied, whatever the
  // huge sizes say.
  target.BitBlt(0, 0, 2000000000, 2000000000, source, -2000000000, 5);
  EXPECT_EQ(InkBox(target, kWhite), QRect(0, 0, 2, 2));
}

TEST(QtCanvas, StretchBltScalesToTheNearestPixelAndReadsOtherCanvases) {
  QtCanvas source(2, 2);
  source.SetPixel(0, 0, kRed);
  source.SetPixel(1, 1, kBlue);
  QtCanvas target(4, 4);
  // Each source pixel becomes a block of two by two, with no blending between neighbours: source
  // (1, 1) fills (2, 2) to (3, 3).
  target.StretchBlt(0, 0, 4, 4, source, 0, 0, 2, 2);
  EXPECT_EQ(target.GetPixel(0, 1), kRed);
  EXPECT_EQ(target.GetPixel(1, 0), kRed);
  EXPECT_EQ(target.GetPixel(2, 0), kWhite);
  EXPECT_EQ(target.GetPixel(3, 3), kBlue);
  EXPECT_EQ(target.GetPixel(2, 2), kBlue);

  // The source is a different kind of canvas here, so its pixels have to be readable without it
  // being a QtCanvas.
  RecordingCanvas recorded(2, 1);
  recorded.SetPixel(1, 0, kGreen);
  QtCanvas fromRecorded(2, 1);
  fromRecorded.BitBlt(0, 0, 2, 1, recorded, 0, 0);
  EXPECT_EQ(fromRecorded.GetPixel(1, 0), kGreen);
  EXPECT_EQ(fromRecorded.GetPixel(0, 0), kWhite);
}

TEST(QtCanvas, PointsFarOutsideDrawOnlyWhatShows) {
  constexpr int kFar = 4000000;
  QtCanvas canvas(20, 20);
  canvas.MoveTo(-kFar, 3);
  canvas.LineTo(15, 3);
  // The line ends before column 15, so columns 0 to 14 are drawn, just as for a line that starts
  // inside the picture.
  EXPECT_EQ(Row(canvas, 3, kBlack), "###############.....");
  canvas.Polyline({{2, 6}, {kFar, 6}, {kFar, 9}, {2, 9}});
  EXPECT_EQ(Row(canvas, 6, kBlack), "..##################");
  EXPECT_EQ(Row(canvas, 9, kBlack), "...#################");  // the end pixel stays out
  QtCanvas diagonal(12, 12);
  diagonal.MoveTo(-kFar, -kFar);
  diagonal.LineTo(10, 10);
  // Clipping must keep the line on its true slope: each visible pixel has x equal to y, and the
  // end at (10, 10) is left out.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(diagonal.GetPixel(i, i), kBlack) << i;
  EXPECT_EQ(InkBox(diagonal, kWhite), QRect(0, 0, 10, 10));

  // A dotted line across millions of pixels keeps its opaque gaps where it shows.
  canvas.SelectPen(Pen{PenStyle::Dot, 1, kRed});
  canvas.SetBackgroundColour(kGreen);
  canvas.MoveTo(-kFar, 15);
  canvas.LineTo(kFar, 15);
  // Either colour is accepted, so the phase of the pattern is left open; a white pixel would mean
  // that a gap was not painted.
  for (int x = 0; x < 20; ++x) EXPECT_TRUE(canvas.GetPixel(x, 15) == kRed || canvas.GetPixel(x, 15) == kGreen) << x;

  // A triangle reaching far out fills the whole picture, as its part inside it does.
  QtCanvas filled(20, 20);
  filled.SelectBrush(Brush{false, kBlue});
  filled.SelectPen(Pen{PenStyle::Null, 1, kBlack});
  // At y = 0 the slanted side is at x = kFar / 2 = 2000000, so all twenty columns lie well inside
  // the triangle.
  filled.Polygon({{-kFar, -kFar}, {kFar, -kFar}, {-kFar, 3 * kFar}});
  // This thin sliver lies over pixels that are already blue, so it must not change the result.
  filled.FillPath({{0, 0}, {kFar, 0}, {0, 1}});
  EXPECT_EQ(InkBox(filled, kWhite), QRect(0, 0, 20, 20));
  EXPECT_EQ(filled.GetPixel(19, 19), kBlue);
}

TEST(QtCanvas, DrawsIntoAnOutsidePicture) {
  QImage surface(6, 4, QImage::Format_ARGB32);
  surface.fill(Qt::white);
  {
    QtCanvas canvas(surface);
    // The canvas draws straight into the caller's picture and not into a copy, so the picture has
    // to outlive the canvas.
    EXPECT_EQ(&canvas.Image(), &surface);
    canvas.FillRect(Rect{0, 0, 2, 2}, kBlue);
  }
  // The caller's picture has itself been converted from ARGB32 to RGB32 and keeps that format
  // after the canvas is gone, with its earlier content intact.
  EXPECT_EQ(surface.format(), QImage::Format_RGB32);
  EXPECT_EQ(surface.pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(surface.pixel(2, 2), qRgb(255, 255, 255));

  QImage none;
  QtCanvas empty(none);  // nothing to draw on: every call is harmless
  empty.FillRect(Rect{0, 0, 5, 5}, kRed);
  empty.TextOut(0, 0, "x");
  empty.MoveTo(0, 0);
  empty.LineTo(3, 3);
  empty.SetPixel(0, 0, kRed);
  // A null picture has no pixels, so every position counts as outside.
  EXPECT_EQ(empty.GetPixel(0, 0), QtCanvas::kInvalidColour);
}

}  // namespace
}  // namespace platform::qt
