#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "detectors/LayoutDrawing.h"
#include "platform/RecordingCanvas.h"
#include "stores/Stores.h"

namespace {

using detectors::CheckBoxPlace;
using detectors::LayoutKind;
using platform::CanvasOp;
using platform::Rect;
using platform::RGB;

constexpr platform::Colour kFace = RGB(240, 240, 240);

struct Placed {
  int control;
  Rect box;  // the box drawn just before the check box
  Rect check;
  bool enabled;
};

class LayoutDrawing : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  static void Detectors(int gamma, int neutron) {
    g_GammaDetectorCount = gamma;
    g_NeutronDetectorCount = neutron;
    for (int d = 1; d <= 50; ++d) {
      g_GammaDetectorNames[d] = "G" + std::to_string(d);
      g_NeutronDetectorNames[d] = "N" + std::to_string(d);
      g_GammaDetectorOn[d] = d <= gamma ? 1 : 0;
      g_NeutronDetectorOn[d] = d <= neutron ? 1 : 0;
    }
  }

  // Set up the slots as the window would, draw with mode 1, and pair every placed check box with
  // the box filled just before it.
  std::vector<Placed> Draw(LayoutKind kind, int width, int height, int mode = 1) {
    detectors::CheckBoxValues checks;
    detectors::AssignLayoutSlots(kind, checks);
    detectors::SetLayoutArea(kind, width, height, 21, 23);
    g_LayoutClientWidth = width;
    g_LayoutClientHeight = height;
    canvas_ = platform::RecordingCanvas(width, height);
    result_ = detectors::DrawLayout(canvas_, kind, mode, {}, kFace);
    std::vector<Rect> boxes;
    for (const CanvasOp& op : canvas_.Ops())
      if (op.kind == CanvasOp::Kind::FillRect) boxes.push_back(op.rect);
    // The legend's fourteen fills come first; then one fill per detector box (after an erase).
    const size_t first = boxes.size() - result_.checkBoxes.size();
    std::vector<Placed> placed;
    for (size_t i = 0; i < result_.checkBoxes.size(); ++i) {
      const CheckBoxPlace& c = result_.checkBoxes[i];
      placed.push_back({c.control, boxes[first + i], c.rect, c.enabled});
    }
    return placed;
  }

  platform::RecordingCanvas canvas_;
  detectors::LayoutDrawResult result_;
};

void ExpectPlaced(const Placed& p, int control, Rect box, Rect check) {
  SCOPED_TRACE(control);
  EXPECT_EQ(p.control, control);
  EXPECT_EQ(p.box.left, box.left);
  EXPECT_EQ(p.box.top, box.top);
  EXPECT_EQ(p.box.Width(), box.right);
  EXPECT_EQ(p.box.Height(), box.bottom);
  EXPECT_EQ(p.check.left, check.left);
  EXPECT_EQ(p.check.top, check.top);
  EXPECT_EQ(p.check.Width(), check.right);
  EXPECT_EQ(p.check.Height(), check.bottom);
}

TEST_F(LayoutDrawing, AreasOfTheLayouts) {
  struct Case {
    LayoutKind kind;
    int left, right, top, bottom, frameBottom, upperTop, upperBottom;
  };
  // Client 300 x 500, tab 21 high, "All On" 23 high.
  const Case cases[] = {
      {LayoutKind::Generic, 4, 294, 25, 434, 494, 0, 0},
      {LayoutKind::Type24, 4, 294, 25, 444, 494, 0, 0},
      // Split: bottom trunc(0.94 x 500 - 16) = 454, top (454 + 25) / 2 + 25 = 264, upper area 25 .. 214.
      {LayoutKind::Bottom, 4, 294, 264, 454, 494, 25, 214},
      {LayoutKind::Type7Medium, 4, 294, 264, 454, 494, 25, 214},
      {LayoutKind::Type3, 0, 300, 0, 500 - 36, 500, 0, 0},
  };
  for (const Case& c : cases) {
    detectors::SetLayoutArea(c.kind, 300, 500, 21, 23);
    const LayoutArea& a = g_LayoutArea;
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(a.left, c.left);
    EXPECT_EQ(a.right, c.right);
    EXPECT_EQ(a.top, c.top);
    EXPECT_EQ(a.bottom, c.bottom);
    EXPECT_EQ(a.frameBottom, c.frameBottom);
    EXPECT_EQ(a.upperTop, c.upperTop);
    EXPECT_EQ(a.upperBottom, c.upperBottom);
    // Type 3 measures its fractions from the whole client area, button strip included.
    EXPECT_EQ(a.width, c.right - c.left);
    EXPECT_EQ(a.height, c.kind == LayoutKind::Type3 ? 500 : c.bottom - c.top);
  }
}

