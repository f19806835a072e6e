/*
 * Works out the geometry of a detector schematic and paints it: outlines, one box per slot and the
 * sigma legend. SetLayoutArea has to fill g_LayoutArea first; DrawLayout then erases and frames,
 * makes a Painter and hands it to the drawing routine of the kind. That routine derives pixel
 * positions from fractions of the area and passes its boxes to Painter::Slot, which reads the
 * shared slot, switch and sigma stores. Each box also yields a check box placement in the returned
 * result and, up to a limit, an entry in g_LayoutHits, which RubberBandHits searches later.
 */
#include "detectors/LayoutDrawing.h"

#include <algorithm>

#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace detectors {
namespace {

using platform::Point;
using platform::Rect;

constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);
constexpr platform::Colour kGrey = platform::RGB(150, 150, 150);
constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);

// The cast cuts towards zero: 0.48 of 810 is 388, not 389. A size taken as a fraction of another
// cut size, such as a box within a panel, loses a little more.
int Frac(double f, int v) { return static_cast<int>(f * v); }
Rect Box(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// One drawing: the pens, the boxes with their check boxes and the hit table.
class Painter {
 public:
  Painter(platform::Canvas& canvas, const LayoutControlSizes& sizes, platform::Colour face, LayoutDrawResult& out)
      : canvas_(canvas), sizes_(sizes), face_(face), out_(out) {
    // A new Painter starts the hit table afresh, so only boxes of the latest drawing can be
    // picked. Older entries stay in the array until overwritten, but lie beyond the count.
    g_LayoutHitCount = 0;
  }

  int ch() const { return sizes_.checkBoxHeight; }
  platform::Canvas& canvas() { return canvas_; }

  // A closed outline in the grey pen.
  void Outline(std::initializer_list<Point> corners) {
    canvas_.SelectPen({platform::PenStyle::Solid, 1, kGrey});
    // The list needs at least one corner: the first is read without a test and is also the point
    // to which the closing line returns.
    const Point* first = corners.begin();
    canvas_.MoveTo(first->x, first->y);
    for (const Point* p = first + 1; p != corners.end(); ++p) canvas_.LineTo(p->x, p->y);
    canvas_.LineTo(first->x, first->y);
  }

  // Slot `slot` of the tab's kind: the box at `box`, its check box at `check`.  A slot is drawn in
  // use when it holds a detector that is switched on (type 3: when it holds one at all).
  void Slot(int tab, int slot, const Rect& box, const Rect& check, char side, bool presenceDecides = true) {
    const int* slots = tab == kNeutronTab ? g_LayoutNeutronSlots : g_LayoutGammaSlots;
    const int* on = tab == kNeutronTab ? g_NeutronDetectorOn : g_GammaDetectorOn;
    const int* sigma = tab == kNeutronTab ? g_NeutronSigma : g_GammaSigma;
    const int d = slots[slot];
    // The test d > 0 comes first so that an empty slot does not index the switch array. With
    // presenceDecides true the switch must be on as well; type 3 passes false, and then holding a
    // detector is enough.
    const bool inUse = d > 0 && (!presenceDecides || on[d] != 0);
    // Looked up for empty slots too, since they still get a dotted box and a check box placement.
    const int control = TabSlotTable(kind_, tab).Control(slot);
    DetectorBox(box, inUse, inUse ? sigma[d] : kNoSigma, control, check, side);
  }

  void DetectorBox(const Rect& box, bool inUse, int sigma, int control, const Rect& check, char side) {
    canvas_.SelectPen({inUse ? platform::PenStyle::Solid : platform::PenStyle::Dot, 1, kBlack});
    // The fill comes before the outline, which would otherwise be painted over along the edges. A
    // box not in use gets the face colour whatever its sigma.
    canvas_.FillRect(box, inUse ? PickDetectorColor(sigma, face_) : face_);
    canvas_.MoveTo(box.left, box.top);
    canvas_.LineTo(box.right, box.top);
    canvas_.LineTo(box.right, box.bottom);
    canvas_.LineTo(box.left, box.bottom);
    canvas_.LineTo(box.left, box.top);
    out_.checkBoxes.push_back({control, check, inUse, box});
    // The entry is written before the count is tested. Once the count stands at
    // kLayoutMaxCountedHits, later boxes overwrite one uncounted entry, so the array needs room
    // for one more than that limit.
    LayoutHit& hit = g_LayoutHits[g_LayoutHitCount];
    // Stores the edge of the check box that faces the detector: its left edge when it stands to
    // the right of the box, its right edge when it stands to the left. RubberBandHits measures
    // inwards from there.
    hit = {side, side == 'L' ? check.right : check.left, check.top, control, inUse ? 1 : 0};
    if (g_LayoutHitCount < kLayoutMaxCountedHits) ++g_LayoutHitCount;
  }

  // Only the boxes are painted here. The caption and the end labels are controls of the window, so
  // their positions and visibility travel back in the result.
  void Legend(bool sigmasInForce) {
    out_.legend = ComputeSigmaLegend(kind_, g_LayoutArea, sigmasInForce, sizes_.captionSize, sizes_.minusWidth, face_);
    DrawLegendBoxes(canvas_, out_.legend);
  }

  // Has to be set before the first Slot or Legend call, because it selects the control table and
  // the legend proportions. DrawLayout does so right after construction.
  LayoutKind kind_ = LayoutKind::Generic;

 private:
  platform::Canvas& canvas_;
  const LayoutControlSizes& sizes_;
  platform::Colour face_;
  LayoutDrawResult& out_;
};

// Only the value 1 counts as in force; with another value the legend boxes take the face colour
// and the labels are hidden.
bool SigmasInForce(int tab) { return tab == kNeutronTab ? g_NeutronSigmaActive == 1 : g_GammaSigmaActive == 1; }

// ---- Type 3: two pods, no tabs ---------------------------------------------------------------------

void DrawType3(Painter& p) {
  // Gamma and neutron slots appear together here, and the gamma flag alone decides the legend.
  p.Legend(g_GammaSigmaActive == 1);
  const int W = g_LayoutClientWidth, H = g_LayoutClientHeight;
  const int PW = Frac(0.48, W), GAP = Frac(0.02, W), PH = Frac(0.75, H), PT = Frac(0.06, H);
  // The pods stand either side of the centre line. A client width of 810 gives PW 388 and GAP 16,
  // so pod 1 runs from 9 to 397 and pod 2 from 413 to 801.
  const int x1 = W / 2 - PW - GAP / 2, x2 = W / 2 + GAP / 2;
  const int gw = Frac(0.15, PW), gh = Frac(0.18, PH), mx = Frac(0.05, PW), my = Frac(0.05, PH);
  const int tw = Frac(0.05, PW), th = Frac(0.4, PH), tx = Frac(0.05, PW), ty = PT + Frac(0.1, PH);
  // The width is what the gamma box leaves in the pod: starting 8 pixels after the box, the check
  // box ends 2 pixels inside the outline.
  const int cw = PW - gw - mx - 10, ch = p.ch();

  auto gammaRight = [&](int slot, int y) {
    const int x = x1 + mx;
    p.Slot(kGammaTab, slot, Box(x, y, gw, gh), Box(x + gw + 8, y + gh / 2 - ch / 2, cw, ch), 'R', false);
  };
  auto gammaLeft = [&](int slot, int y) {
    const int x = x2 + PW - mx - gw;
    p.Slot(kGammaTab, slot, Box(x, y, gw, gh), Box(x - 8 - cw, y + gh / 2 - ch / 2, cw, ch), 'L', false);
  };
  // Pod 1: gamma boxes and tubes on the outer (left) side, check boxes towards the gap.
  p.Outline({{x1, PT}, {x1 + PW, PT}, {x1 + PW, PT + PH}, {x1, PT + PH}});
  // The odd slot lies above the even one, higher by one box and one margin.
  gammaRight(1, PT + PH - 2 * my - 2 * gh);
  gammaRight(2, PT + PH - my - gh);
  const int t2 = x1 + tx + tw + tx;
  const int cx1 = t2 + tw + 9;
  // The check box of the outer tube is centred a quarter of the way down and that of the inner
  // tube three quarters down, so the two can share one column beside both tubes.
  p.Slot(kNeutronTab, 1, Box(x1 + tx, ty, tw, th), Box(cx1, ty + th / 4 - ch / 2, cw, ch), 'R', false);
  p.Slot(kNeutronTab, 2, Box(t2, ty, tw, th), Box(cx1, ty + (3 * th) / 4 - ch / 2, cw, ch), 'R', false);
  // Pod 2 mirrors it.
  p.Outline({{x2, PT}, {x2 + PW, PT}, {x2 + PW, PT + PH}, {x2, PT + PH}});
  gammaLeft(3, PT + PH - 2 * my - 2 * gh);
  gammaLeft(4, PT + PH - my - gh);
  const int t4 = x2 + PW - 2 * tx - 2 * tw;
  const int cx2 = t4 - 8 - cw;
  p.Slot(kNeutronTab, 3, Box(x2 + PW - tx - tw, ty, tw, th), Box(cx2, ty + th / 4 - ch / 2, cw, ch), 'L', false);
  p.Slot(kNeutronTab, 4, Box(t4, ty, tw, th), Box(cx2, ty + (3 * th) / 4 - ch / 2, cw, ch), 'L', false);
}

// ---- Four slanted panels: types 18, 9 and 7 small -------------------------------------------------

struct Panels {
  // Sizes and corners shared by the four panels: xA and xB are the left edges of the two columns,
  // yL and yU the tops of the lower and upper rows, and S is the extra height of a slanted outer
  // edge.
  int PW, GAP, PH, YOFF, S, xA, xB, yL, yU;
};

Panels PanelsOf(double widthFraction, double gapFraction, double heightFraction) {
  const LayoutArea& a = g_LayoutArea;
  Panels q{};
  const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
  q.PW = Frac(widthFraction, a.width);
  q.GAP = Frac(gapFraction, a.width);
  q.PH = Frac(heightFraction, a.height);
  q.YOFF = Frac(0.02, a.height);
  q.S = q.PH / 8;
  // Columns and rows are set off from the centre by half a gap. With left 4, right 509 and the
  // fractions 0.44 and 0.08, cx is 256, PW 222 and GAP 40, which puts xA at 14 and xB at 276.
  q.xA = cx - q.PW - q.GAP / 2;
  q.xB = cx + q.GAP / 2;
  q.yL = cy + q.YOFF / 2;
  q.yU = cy - q.PH - q.YOFF / 2;
  return q;
}

void OutlineA(Painter& p, const Panels& q) {
  // The outer edge is longer than the inner one by S. In the lower panels the bottom line slopes
  // down to it, in the upper panels the top line slopes up to it.
  p.Outline({{q.xA, q.yL}, {q.xA + q.PW, q.yL}, {q.xA + q.PW, q.yL + q.PH}, {q.xA, q.yL + q.PH + q.S}});
}
void OutlineB(Painter& p, const Panels& q) {
  p.Outline({{q.xB, q.yL}, {q.xB + q.PW, q.yL}, {q.xB + q.PW, q.yL + q.PH + q.S}, {q.xB, q.yL + q.PH}});
}
void OutlineC(Painter& p, const Panels& q) {
  p.Outline({{q.xA, q.yU - q.S}, {q.xA + q.PW, q.yU}, {q.xA + q.PW, q.yU + q.PH}, {q.xA, q.yU + q.PH}});
}
void OutlineD(Painter& p, const Panels& q) {
  p.Outline({{q.xB, q.yU}, {q.xB + q.PW, q.yU - q.S}, {q.xB + q.PW, q.yU + q.PH}, {q.xB, q.yU + q.PH}});
}
void OutlinePanel(Painter& p, const Panels& q, int panel) {
  // Panels are numbered 0 lower left, 1 lower right, 2 upper left and 3 upper right. The callers
  // rely on this when they take even as left and below 2 as lower, and slot numbers follow the
  // same order.
  switch (panel) {
    case 0: OutlineA(p, q); break;
    case 1: OutlineB(p, q); break;
    case 2: OutlineC(p, q); break;
    default: OutlineD(p, q); break;
  }
}

// The neutron tab of the panel layouts: two tall tubes per panel near the vertical gap, check
// boxes on the panel's outer side; slots 2 x panel + 1 (inner) and + 2 (outer).
void PanelTubes(Painter& p, const Panels& q) {
  const int bw = Frac(0.07, q.PW), bh = Frac(0.88, q.PH), MX = Frac(0.05, q.PW), ch = p.ch();
  for (int panel = 0; panel < 4; ++panel) {
    const bool left = panel % 2 == 0;
    const int yP = panel < 2 ? q.yL : q.yU;
    // Centred on the inner height PH; the slanted part S is left out, so the tubes stand level in
    // the left and right panels.
    const int top = yP + q.PH / 2 - bh / 2;
    OutlinePanel(p, q, panel);
    const int inner = left ? q.xA + q.PW - bw - MX : q.xB + MX;
    const int outer = left ? q.xA + q.PW - 2 * bw - 2 * MX : q.xB + 2 * MX + bw;
    // On the left the check box starts just inside the outer edge and stops short of the outer
    // tube; on the right it starts one tube width beyond the outer tube and ends 2 pixels inside
    // the panel.
    const int cx = left ? q.xA + 1 : q.xB + 2 * MX + 3 * bw;
    const int cw = left ? (panel == 0 ? q.PW - 3 * bw - 2 * MX : q.PW - 3 * bw - 2 * MX - 2) : q.PW - 2 * MX - 3 * bw - 2;
    const char side = left ? 'L' : 'R';
    // The inner tube takes the check box at two thirds of the height and the outer tube the one at
    // a third, so the pair does not collide in the shared column.
    p.Slot(kNeutronTab, 2 * panel + 1, Box(inner, top, bw, bh), Box(cx, yP + (2 * q.PH) / 3 - ch / 2, cw, ch), side);
    p.Slot(kNeutronTab, 2 * panel + 2, Box(outer, top, bw, bh), Box(cx, yP + q.PH / 3 - ch / 2, cw, ch), side);
  }
}

void DrawType18(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const Panels q = PanelsOf(0.44, 0.08, 0.43);
  // The neutron tab uses the common tube drawing, which differs between these kinds only through
  // the panel proportions passed in q.
  if (tab == kNeutronTab) return PanelTubes(p, q);
  const int bw = Frac(0.12, q.PW), bh = Frac(0.25, q.PH), MX = Frac(0.14, q.PW), MY = Frac(0.2, q.PH);
  const int ch = p.ch(), cw = q.xA + q.PW - bw - MX - q.GAP;
  for (int panel = 0; panel < 4; ++panel) {
    const bool left = panel % 2 == 0, lower = panel < 2;
    OutlinePanel(p, q, panel);
    const int x = left ? q.xA + MX : q.xB + q.PW - bw - MX;
    const int yP = lower ? q.yL : q.yU;
    // Moves the boxes to the middle of the longer outer edge near which they stand: down by half
    // the slant in a lower panel, up by the same amount in an upper one.
    const int slant = lower ? q.S / 2 : -(q.S / 2);
    // The first entry is the lower box, so the odd slot of a panel lies below the even one, with
    // about MY between them. Panel 3 thus holds slot 7 below slot 8.
    const int ys[2] = {yP + q.PH / 2 + MY / 2 + slant, yP + q.PH / 2 - MY / 2 - bh + slant};
    for (int i = 0; i < 2; ++i) {
      const int cx = left ? x + bw + 10 : x - cw - 10;
      p.Slot(kGammaTab, 2 * panel + i + 1, Box(x, ys[i], bw, bh), Box(cx, ys[i] + bh / 2 - ch / 2, cw, ch),
             left ? 'R' : 'L');
    }
  }
}

void DrawType9(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const Panels q = PanelsOf(0.45, 0.07, 0.44);
  if (tab == kNeutronTab) return PanelTubes(p, q);
  const int bw = Frac(0.09, q.PW), bh = Frac(0.28, q.PH), MX = Frac(0.04, q.PW), MY = Frac(0.05, q.PH);
  const int ch = p.ch(), cw = q.PW - 2 * bw - 2 * MX - 11;
  const int PH = q.PH, S = q.S, yL = q.yL, yU = q.yU;
  for (int panel = 0; panel < 4; ++panel) {
    const bool left = panel % 2 == 0, lower = panel < 2;
    OutlinePanel(p, q, panel);
    const int outer = left ? q.xA + MX : q.xB + q.PW - MX - bw;
    const int inner = left ? q.xA + 2 * MX + bw : q.xB + q.PW - 2 * MX - 2 * bw;
    // One column of check boxes serves both box columns. It starts 10 pixels past the inner boxes
    // on the left side and ends 10 pixels before them on the right.
    const int cx = left ? q.xA + 2 * bw + 2 * MX + 10 : q.xB + 1;
    // Places a1 (lowest, outer), a2, a3 (inner, a2 below a3) and a4 (highest, outer).
    const int xs[4] = {outer, inner, inner, outer};
    int y[4];
    // Heights are measured along the longer outer edge: a lower panel reaches down to yL + PH + S,
    // an upper one up to yU - S. The inner two boxes meet around the middle of that edge, and the
    // outer two keep MY from its ends.
    if (lower) {
      y[0] = yL + PH + S - bh - MY;
      y[1] = yL + (PH + S) / 2 + 1;
      y[2] = yL + (PH + S) / 2 - bh - 2;
      y[3] = yL + MY;
    } else {
      y[0] = yU + PH - bh - MY;
      y[1] = yU - S + (PH + S) / 2 + 2;
      y[2] = yU - S + (PH + S) / 2 - bh - 1;
      y[3] = yU - S + MY;
    }
    for (int i = 0; i < 4; ++i) {
      const int yc = y[i] + bh / 2;
      // Each place has its own small offset from the centre of its box. With ch 16 and yc 100, the
      // lower panels give 91, 90, 95 and 90 for i = 0 to 3, and the upper ones 95, 92, 97 and 95.
      int cy = 0;
      if (lower) cy = i == 0 ? yc - ch / 2 - 1 : i == 2 ? yc - ch / 3 : yc - ch / 2 - 2;
      else cy = i == 0 ? yc - ch / 2 + 3 : i == 1 ? yc - ch / 2 : i == 2 ? yc - ch / 3 + 2 : yc - ch / 3;
      // Four slots per panel, counted from the lowest place upwards: panel 2 with i = 3 is slot
      // 12.
      p.Slot(kGammaTab, 4 * panel + i + 1, Box(xs[i], y[i], bw, bh), Box(cx, cy, cw, ch), left ? 'R' : 'L');
    }
  }
}

void DrawType7Small(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const Panels q = PanelsOf(0.44, 0.08, 0.43);
  if (tab == kNeutronTab) return PanelTubes(p, q);
  const int W = q.PW, H = q.PH, S = q.S;
  const int bw = Frac(0.12, W), bo = Frac(0.07, W), bh = Frac(0.25, H), ch = p.ch();
  const int cw = (q.xA + W - bw - bo) - q.GAP;
  // Box centres in sixths of the panel height, lowest first, which leaves three equal bands with a
  // box in the middle of each.
  const int f[3] = {5, 3, 1};
  for (int panel = 0; panel < 4; ++panel) {
    const bool left = panel % 2 == 0, lower = panel < 2;
    OutlinePanel(p, q, panel);
    const int x = left ? q.xA + bo : q.xB + W - bw - bo;
    for (int i = 0; i < 3; ++i) {
      // Lower panels use the height at mid slope, H + S / 2; upper ones use the whole outer edge,
      // from yU - S. With H 160 and S 20 the lower centres lie 141, 85 and 28 below yL.
      const int y = lower ? q.yL + (f[i] * (S / 2 + H)) / 6 - bh / 2 : (q.yU - S) + (f[i] * (H + S)) / 6 - bh / 2;
      const int cy = lower ? y + bh / 2 - ch / 2 : y + bh / 2 - ch / 3;
      const int cx = left ? x + bw + 10 : x - cw - 10;
      p.Slot(kGammaTab, 3 * panel + i + 1, Box(x, y, bw, bh), Box(cx, cy, cw, ch), left ? 'R' : 'L');
    }
  }
}

// ---- Generic: one or two columns of rows -----------------------------------------------------------

void DrawGeneric(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const LayoutArea& a = g_LayoutArea;
  const int L = a.left, R = a.right, T = a.top, B = a.bottom;
  // The frame is centred in the area and a little smaller, so its lines keep clear of the border
  // drawn around the page.
  const int FW = Frac(0.96, R - L), FX = (L + R - FW) / 2, FH = Frac(0.98, B - T);
  const int x0 = (L + R) / 2 - FW / 2, y0 = (T + B) / 2 - FH / 2;
  p.Outline({{x0, y0}, {x0 + FW, y0}, {x0 + FW, y0 + FH}, {x0, y0 + FH}});

  const int gammaCount = g_GammaDetectorCount, ch = p.ch();
  int bw, BX, bh, G;
  // The gamma count sets the scale on both tabs, so the boxes keep their size when the user
  // changes tabs. Up to 12 gamma detectors get wide boxes and long captions; more need narrower
  // boxes for a second column.
  if (gammaCount <= 12) {
    bw = Frac(0.15, a.width), BX = Frac(0.25, a.width), bh = Frac(0.06, a.height), G = Frac(0.02, a.height);
  } else {
    bw = Frac(0.1, a.width), BX = Frac(0.02, a.width);
    // Sixteen rows at 0.045 + 0.018 take about 1.01 of the area height, close to the 0.96 that
    // twelve rows at 0.06 + 0.02 take.
    bh = gammaCount > 24 ? Frac(0.045, a.height) : Frac(0.06, a.height);
    G = gammaCount > 24 ? Frac(0.018, a.height) : Frac(0.02, a.height);
  }
  const int tabCount = tab == kNeutronTab ? g_NeutronDetectorCount : gammaCount;
  // Moves a short list down towards the middle: 8 detectors and a check box height of 16 give 32
  // pixels. A full list of 12 starts at the top.
  const int topOffset = gammaCount <= 12 && tabCount < 12 ? ((12 - tabCount) * ch) / 2 : 0;
  // Rows in the first column. Row K + 1 opens the second column at the top again: with 30 gamma
  // detectors that is row 17.
  const int K = gammaCount > 24 ? 16 : 12;
  // Rows past the last check box would have nothing to tick and run off the area.
  const int N = std::min(tabCount, kGenericMaxRows);
  for (int k = 1; k <= N; ++k) {
    const int x = k <= K ? FX + BX : (L + R) / 2 + 3;
    const int y = k <= K ? T + topOffset + (bh + G) * (k - 1) + ch / 2 : T + (bh + G) * (k - K - 1) + ch / 2;
    const int cx = gammaCount <= 12 ? x + bw + BX / 4 : x + bw + BX;
    // In the wide form the check box ends one pixel inside the frame; in the narrow form it ends
    // near the centre line, just before the second column starts.
    const int cw = gammaCount <= 12 ? FW - BX - bw - BX / 4 - 1 : FW / 2 - bw - 2 * BX + 1;
    p.Slot(tab, k, Box(x, y, bw, bh), Box(cx, y + bh / 2 - ch / 2 + 2, cw, ch), 'R');
  }
}

// ---- Type 24: boxes along the centre line ------------------------------------------------------------

void DrawType24(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const LayoutArea& a = g_LayoutArea;
  const int L = a.left, R = a.right, T = a.top, B = a.bottom;
  const int fw = Frac(0.96, R - L), fh = Frac(1.0, B - T), cx = (L + R) / 2;
  const int fx = cx - fw / 2, fr = fw / 2 + cx, top = T + 2, mid = (top + (top + fh)) / 2;
  p.Outline({{fx, top}, {fx + fw, top}, {fx + fw, top + fh}, {fx, top + fh}});
  const int ch = p.ch();
  auto place = [&](int slot, const Rect& box, int checkY, int dx, int cw) {
    // The side comes from the slot table, whose entries count from 0 while slots count from 1. The
    // check box x mirrors about cx, so a slot given the wrong side there would have its caption
    // across the centre line from its box.
    const char side = TabSlotTable(LayoutKind::Type24, tab).entries[slot - 1].side;
    const int x = side == 'R' ? cx + dx : cx - dx - cw + 1;
    p.Slot(tab, slot, box, Box(x, checkY, cw, ch), side);
  };

  if (tab == kNeutronTab) {
    const int sh = Frac(0.12, fh), g = Frac(0.1, sh), sw = Frac(0.03, fw);
    // The check box width is what remains between its start and the right frame edge, less one
    // pixel; the left side uses the same width mirrored.
    const int dx = static_cast<int>(fw / 7.1), cw = (fr - cx) - dx - 1;
    struct Pair {
      int o, y, shift;
    };
    // Neighbouring near and far pairs overlap in height, and these two offsets keep them apart.
    // For fw 710 a near tube covers 20 to 41 from the centre line, while a far one starts at 59.
    const int far = fw / 12, near = fw / 35;
    // Pairs run from top to bottom. The shift moves the check boxes of the two near pairs towards
    // the middle, down for the upper pair and up for the lower one.
    const Pair pairs[8] = {{far, mid - 4 * sh - 3 * g + sh / 4, 0}, {far, mid - 3 * sh - 2 * g + sh / 4, 0},
                           {far, mid - 2 * sh - g + sh / 4, 0},     {near, mid - sh - g, sh / 5},
                           {near, mid + 3 * g, -(sh / 5)},          {far, mid + sh + 2 * g - sh / 4, 0},
                           {far, mid + 2 * sh + 3 * g - sh / 4, 0}, {far, mid + 3 * sh + 4 * g - sh / 4, 0}};
    for (int j = 0; j < 8; ++j) {
      const Pair& q = pairs[j];
      const int checkY = q.y + sh / 2 - ch / 2 + q.shift;
      // The odd slot of a pair stands right of the centre line and the even one left of it.
      place(2 * j + 1, Box(cx + q.o, q.y, sw, sh), checkY, dx, cw);
      place(2 * j + 2, Box(cx - sw - q.o, q.y, sw, sh), checkY, dx, cw);
    }
    return;
  }

  const int sh = Frac(0.054, fh), g = Frac(0.1, sh), sw = Frac(0.04, fw), hw = Frac(0.5, sw);
  const int dx = fw / 12, cw = (fr - cx) - fw / 12 - 1, pitch = sh + g;
  // Four starting heights, each about half a box below the one before. The paired rows take them
  // in turn, which spreads them: with sh 45 the pitch is 49, yet the pairs stand 71 or 72 apart.
  const int y3 = top + sh + hw, ys = top + sh + sh / 2 + hw, yt = top + 2 * sh + hw, yb = top + 2 * sh + sh / 2 + hw;
  const int flatTop = top + 3 * hw + sw, flatBottom = top + 2 * sh + 15 * pitch - 3 * hw;
  const int right = cx + sh / 2, left = cx - sh - sh / 2;
  // The flat boxes at both ends swap the two sizes, sh wide and sw high. Their check boxes go
  // above the top pair and below the bottom pair, clear of those of the upright boxes.
  place(1, Box(right, flatTop, sh, sw), flatTop - 2 * sw + ch / 11, dx, cw);
  place(2, Box(left, flatTop, sh, sw), flatTop - 2 * sw + ch / 11, dx, cw);
  auto upright = [&](int slot, int x, int y) {
    const int checkY = slot == 3 ? y + sh / 3 : y + sh / 2 - ch / 3 - 3;
    place(slot, Box(x, y, sw, sh), checkY, dx, cw);
  };
  const int centre = cx - sw / 2, pairRight = cx + hw / 3, pairLeft = cx - hw / 3 - sw;
  // Slots 3 to 7 and 16 to 20 stand singly on the centre line; 8 to 15 form four pairs between
  // them, with the even slot on the right.
  for (int i = 0; i < 5; ++i) upright(3 + i, centre, y3 + i * pitch);
  upright(8, pairRight, y3 + 5 * pitch);
  upright(9, pairLeft, y3 + 5 * pitch);
  upright(10, pairRight, ys + 6 * pitch);
  upright(11, pairLeft, ys + 6 * pitch);
  upright(12, pairRight, yt + 7 * pitch);
  upright(13, pairLeft, yt + 7 * pitch);
  upright(14, pairRight, yb + 8 * pitch);
  upright(15, pairLeft, yb + 8 * pitch);
  for (int i = 0; i < 5; ++i) upright(16 + i, centre, yb + (9 + i) * pitch);
  place(21, Box(right, flatBottom, sh, sw), flatBottom + sw + ch / 4, dx, cw);
  place(22, Box(left, flatBottom, sh, sw), flatBottom + sw + ch / 4, dx, cw);
}

// Centred schematic text in 8-point Arial on a transparent background.
void CentredText(platform::Canvas& canvas, int centreX, int bottomY, const char* text) {
  // The font has to be selected before the text is measured, or the extent would belong to another
  // font. Both settings are put back in case the canvas is drawn on further.
  const platform::Font previousFont = canvas.SelectFont(platform::Font{});
  const auto previousMode = canvas.SetBackgroundMode(platform::BackgroundMode::Transparent);
  const platform::Size extent = canvas.GetTextExtent(text);
  canvas.TextOut(centreX - extent.cx / 2, bottomY - extent.cy, text);
  canvas.SetBackgroundMode(previousMode);
  canvas.SelectFont(previousFont);
}

// ---- Bottom detectors: side panels at the edges, a floor column in the middle ----------------------

void DrawBottom(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const LayoutArea& a = g_LayoutArea;
  const int L = a.left, R = a.right, T = a.top, B = a.bottom, W = a.width, H = a.height, ch = p.ch();
  const bool neutron = tab == kNeutronTab;
  const int cw = (W * 86) / 375;
  const int PW = Frac(0.55, W), PH = Frac(0.54, H), inset = Frac(0.2, PH), x0 = (L + R) / 2 - PW / 2;
  const int sw = Frac(0.045, W), sh = Frac(0.35, H), pitch = sh + Frac(0.4, sh), step = sh / 3;
  // Counted from the top of the client and not from a.top, so the side boxes can rise above the
  // lower half. An area height of 232 gives 374 - 81 = 293 for y0 and, with pitch 113, 152 for y1.
  const int y0 = (H * 100) / 62 - sh, y1 = y0 - pitch - pitch / 4;
  const int xa = Frac(0.05, W), xb = Frac(0.12, W), xc = Frac(0.19, W), xl = Frac(0.27, W);
  const int xaR = Frac(0.93, W), xbR = Frac(0.86, W), xcR = Frac(0.79, W), xr = static_cast<int>(0.57 * W - ch);

  const int bw = neutron ? Frac(0.5, PW) : Frac(0.4, PW);
  const int bh = neutron ? Frac(0.05, H) : Frac(0.08, H);
  const int g = neutron ? Frac(0.08, H) : Frac(0.03, H);
  // Heights of the four floor boxes above the base line. Gamma boxes repeat every 2.5 box heights,
  // the thinner neutron tubes every 4, which leaves space above each for its check box.
  const int rises[4] = {bh, neutron ? 5 * bh : Frac(3.5, bh), neutron ? 9 * bh : 6 * bh, neutron ? 13 * bh : Frac(8.5, bh)};
  const int ty = neutron ? (T + B) / 2 - 7 * bh : (T + B) / 2 - Frac(4.5, bh);
  const int by = neutron ? ty + PH + 5 * bh : ty + PH + Frac(3.5, bh);

  const int base = (T + B) / 2 - bh;
  for (int i = 0; i < 4; ++i) {
    const int x = (L + R) / 2 - bw / 2, y = base + PH - g - rises[i];
    p.Slot(tab, 13 + i, Box(x, y, bw, bh), Box(x, y - ch, cw, ch), 'R');
  }
  p.Outline({{x0 + inset, ty}, {x0 + PW - inset, ty}, {x0 + PW, by}, {x0, by}});

  // A side box, or on the neutron tab a narrower, taller tube that keeps the column's outer edge.
  const int n = Frac(0.45, sw), e = Frac(0.2, sh);
  auto side = [&](int slot, int x, int y, bool leftPanel) {
    const Rect box = neutron ? Box(leftPanel ? x : x + n, y - e, sw - n, sh + e) : Box(x, y, sw, sh);
    // Three boxes share one column of check boxes. Each box stands a third of its height above the
    // one before, and its check box rises with it, so the captions form a staircase.
    const int checkY = neutron ? box.top + sh - ch - 2 * step : box.top + sh - ch - 3 * step;
    p.Slot(tab, slot, box, Box(leftPanel ? xl : xr, checkY, cw, ch), leftPanel ? 'R' : 'L');
  };
  const int cols[3] = {xa, xb, xc}, colsR[3] = {xaR, xbR, xcR};
  // Slots 1 to 3 and 7 to 9 are the left side, lower then upper; 4 to 6 and 10 to 12 repeat this
  // on the right. Each group starts at the outer edge.
  for (int i = 0; i < 3; ++i) side(1 + i, cols[i], y0 - i * step, true);
  for (int i = 0; i < 3; ++i) side(7 + i, cols[i], y1 - i * step, true);

  auto panel = [&](int edgeX, int innerX, int lip) {
    const Point p1{edgeX, y0 + sh + 25};
    const Point p2{innerX, p1.y - 3 * step};
    const Point p4{edgeX, y0 - 2 * pitch + static_cast<int>(sh / 1.3)};
    // Placed so that the inner edge is as long as the outer one; top and bottom then run parallel,
    // rising inwards.
    const Point p3{p2.x, p2.y - (p1.y - p4.y)};
    p.Outline({p1, p2, p3, p4});
    platform::Canvas& c = p.canvas();
    c.MoveTo(edgeX, (p1.y + p4.y) / 2);
    c.LineTo(p2.x, (p2.y + p3.y) / 2);
    c.MoveTo(p3.x, p3.y);
    // The sign of lip leans the roof line towards the outer edge: negative for the left panel,
    // positive for the right.
    c.LineTo(p3.x + lip, p3.y - 5);
    c.LineTo(edgeX, p4.y - 17);
  };
  panel(L + 5, xc + sw + 5, -15);
  for (int i = 0; i < 3; ++i) side(4 + i, colsR[i], y0 - i * step, false);
  for (int i = 0; i < 3; ++i) side(10 + i, colsR[i], y1 - i * step, false);
  CentredText(p.canvas(), (L + R) / 2, ty, "Bottom Detectors");
  panel(R - 5, xcR - 6, 15);
}

// A label on the schematic in 8-point Arial, its top-left corner at x, y.
void Label(platform::Canvas& canvas, int x, int y, const char* text) {
  const platform::Font previousFont = canvas.SelectFont(platform::Font{});
  const auto previousMode = canvas.SetBackgroundMode(platform::BackgroundMode::Transparent);
  canvas.TextOut(x, y, text);
  canvas.SetBackgroundMode(previousMode);
  canvas.SelectFont(previousFont);
}
int TextWidth(platform::Canvas& canvas, const char* text) {
  const platform::Font previousFont = canvas.SelectFont(platform::Font{});
  // Measured in the font that Label selects, so that a caller can align a label by its right edge
  // or centre.
  const int width = canvas.GetTextExtent(text).cx;
  canvas.SelectFont(previousFont);
  return width;
}

// The frame of a medium-class stack: outer and inner edges upright, top and bottom rising inwards,
// a middle line, a centre upright and a roof; s leans the roof outwards (-12 left, +12 right).
void StackFrame(Painter& p, Point p1, Point p2, Point p4, int s) {
  // Gives the inner edge the length of the outer one. The middle line and the centre upright rely
  // on this to meet at the middle of the sloping sides.
  const Point p3{p2.x, p2.y - (p1.y - p4.y)};
  const Point m{(p1.x + p2.x) / 2, (p4.y + p3.y) / 2};
  p.Outline({p1, p2, p3, p4});
  platform::Canvas& c = p.canvas();
  c.MoveTo(p1.x, (p1.y + p4.y) / 2);
  c.LineTo(p2.x, (p2.y + p3.y) / 2);
  c.MoveTo((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
  c.LineTo(m.x, m.y);
  c.MoveTo(p3.x, p3.y);
  c.LineTo(p3.x + s, p3.y - 8);
  c.LineTo(p4.x, p4.y - 11);
  c.MoveTo(m.x, m.y);
  c.LineTo(m.x + s, m.y - 8);
}

// ---- Type 7 medium: two stacks, "Front" and "Back" ----------------------------------------------------

void DrawType7Medium(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const LayoutArea& a = g_LayoutArea;
  const int LW = a.width, LH = a.height, ch = p.ch();
  platform::Canvas& canvas = p.canvas();
  const int frontWidth = TextWidth(canvas, "Front"), backWidth = TextWidth(canvas, "Back");
  const int xr = static_cast<int>(LW * 0.57 - ch);

  if (tab == kGammaTab) {
    const int cw = (LW * 86) / 375, bw = Frac(0.045, LW), bh = Frac(0.2, LH), dy = Frac(0.4, bh);
    // The three boxes of a group climb by step, and the upper group keeps an extra half step of
    // distance. With an area height of 232, bh is 46 and step 64, so y0 is 458 and y1 is 234.
    const int step = bh + dy, off = bh / 3, y0 = (LH * 100) / 46 - bh, y1 = (y0 - 3 * step) - step / 2;
    const int lf = Frac(0.05, LW), lb = Frac(0.18, LW), xl = Frac(0.27, LW);
    const int rf = Frac(0.93, LW), rb = Frac(0.79, LW);
    int lastTop = 0;
    auto group = [&](int firstSlot, int x, int base, bool back, bool left) {
      for (int i = 0; i < 3; ++i) {
        const int top = base - i * step;
        // A back box is drawn off higher than its front partner, so both formulas share that shift
        // and differ by one ch: the back check box lands directly above the front one in the same
        // column.
        const int checkY = back ? top + bh - 2 * ch : top + bh - ch - off;
        p.Slot(kGammaTab, firstSlot + i, Box(x, top, bw, bh), Box(left ? xl : xr, checkY, cw, ch), left ? 'R' : 'L');
        // The captions are placed from the topmost box drawn last, so each Label call has to
        // follow the upper group it names.
        lastTop = top;
      }
    };
    group(1, lf, y0, false, true);
    group(13, lb, y0 - off, true, true);
    group(7, lf, y1, false, true);
    Label(canvas, lf, lastTop - ch + 2, "Front");
    group(19, lb, y1 - off, true, true);
    Label(canvas, lb - backWidth / 4, lastTop - ch + 2, "Back");
    // The inner bottom corner lies 2 * off higher than the outer one, which gives the frame its
    // slope and follows the raised back boxes.
    StackFrame(p, {a.left + 5, y0 + bh + 25}, {lb + bw + 10, y0 + bh + 25 - 2 * off},
               {a.left + 5, (y0 - 6 * step) + static_cast<int>(bh / 3.3)}, -12);
    group(4, rf, y0, false, false);
    group(16, rb, y0 - off, true, false);
    group(10, rf, y1, false, false);
    Label(canvas, rf + bw - frontWidth, lastTop - ch + 2, "Front");
    group(22, rb, y1 - off, true, false);
    Label(canvas, rb + bw - static_cast<int>(backWidth / 1.5), lastTop - ch + 2, "Back");
    StackFrame(p, {a.right - 5, y0 + bh + 25}, {rb - 10, y0 + bh + 25 - 2 * off},
               {a.right - 5, (y0 - 6 * step) + static_cast<int>(bh / 3.3)}, 12);
    return;
  }

  const int cw = (LW * 96) / 375, bw = Frac(0.025, LW), bh = Frac(0.74, LH), dx = Frac(0.5, bw), dy = Frac(0.3, bh);
  const int step = bh + dy, off = bh / 10, y0 = (LH * 100) / 45 - bh;
  const int lf = Frac(0.04, LW), lb = Frac(0.16, LW), xl = Frac(0.25, LW);
  const int rf = Frac(0.96, LW), rb = Frac(0.84, LW);
  // A pair of tubes; a front pair's check boxes sit 2 and 3 heights up, a back pair's 4 and 5.
  auto pair = [&](int firstSlot, int x, int top, bool back, bool left, const char* labelBetween, int labelX) {
    // The second tube lies towards the middle on both sides, so the first slot of a pair is the
    // outer one.
    const int second = left ? x + bw + dx : x - bw - dx;
    const int k = back ? 4 : 2;
    const char side = left ? 'R' : 'L';
    const int cx = left ? xl : xr;
    // Counting the check boxes up from the foot of the tube gives the four tubes of a level
    // separate lines in the shared column; the raised back tubes add their offset on top.
    p.Slot(kNeutronTab, firstSlot, Box(x, top, bw, bh), Box(cx, top + bh - k * ch, cw, ch), side);
    if (labelBetween != nullptr) Label(canvas, labelX, top - ch + 2, labelBetween);
    p.Slot(kNeutronTab, firstSlot + 1, Box(second, top, bw, bh), Box(cx, top + bh - (k + 1) * ch, cw, ch), side);
  };
  pair(1, lf, y0, false, true, nullptr, 0);
  pair(5, lf, y0 - step, false, true, "Front", lf);
  pair(9, lb, y0 - off, true, true, nullptr, 0);
  pair(13, lb, y0 - step - off, true, true, "Back", lb - backWidth / 4);
  StackFrame(p, {a.left + 3, y0 + bh + 20}, {3 * bw + lb, y0 + bh + 20 - 2 * off}, {a.left + 3, (y0 - step) - ch}, -12);
  pair(3, rf, y0, false, false, nullptr, 0);
  pair(7, rf, y0 - step, false, false, nullptr, 0);
  // Aligned by its right edge with the outer tube, which pair cannot derive from x alone; this
  // label is therefore drawn outside it.
  Label(canvas, rf + bw - frontWidth, y0 - step - ch + 2, "Front");
  pair(11, rb, y0 - off, true, false, nullptr, 0);
  pair(15, rb, y0 - step - off, true, false, nullptr, 0);
  StackFrame(p, {a.right - 3, y0 + bh + 20}, {rb - 2 * bw, y0 + bh + 20 - 2 * off}, {a.right - 3, (y0 - step) - ch}, 12);
  Label(canvas, rb - bw - dx, y0 - step - off - ch + 2, "Back");
}

// ---- Type 7 large: a drive-through portal, pillars left and right and a floor ----------------------

void DrawType7Large(Painter& p, int tab) {
  p.Legend(SigmasInForce(tab));
  const LayoutArea& a = g_LayoutArea;
  const int L = a.left, R = a.right, W = a.width, H = a.height, ch = p.ch();
  const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
  platform::Canvas& canvas = p.canvas();
  const int frontWidth = TextWidth(canvas, "Front"), backWidth = TextWidth(canvas, "Back");
  // The width centres the floor caption and the height lifts it above the floor. Both tabs use it,
  // so it is measured before they part.
  const platform::Size bottomText = [&] {
    const platform::Font previousFont = canvas.SelectFont(platform::Font{});
    const platform::Size extent = canvas.GetTextExtent("Bottom Detectors");
    canvas.SelectFont(previousFont);
    return extent;
  }();
  const int xCR = static_cast<int>(0.57 * W - ch);

  if (tab == kGammaTab) {
    const int PW = Frac(0.85, W), PH = Frac(0.54, H), YO = Frac(0.2, PH), bw = Frac(0.17, PW), bh = Frac(0.06, H);
    const int MX = Frac(0.11, PW), MY = Frac(0.03, H), cw = (W * 86) / 375, y0 = cy - bh;
    // Columns run from right to left and rows from bottom to top, so slot 25 is the lower right
    // box of the floor and slot 33 the upper left one.
    const int columns[3] = {cx + MX + bw / 2, cx - bw / 2, cx - bw / 2 - MX - bw};
    const int rows[3] = {y0 + PH - MY - bh, y0 + PH - MY - 4 * bh, y0 + PH - MY - 7 * bh};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        const int x = columns[col], y = rows[row];
        // The check box sits directly above its box. Rows are three box heights apart, which
        // leaves two of them for the captions.
        p.Slot(kGammaTab, 25 + 3 * row + col, Box(x, y, bw, bh), Box(x, y - ch, cw, ch), 'R');
      }
    const int x0 = cx - PW / 2 + 4;
    p.Outline({{x0 + YO, y0}, {x0 + PW - YO, y0}, {x0 + PW, y0 + PH}, {x0, y0 + PH}});

    const int QW = Frac(0.045, W), QH = Frac(0.16, H), QG = Frac(0.4, QH), QS = QH + QG, q = QH / 3;
    const int yB = (H * 100) / 58 - QH, U = 3 * QS + QS / 2;
    const int xFL = Frac(0.05, W), xBL = Frac(0.18, W), xFR = Frac(0.93, W), xBR = Frac(0.79, W), xCL = Frac(0.27, W);
    int lastTop = 0;
    auto group = [&](int firstSlot, int x, bool upper, bool back, bool left) {
      for (int j = 0; j < 3; ++j) {
        // A box height is built from three parts: the upper group goes up by U, each next box by
        // QS, and the back boxes by q. With H 232 these are 178, 51 and 12, and yB is 363.
        const int y = yB - (upper ? U : 0) - j * QS - (back ? q : 0);
        // Front and back share one check box column. After the back shift of q, the back check box
        // lies exactly one ch above the front one.
        const int checkY = back ? y + QH - 2 * ch : y + QH - ch - q;
        p.Slot(kGammaTab, firstSlot + j, Box(x, y, QW, QH), Box(left ? xCL : xCR, checkY, cw, ch), left ? 'R' : 'L');
        lastTop = y;
      }
    };
    // The frame ends 25 pixels below the lowest box and is set from the same yB and QS as the
    // boxes, so it follows them when the window is resized.
    const int yb = yB + QH + 25, yt = yB - 6 * QS + static_cast<int>(QH / 3.3), d = 2 * q;
    group(1, xFL, false, false, true);
    group(13, xBL, false, true, true);
    group(7, xFL, true, false, true);
    Label(canvas, xFL, lastTop - ch + 2, "Front");
    group(19, xBL, true, true, true);
    Label(canvas, xBL - backWidth / 4, lastTop - ch + 2, "Back");
    StackFrame(p, {L + 5, yb}, {xBL + QW + 10, yb - d}, {L + 5, yt}, -12);
    group(4, xFR, false, false, false);
    group(16, xBR, false, true, false);
    group(10, xFR, true, false, false);
    Label(canvas, xFR + QW - frontWidth, lastTop - ch + 2, "Front");
    group(22, xBR, true, true, false);
    Label(canvas, xBR + QW - static_cast<int>(backWidth / 1.5), lastTop - ch + 2, "Back");
    Label(canvas, cx - bottomText.cx / 2, cy - bh - bottomText.cy, "Bottom Detectors");
    StackFrame(p, {R - 5, yb}, {xBR - 10, yb - d}, {R - 5, yt}, 12);
    return;
  }

  const int PW = Frac(0.8, W), PH = Frac(0.6, H), YO = Frac(0.2, PH), bw = Frac(0.6, PW), bh = Frac(0.04, H);
  const int MY = Frac(0.02, H), cw = (W * 96) / 375, y0 = cy - 2 * bh - 2 * MY, t = (PH * 33) / 100;
  for (int pairIndex = 0; pairIndex < 3; ++pairIndex) {
    const int x = cx - bw / 2;
    const int first = y0 - pairIndex * t + PH - bh - MY;
    // The second tube lies above the first, and both check boxes go on one line above it, so that
    // the lower caption does not run into the upper tube.
    const int second = y0 - pairIndex * t + PH - 2 * bh - 2 * MY;
    p.Slot(kNeutronTab, 17 + 2 * pairIndex, Box(x, first, bw, bh), Box(x, second - ch, cw, ch), 'R');
    // Starts at 60 percent of the tube so the two captions stand side by side: for W 381 that is
    // 109 pixels along, while a caption is 97 wide.
    p.Slot(kNeutronTab, 18 + 2 * pairIndex, Box(x, second, bw, bh), Box(x + (bw * 60) / 100, second - ch, cw, ch), 'R');
  }
  const int x0 = cx - PW / 2, y1 = cy - PH / 5;
  p.Outline({{x0 + YO, y1}, {x0 + PW - YO, y1}, {x0 + PW, y1 + PH}, {x0, y1 + PH}});

  const int QW = Frac(0.025, W), QH = Frac(0.55, H), QMX = Frac(0.5, QW), QG = Frac(0.3, QH), QS = QH + QG, r = QH / 10;
  const int yB = (H * 100) / 60 - QH;
  const int xFL = Frac(0.04, W), xBL = Frac(0.16, W), xFR = Frac(0.96, W), xBR = Frac(0.84, W), xCL = Frac(0.25, W);
  // Slot of a pair: the outer tube at the column, the inner one towards the middle.
  auto tube = [&](int slot, int column, bool inner, bool upper, bool back, bool left) {
    const int x = !inner ? column : left ? column + QMX + QW : column - QW - QMX;
    const int y = yB - (upper ? QS : 0) - (back ? r : 0);
    // Lines counted up from the foot of the tube: 2 and 3 for the front pair, 4 and 5 for the back
    // pair, so no two tubes of a level share one.
    const int k = (back ? 4 : 2) + (inner ? 1 : 0);
    p.Slot(kNeutronTab, slot, Box(x, y, QW, QH), Box(left ? xCL : xCR, y + QH - k * ch, cw, ch), left ? 'R' : 'L');
  };
  const int yb = yB + QH + 20, yt = yB - QS - ch, d = 2 * r;
  tube(1, xFL, false, false, false, true);
  tube(2, xFL, true, false, false, true);
  tube(5, xFL, false, true, false, true);
  // The labels and the frame repeat the height formula of tube, including the lift r for the back,
  // so a change to y there has to be made here too.
  Label(canvas, xFL, yB - QS - ch + 2, "Front");
  tube(6, xFL, true, true, false, true);
  tube(9, xBL, false, false, true, true);
  tube(10, xBL, true, false, true, true);
  tube(13, xBL, false, true, true, true);
  Label(canvas, xBL - backWidth / 4, yB - QS - r - ch + 2, "Back");
  tube(14, xBL, true, true, true, true);
  StackFrame(p, {L + 3, yb}, {3 * QW + xBL, yb - d}, {L + 3, yt}, -12);
  tube(3, xFR, false, false, false, false);
  tube(4, xFR, true, false, false, false);
  tube(7, xFR, false, true, false, false);
  tube(8, xFR, true, true, false, false);
  Label(canvas, xFR - frontWidth + QW, yB - QS - ch + 2, "Front");
  tube(11, xBR, false, false, true, false);
  tube(12, xBR, true, false, true, false);
  tube(15, xBR, false, true, true, false);
  tube(16, xBR, true, true, true, false);
  StackFrame(p, {R - 3, yb}, {xBR - 2 * QW, yb - d}, {R - 3, yt}, 12);
  Label(canvas, xBR - QW - QMX, yB - QS - r - ch + 2, "Back");
  Label(canvas, cx - bottomText.cx / 2, cy - 3 * bh - bottomText.cy, "Bottom Detectors");
}

// Kinds whose side stacks rise above the floor part. For these the area is divided in two, and
// erasing and framing start at upperTop instead of top.
bool IsSplit(LayoutKind kind) {
  return kind == LayoutKind::Type7Medium || kind == LayoutKind::Type7Large || kind == LayoutKind::Bottom;
}

void EraseAndFrame(platform::Canvas& canvas, LayoutKind kind, int mode, platform::Colour face) {
  const LayoutArea& a = g_LayoutArea;
  // Mode 0 erases and frames, mode 1 only frames, and modes from 2 up leave the surface as it is.
  // The fill stays inside the side lines, and its height depends on the kind.
  if (mode == 0) {
    const int w = a.right - a.left - 1;
    int y = a.top + 1, h = a.bottom - a.top - 1;
    if (kind == LayoutKind::Type7Medium) y = a.upperTop + 1, h = a.bottom - a.upperTop - 10;
    if (kind == LayoutKind::Type7Large) y = a.upperTop + 1, h = a.bottom - a.upperTop - 1;
    if (kind == LayoutKind::Bottom) y = a.upperTop + 1, h = a.bottom - a.upperTop - 3;
    canvas.FillRect(Box(a.left + 1, y, w, h), face);
  }
  if (mode >= 2 || kind == LayoutKind::Type3) return;
  const int t = IsSplit(kind) ? a.upperTop : a.top;
  const int L = a.left, R = a.right, F = a.frameBottom;
  canvas.SelectPen({platform::PenStyle::Solid, 1, kBlack});
  // The border is open at the top: a black line outside a grey one on the right and bottom, and a
  // white line on the left.
  canvas.MoveTo(R + 1, t);
  canvas.LineTo(R + 1, F + 1);
  canvas.LineTo(L, F + 1);
  canvas.SelectPen({platform::PenStyle::Solid, 1, kGrey});
  canvas.MoveTo(R, t + 1);
  canvas.LineTo(R, F);
  canvas.LineTo(L, F);
  canvas.SelectPen({platform::PenStyle::Solid, 1, kWhite});
  canvas.MoveTo(L, t);
  canvas.LineTo(L, F);
}

}  // namespace

void SetLayoutArea(LayoutKind kind, int clientWidth, int clientHeight, int tabHeight, int buttonHeight) {
  LayoutArea& a = g_LayoutArea;
  // Cleared first, so that the upper part reads as 0 for a kind that is not split and nothing
  // remains from an earlier kind.
  a = LayoutArea{};
  const int W = clientWidth, H = clientHeight;
  if (kind == LayoutKind::Type3) {
    a.left = 0, a.right = W, a.top = 0;
    a.bottom = H - Frac(1.6, buttonHeight);
    a.frameBottom = H;
    // Here width and height are those of the whole client, although bottom stops above the
    // buttons; the legend proportions are therefore taken from the full window.
    a.width = W, a.height = H;
    return;
  }
  // The tab control's client rectangle, in its own coordinates, is (0, 0, W - 8, tabHeight).
  a.left = 4;
  a.right = (W - 8) + 2;
  a.top = tabHeight + 4;
  // For a client height of 605 this gives 540 for type 24 and 528 for the other kinds.
  a.bottom = kind == LayoutKind::Type24 ? static_cast<int>(0.92 * H - 16) : static_cast<int>(0.9 * H - 16);
  if (IsSplit(kind)) {
    const int unsplitTop = a.top;
    a.bottom = static_cast<int>(0.94 * H - 16);
    // The lower part starts a twentieth of the client height below the middle, and the upper one
    // ends as far above it. With H 610 and tabHeight 30 the upper part is 34 to 265 and the lower
    // one 325 to 557.
    a.top = (a.bottom + unsplitTop) / 2 + H / 20;
    a.upperTop = unsplitTop;
    a.upperBottom = a.top - 2 * (H / 20);
  }
  a.frameBottom = H - 6;
  a.width = a.right - a.left;
  a.height = a.bottom - a.top;
}

LayoutDrawResult DrawLayout(platform::Canvas& canvas, LayoutKind kind, int mode, const LayoutControlSizes& sizes,
                            platform::Colour face) {
  LayoutDrawResult result;
  // Tells the caller to hide the check boxes before placing the returned ones, so boxes of another
  // tab do not remain after a full repaint.
  result.hideAllCheckBoxesFirst = mode == 0;
  // Selecting a pen is also how the current one is obtained; it is put back at the end, after the
  // drawing routines have changed pens many times.
  const platform::Pen previous = canvas.SelectPen({platform::PenStyle::Solid, 1, kBlack});
  // Has to come before the detector boxes, because in mode 0 it fills the area they are drawn in.
  EraseAndFrame(canvas, kind, mode, face);
  Painter p(canvas, sizes, face, result);
  p.kind_ = kind;
  // Type 3 has no tabs and draws both detector sorts itself. For the other kinds an index that is
  // not the neutron tab counts as gamma.
  const int tab = kind == LayoutKind::Type3 ? kGammaTab : (g_LayoutTabIndex == kNeutronTab ? kNeutronTab : kGammaTab);
  switch (kind) {
    case LayoutKind::Type3: DrawType3(p); break;
    case LayoutKind::Type18: DrawType18(p, tab); break;
    case LayoutKind::Type9: DrawType9(p, tab); break;
    case LayoutKind::Generic: DrawGeneric(p, tab); break;
    case LayoutKind::Type24: DrawType24(p, tab); break;
    case LayoutKind::Type7Small: DrawType7Small(p, tab); break;
    case LayoutKind::Bottom: DrawBottom(p, tab); break;
    case LayoutKind::Type7Medium: DrawType7Medium(p, tab); break;
    case LayoutKind::Type7Large: DrawType7Large(p, tab); break;
  }
  canvas.SelectPen(previous);
  return result;
}

std::vector<int> RubberBandHits(int x0, int y0, int x1, int y1, int halfHeight) {
  std::vector<int> hits;
  // The band can be pulled in any direction, so the corners are put in order first.
  const int left = std::min(x0, x1), right = std::max(x0, x1);
  const int top = std::min(y0, y1), bottom = std::max(y0, y1);
  // A band without width or height, such as a plain click, selects nothing.
  if (right == left || bottom == top) return hits;
  for (int i = 0; i < g_LayoutHitCount; ++i) {
    const LayoutHit& h = g_LayoutHits[i];
    if (h.enabled == 0) continue;
    // Tests one point, halfHeight inside the check box from its stored edge and top. A check box
    // at left 100 and top 50 on side R, with halfHeight 8, is hit when the band holds the point
    // 108, 58.
    const int tx = h.side == 'R' ? h.x + halfHeight : h.x - halfHeight;
    const int ty = h.y + halfHeight;
    // Points on the edge of the band count as inside. The controls come back in the order they
    // were drawn.
    if (left <= tx && tx <= right && top <= ty && ty <= bottom) hits.push_back(h.control);
  }
  return hits;
}

}  // namespace detectors
