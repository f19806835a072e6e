/*
 * Checks the colour scale for sigma values, the legend strip drawn with it, and the size and place
 * of the layout window. PickDetectorColor is the shared base: the legend boxes must carry the
 * colours it returns for their fixed sample values. The window is worked out in two stages, since
 * ChooseLayoutWindowSize picks scale factors that PlaceLayoutWindow then applies to a base size
 * and aligns to the chart.
 */
#include <gtest/gtest.h>

#include "detectors/LayoutColours.h"
#include "detectors/LayoutWindowSize.h"
#include "platform/RecordingCanvas.h"
#include "stores/ChartStores.h"

namespace {

using detectors::LayoutKind;
using platform::RGB;

// This grey differs from the scale colours below, so a match with it shows that no sigma colour
// was applied.
constexpr platform::Colour kFace = RGB(240, 240, 240);

TEST(LayoutColours, ThresholdsOnBothSidesOfEachStep) {
  struct Case {
    int sigma;
    platform::Colour colour;
  };
  // The steps are not symmetric: yellow starts at 3 but the first blue only at -4, and likewise 6
  // pairs with -7 and 50 with -51. kNoSigma must be told apart by its exact value, because -9998
  // still takes the deepest blue.
  const Case cases[] = {
      {0, RGB(255, 255, 255)},   {2, RGB(255, 255, 255)},   {3, RGB(255, 255, 0)},   {5, RGB(255, 255, 0)},
      {6, RGB(255, 200, 0)},     {9, RGB(255, 200, 0)},     {10, RGB(255, 150, 0)},  {19, RGB(255, 150, 0)},
      {20, RGB(255, 75, 0)},     {29, RGB(255, 75, 0)},     {30, RGB(200, 0, 0)},    {49, RGB(200, 0, 0)},
      {50, RGB(150, 0, 0)},      {99, RGB(150, 0, 0)},      {-3, RGB(255, 255, 255)}, {-4, RGB(150, 255, 255)},
      {-6, RGB(150, 255, 255)},  {-7, RGB(0, 255, 255)},    {-10, RGB(0, 255, 255)}, {-11, RGB(0, 200, 255)},
      {-20, RGB(0, 200, 255)},   {-21, RGB(0, 150, 255)},   {-30, RGB(0, 150, 255)}, {-31, RGB(0, 75, 255)},
      {-50, RGB(0, 75, 255)},    {-51, RGB(0, 0, 255)},     {-99, RGB(0, 0, 255)},   {kNoSigma, kFace},
      {-9998, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(detectors::PickDetectorColor(c.sigma, kFace), c.colour) << c.sigma;
}

LayoutArea Area() {
  LayoutArea a;
  a.left = 6;
  a.right = 300;
  a.top = 30;
  a.bottom = 400;
  a.width = a.right - a.left;     // 294
  a.height = a.bottom - a.top;    // 370
  a.frameBottom = 450;
  return a;
}

TEST(LayoutColours, LegendStripReadsFromMinus51To51WithOverlappingBoxes) {
  const auto legend = detectors::ComputeSigmaLegend(LayoutKind::Type18, Area(), true, {60, 13}, 30, kFace);
  // bw = trunc(0.05 x 294) = 14, bh = trunc(0.035 x 370) = 12, top = 400 + 24 / 3 = 408,
  // x0 = 300 / 2 + 6 = 156.
  const int values[14] = {-51, -31, -21, -11, -7, -4, 0, 0, 4, 7, 11, 21, 31, 51};
  // Boxes are 15 wide but step by 14, so neighbours share a one-pixel border column. Box i starts
  // at 156 + (i - 7) x 14, which gives 58 for box 0.
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(legend.boxes[i].colour, detectors::PickDetectorColor(values[i], kFace)) << i;
    EXPECT_EQ(legend.boxes[i].rect.top, 408);
    EXPECT_EQ(legend.boxes[i].rect.Height(), 12);
    EXPECT_EQ(legend.boxes[i].rect.Width(), 15);
    if (i > 0) {
      EXPECT_EQ(legend.boxes[i].rect.left, legend.boxes[i - 1].rect.right - 1) << i;
    }
  }
  EXPECT_EQ(legend.boxes[7].rect.left, 156);
  EXPECT_EQ(legend.boxes[6].rect.left, 142);
  EXPECT_EQ(legend.boxes[0].rect.left, 156 - 7 * 14);
  EXPECT_TRUE(legend.labelsShown);
  EXPECT_STREQ(legend.caption, "[Sigmas]");
  // The caption is 60 wide and centred on the area, (6 + 300) / 2 - 30 = 123, and its top lies two
  // text lines of 13 above the frame bottom.
  EXPECT_EQ(legend.captionAt.x, 153 - 30);
  EXPECT_EQ(legend.captionAt.y, 450 - 26);
  // The last box ends at 156 + 6 x 14 + 15 = 255, so the plus label starts 7 pixels to its right,
  // at 262.
  EXPECT_EQ(legend.plusAt.x, 7 + 156 + 6 * 14 + 14 + 1);
  EXPECT_EQ(legend.plusAt.y, 400 + 2);
  // Its right edge 4 pixels left of the strip's left end.
  EXPECT_EQ(legend.minusAt.x + 30, legend.boxes[0].rect.left - 4);
}

TEST(LayoutColours, LegendVariants) {
  struct Case {
    LayoutKind kind;
    const char* caption;
    int boxHeight, stripTop, captionTop, rangeTop;
  };
  // H = 370, B = 400, F = 450, lh = 13.
  const Case cases[] = {
      {LayoutKind::Type3, "[Sigmas]", 12, 400 - 18, 400, 400 - 22},
      {LayoutKind::Generic, "[Sigmas]", 12, 408, 424, 402},
      {LayoutKind::Type7Small, "[Sigmas]", 12, 408, 424, 402},
      {LayoutKind::Type9, "[Sigma above Bkgd]", 12, 408, 424, 402},
      {LayoutKind::Bottom, "[Sigma above Bkgd]", 27, 400 - 6, 424, 400 - 4},
      {LayoutKind::Type7Medium, "[Sigma above Bkgd]", 25, 400 - 12, 424, 400 - 8},
      {LayoutKind::Type7Large, "[Sigma above Bkgd]", 18, 400 + 4, 424, 400},
      {LayoutKind::Type24, "[Sigmas]", 8, 400 + 10, 424, 413},
  };
  // The range labels keep no fixed distance from the strip: they start 4 above its top for Type3
  // but 3 below it for Type24. One box stands for the row, as the strip is level.
  for (const Case& c : cases) {
    const auto legend = detectors::ComputeSigmaLegend(c.kind, Area(), true, {60, 13}, 30, kFace);
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_STREQ(legend.caption, c.caption);
    EXPECT_EQ(legend.boxes[3].rect.Height(), c.boxHeight);
    EXPECT_EQ(legend.boxes[3].rect.top, c.stripTop);
    EXPECT_EQ(legend.captionAt.y, c.captionTop);
    EXPECT_EQ(legend.plusAt.y, c.rangeTop);
    EXPECT_EQ(legend.minusAt.y, c.rangeTop);
  }
}

TEST(LayoutColours, BlankLegendIsFaceColouredWithoutLabels) {
  const auto legend = detectors::ComputeSigmaLegend(LayoutKind::Type9, Area(), false, {60, 13}, 30, kFace);
  EXPECT_FALSE(legend.labelsShown);
  for (const auto& box : legend.boxes) EXPECT_EQ(box.colour, kFace);

  platform::RecordingCanvas canvas(400, 500);
  detectors::DrawLegendBoxes(canvas, legend);
  // Box 13 would be dark red for its value 51 in a live legend, and the offset of 2 samples inside
  // the border.
  EXPECT_EQ(canvas.GetPixel(legend.boxes[13].rect.left + 2, legend.boxes[13].rect.top + 2), kFace);
}

TEST(LayoutWindowSize, FactorTable) {
  struct Case {
    int type, gamma, neutron, generic, bottom;
    float fx, fy;
    int medium, large;
    const char* title;
  };
  // Rows sit on both sides of the limits, 12 / 13 and 25 / 26 gammas for type 7. Neutrons can
  // enlarge the window too: type 99 with 4 gammas and 30 neutrons gets the 1.3 height.
  const Case cases[] = {
      {7, 12, 0, 0, 0, 1.0f, 1.0f, 0, 0, "  Detector Layout"},
      {7, 13, 0, 0, 0, 1.2f, 1.3f, 1, 0, "  Detector Layout"},
      {7, 25, 0, 0, 0, 1.2f, 1.3f, 1, 0, "  Detector Layout"},
      {7, 26, 0, 0, 0, 1.2f, 1.6f, 0, 1, "  Detector Layout"},
      {88, 12, 0, 0, 0, 0.9f, 1.0f, 0, 0, "  Detectors"},
      {88, 13, 5, 0, 0, 1.12f, 1.0f, 0, 0, "  Detectors"},
      {88, 25, 0, 0, 0, 1.12f, 1.3f, 0, 0, "  Detectors"},
      {99, 4, 30, 0, 0, 1.12f, 1.3f, 0, 0, "  Detectors"},
      {99, 16, 16, 0, 1, 1.2f, 1.3f, 0, 0, "  Detectors"},
      {9, 16, 8, 0, 0, 1.12f, 1.0f, 0, 0, "  Detector Layout"},
      {9, 8, 8, 1, 0, 0.9f, 1.0f, 0, 0, "  Detectors"},
      {24, 22, 16, 0, 0, 1.05f, 1.7f, 0, 0, "  Detector Layout"},
      {3, 4, 4, 0, 0, 1.0f, 1.0f, 0, 0, "  Detector Layout"},
      {18, 8, 8, 0, 0, 1.0f, 1.0f, 0, 0, "  Detector Layout"},
  };
  for (const Case& c : cases) {
    const auto size = detectors::ChooseLayoutWindowSize(c.type, c.gamma, c.neutron, c.generic, c.bottom);
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.gamma);
    // The expected factors are floats, so exact equality needs the same single-precision value; a
    // double 1.2 would not equal 1.2f.
    EXPECT_EQ(size.factorX, c.fx);
    EXPECT_EQ(size.factorY, c.fy);
    EXPECT_EQ(size.mediumFlag, c.medium);
    EXPECT_EQ(size.largeFlag, c.large);
    EXPECT_EQ(size.title, c.title);
  }
}

TEST(LayoutWindowSize, PlacedLeftOfTheChartOnItsBottomEdgeButNeverLeftOfTheScreen) {
  const auto size = detectors::ChooseLayoutWindowSize(7, 20, 0, 0, 0);
  const platform::Rect chart{500, 100, 1400, 500};
  const platform::Rect r = detectors::PlaceLayoutWindow(300, 400, size, chart);
  EXPECT_EQ(r.Width(), 360);
  // 1.3f lies slightly below 1.3, so the product must be formed in single precision, where it
  // rounds to 520; in double precision it would truncate to 519.
  EXPECT_EQ(r.Height(), 520);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.bottom, 500);

  // 200 - 360 would put the left edge at -160. The window moves to 0 and keeps its width, so it
  // overlaps the chart.
  const platform::Rect nearEdge = detectors::PlaceLayoutWindow(300, 400, size, {200, 100, 1100, 500});
  EXPECT_EQ(nearEdge.left, 0);
  EXPECT_EQ(nearEdge.Width(), 360);
  EXPECT_EQ(nearEdge.bottom, 500);

  // Single-precision factors truncated: 1.12f x 333 = 372.96.
  EXPECT_EQ(detectors::PlaceLayoutWindow(333, 100, detectors::ChooseLayoutWindowSize(9, 1, 0, 0, 0), chart).Width(), 372);
}

}  // namespace