TEST_F(LayoutDrawing, GenericRowsAndTheirCheckBoxes) {
  // Area 4 .. 294 x 25 .. 434 (290 x 409); frame 278 wide from FX = 10; ch = 17.
  Detectors(8, 0);
  auto placed = Draw(LayoutKind::Generic, 300, 500);
  ASSERT_EQ(placed.size(), 8u);
  // Class 1: bw 43, BX 72, bh 24, gap 8; offset (12 - 8) x 17 / 2 = 34.
  ExpectPlaced(placed[0], 1202, {82, 67, 43, 24}, {143, 73, 144, 17});
  ExpectPlaced(placed[1], 1203, {82, 99, 43, 24}, {143, 105, 144, 17});

  Detectors(20, 0);
  placed = Draw(LayoutKind::Generic, 300, 500);
  ASSERT_EQ(placed.size(), 20u);
  // Class 2: bw 29, BX 5; rows 13 and up in the second column from the area's top.
  ExpectPlaced(placed[0], 1202, {15, 33, 29, 24}, {49, 39, 101, 17});
  ExpectPlaced(placed[12], 1214, {152, 33, 29, 24}, {186, 39, 101, 17});

  Detectors(30, 0);
  placed = Draw(LayoutKind::Generic, 300, 500);
  ASSERT_EQ(placed.size(), 30u);
  // Smaller rows: bh trunc(0.045 x 409) = 18, gap 7; sixteen rows in the first column.
  ExpectPlaced(placed[15], 1217, {15, 33 + 15 * 25, 29, 18}, {49, 33 + 15 * 25 + 9 - 8 + 2, 101, 17});
  EXPECT_EQ(placed[16].box.left, 152);
  EXPECT_EQ(placed[29].control, 1233);
}

TEST_F(LayoutDrawing, GenericDrawsNoRowPastTheThirtySecond) {
  Detectors(40, 0);
  const auto placed = Draw(LayoutKind::Generic, 300, 500);
  ASSERT_EQ(placed.size(), 32u);
  EXPECT_EQ(g_LayoutHitCount, 32);
  for (const Placed& p : placed) EXPECT_TRUE(p.control <= 1225 || (p.control >= 1228 && p.control <= 1235)) << p.control;
  for (const Placed& p : placed) EXPECT_LE(p.box.bottom, g_LayoutArea.bottom);
}

TEST_F(LayoutDrawing, NeutronTabOfTheGenericLayoutKeepsTheGammaSizeClass) {
  Detectors(10, 14);
  g_LayoutTabIndex = 1;
  const auto placed = Draw(LayoutKind::Generic, 300, 500);
  ASSERT_EQ(placed.size(), 14u);
  // Class 1 by the gamma count; no offset with 14 neutron rows; rows 13, 14 in the second column.
  EXPECT_EQ(placed[0].box.top, 33);
  EXPECT_EQ(placed[0].box.Width(), 43);
  EXPECT_EQ(placed[12].box.left, 152);
  EXPECT_EQ(placed[13].box.top, 33 + 32);
}

TEST_F(LayoutDrawing, Type18GammaPanels) {
  g_GammaDetectorCount = 8;
  const char* names[] = {"Aa1", "Aa2", "Ba1", "Ba2", "Ca1", "Ca2", "Da1", "Da2"};
  for (int d = 1; d <= 8; ++d) g_GammaDetectorNames[d] = names[d - 1], g_GammaDetectorOn[d] = 1;
  g_GammaDetectorOn[4] = 0;  // Ba2 off: its slot stays empty
  const auto placed = Draw(LayoutKind::Type18, 300, 500);
  ASSERT_EQ(placed.size(), 8u);
  // PW 127, GAP 23, PH 175, S 21, xA 11, xB 160, yL 233, yU 50; bw 15, bh 43, MX 17, MY 35, cw 83.
  ExpectPlaced(placed[0], 1202, {28, 347, 15, 43}, {53, 360, 83, 17});
  ExpectPlaced(placed[2], 1177, {255, 347, 15, 43}, {162, 360, 83, 17});
  ExpectPlaced(placed[5], 1205, {28, 67, 15, 43}, {53, 80, 83, 17});
  EXPECT_FALSE(placed[3].enabled);
  EXPECT_TRUE(placed[2].enabled);
  // Hit entries: 'R' at the check box's left edge, 'L' at its right edge.
  EXPECT_EQ(g_LayoutHits[0].side, 'R');
  EXPECT_EQ(g_LayoutHits[0].x, 53);
  EXPECT_EQ(g_LayoutHits[2].side, 'L');
  EXPECT_EQ(g_LayoutHits[2].x, 245);
  EXPECT_EQ(g_LayoutHits[3].enabled, 0);
}

TEST_F(LayoutDrawing, Type24GammaAlongTheCentreLine) {
  Detectors(22, 16);
  // Area bottom trunc(0.92 x 500 - 16) = 444; fw 278, fh 419, cx 149, top 27, fr 288;
  // sh 22, sw 11, hw 5, dx 23, cw 115, pitch 24.
  auto placed = Draw(LayoutKind::Type24, 300, 500);
  ASSERT_EQ(placed.size(), 22u);
  ExpectPlaced(placed[0], 1202, {160, 53, 22, 11}, {172, 32, 115, 17});
  ExpectPlaced(placed[1], 1177, {116, 53, 22, 11}, {12, 32, 115, 17});
  ExpectPlaced(placed[2], 1203, {144, 54, 11, 22}, {172, 61, 115, 17});
  EXPECT_EQ(placed[20].box.top, 416);
  EXPECT_EQ(g_LayoutHits[1].x, 127);

  g_LayoutTabIndex = 1;
  placed = Draw(LayoutKind::Type24, 300, 500);
  ASSERT_EQ(placed.size(), 16u);
  for (const Placed& p : placed) EXPECT_FALSE(p.control >= 1210 && p.control <= 1217) << p.control;
}

TEST_F(LayoutDrawing, Type3PodsWithoutFrame) {
  Detectors(4, 2);
  const auto placed = Draw(LayoutKind::Type3, 300, 400);
  ASSERT_EQ(placed.size(), 8u);
  // PW 144, GAP 6, PH 300, PT 24, x1 3; gw 21, gh 54, mx 7, my 15; cw 106.
  ExpectPlaced(placed[0], 1202, {10, 186, 21, 54}, {39, 205, 106, 17});
  EXPECT_FALSE(placed[7].enabled);  // neutron 4 absent
  for (const CanvasOp& op : canvas_.Ops())
    EXPECT_FALSE(op.kind == CanvasOp::Kind::LineTo && op.pen.colour == RGB(255, 255, 255)) << "a frame line";
}

TEST_F(LayoutDrawing, ModesEraseAndFrame) {
  Detectors(8, 0);
  auto lines = [&](platform::Colour colour) {
    return std::count_if(canvas_.Ops().begin(), canvas_.Ops().end(), [&](const CanvasOp& op) {
      return op.kind == CanvasOp::Kind::LineTo && op.pen.colour == colour && op.pen.style == platform::PenStyle::Solid;
    });
  };
  auto firstFill = [&] {
    return *std::find_if(canvas_.Ops().begin(), canvas_.Ops().end(),
                         [](const CanvasOp& op) { return op.kind == CanvasOp::Kind::FillRect; });
  };
  Draw(LayoutKind::Generic, 300, 500, 0);
  EXPECT_EQ(firstFill().rect.top, 26);
  EXPECT_EQ(firstFill().rect.left, 5);
  EXPECT_EQ(firstFill().colour, kFace);
  EXPECT_EQ(lines(RGB(255, 255, 255)), 1);
  EXPECT_TRUE(result_.hideAllCheckBoxesFirst);

  Draw(LayoutKind::Generic, 300, 500, 2);
  EXPECT_EQ(lines(RGB(255, 255, 255)), 0);
  EXPECT_EQ(canvas_.Count(CanvasOp::Kind::FillRect), 14u + 8u);

  // Split variants erase and frame from the upper area's top.
  Detectors(20, 0);
  Draw(LayoutKind::Type7Medium, 300, 500, 0);
  EXPECT_EQ(firstFill().rect.top, g_LayoutArea.upperTop + 1);
}

TEST_F(LayoutDrawing, BoxesTakeTheirSigmaColoursAndTheLegendFollowsTheTab) {
  Detectors(8, 0);
  g_GammaSigma[1] = 12;
  g_GammaSigma[2] = -40;
  g_GammaSigma[3] = kNoSigma;
  g_GammaDetectorOn[4] = 0;
  g_GammaSigmaActive = 1;
  auto placed = Draw(LayoutKind::Generic, 300, 500);
  auto centre = [&](const Rect& r) { return canvas_.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
  EXPECT_EQ(centre(placed[0].box), RGB(255, 150, 0));
  EXPECT_EQ(centre(placed[1].box), RGB(0, 75, 255));
  EXPECT_EQ(centre(placed[2].box), kFace);
  EXPECT_EQ(centre(placed[3].box), kFace);
  EXPECT_TRUE(result_.legend.labelsShown);
  EXPECT_EQ(centre(result_.legend.boxes[13].rect), RGB(150, 0, 0));

  // Neutron tab without neutron sigmas: a blank legend, the boxes keep their colours.
  g_LayoutTabIndex = 1;
  g_NeutronDetectorCount = 1;
  g_NeutronDetectorOn[1] = 1;
  g_NeutronSigma[1] = 7;
  placed = Draw(LayoutKind::Generic, 300, 500);
  EXPECT_FALSE(result_.legend.labelsShown);
  EXPECT_EQ(centre(result_.legend.boxes[13].rect), kFace);
  EXPECT_EQ(centre(placed[0].box), RGB(255, 200, 0));
}

TEST_F(LayoutDrawing, RubberBandCountsEnabledCheckBoxesByTheirTestPoints) {
  Detectors(8, 0);
  g_GammaDetectorOn[2] = 0;
  const auto placed = Draw(LayoutKind::Generic, 300, 500);
  const int half = 17 / 2;
  // Around the test points of rows 1 to 3 (x + half, y + half).
  const int x = placed[0].check.left + half;
  const auto hits = detectors::RubberBandHits(x + 1, placed[2].check.top + half, x - 1, placed[0].check.top + half, half);
  EXPECT_EQ(hits, (std::vector<int>{1202, 1204}));
  EXPECT_TRUE(detectors::RubberBandHits(x, 0, x, 500, half).empty());
  EXPECT_TRUE(detectors::RubberBandHits(0, 0, 10, 10, half).empty());
}

TEST_F(LayoutDrawing, EverySchematicPlacesOnlyItsTableCheckBoxes) {
  const LayoutKind kinds[] = {LayoutKind::Type3,      LayoutKind::Type18,      LayoutKind::Generic,
                              LayoutKind::Type9,      LayoutKind::Bottom,      LayoutKind::Type7Small,
                              LayoutKind::Type7Medium, LayoutKind::Type7Large, LayoutKind::Type24};
  const int expected[][2] = {{8, 8}, {8, 8}, {32, 32}, {16, 8}, {16, 16}, {12, 8}, {24, 16}, {33, 22}, {22, 16}};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    for (int tab : {0, 1}) {
      ResetAllStores();
      Detectors(40, 40);
      g_LayoutTabIndex = tab;
      const auto placed = Draw(kinds[i], 360, 650);
      SCOPED_TRACE(::testing::Message() << "kind " << i << " tab " << tab);
      EXPECT_EQ(static_cast<int>(placed.size()), expected[i][tab]);
      std::vector<int> controls;
      for (const Placed& p : placed) {
        EXPECT_FALSE((p.control >= 1189 && p.control <= 1200) || p.control == 1236) << p.control;
        controls.push_back(p.control);
      }
      std::sort(controls.begin(), controls.end());
      EXPECT_EQ(std::adjacent_find(controls.begin(), controls.end()), controls.end());
    }
  }
}

}  // namespace
