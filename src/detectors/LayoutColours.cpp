/*
 * Turns a sigma into a fill colour through two threshold tables, and lays out the strip of
 * fourteen sample boxes that shows those colours under a schematic. ComputeSigmaLegend takes the
 * proportions of the kind from VariantOf and returns rectangles, colours and label positions
 * without drawing; DrawLegendBoxes paints that result afterwards. The sample values of the strip
 * depend on the bounds in the tables, so the two have to change together.
 */
#include "detectors/LayoutColours.h"

#include "stores/ChartStores.h"

namespace detectors {
namespace {

using platform::RGB;

// One threshold: its colour holds from `bound` outwards until a further step replaces it, so both
// tables have to run away from zero.
struct Step {
  int bound;
  platform::Colour colour;
};
// Tested in order, the last match wins.
constexpr Step kAbove[] = {{3, RGB(255, 255, 0)},  {6, RGB(255, 200, 0)}, {10, RGB(255, 150, 0)},
                           {20, RGB(255, 75, 0)},  {30, RGB(200, 0, 0)},  {50, RGB(150, 0, 0)}};
constexpr Step kBelow[] = {{-4, RGB(150, 255, 255)}, {-7, RGB(0, 255, 255)}, {-11, RGB(0, 200, 255)},
                           {-21, RGB(0, 150, 255)},  {-31, RGB(0, 75, 255)}, {-51, RGB(0, 0, 255)}};

// Per schematic: caption, box height, strip top, caption top, range-label top.  H the area's
// height, B its bottom, F the frame bottom, bh the box height, lh the caption's height.
struct Variant {
  const char* caption;
  int (*boxHeight)(int H);
  int (*stripTop)(int B, int H, int bh);
  int (*captionTop)(int B, int F, int lh);
  int (*rangeTop)(int B, int H, int lh);
};

// The cast cuts towards zero: 0.05 of 375 gives 18.
int Fraction(double f, int v) { return static_cast<int>(f * v); }
int BelowFrame(int, int F, int lh) { return F - 2 * lh; }
int Height035(int H) { return Fraction(0.035, H); }
int UnderArea(int B, int, int bh) { return B + (2 * bh) / 3; }
int UnderAreaLabels(int B, int, int lh) { return B + lh / 5; }

constexpr const char* kSigmas = "[Sigmas]";
constexpr const char* kAboveBkgd = "[Sigma above Bkgd]";

Variant VariantOf(LayoutKind kind) {
  switch (kind) {
    case LayoutKind::Type3:
      return {kSigmas, Height035, [](int B, int H, int) { return B - Fraction(0.05, H); },
              [](int B, int, int) { return B; }, [](int B, int H, int) { return B - Fraction(0.06, H); }};
    case LayoutKind::Type9: return {kAboveBkgd, Height035, UnderArea, BelowFrame, UnderAreaLabels};
    case LayoutKind::Bottom:
      return {kAboveBkgd, [](int H) { return Fraction(0.075, H); }, [](int B, int, int bh) { return B - bh / 4; },
              BelowFrame, [](int B, int, int lh) { return B - lh / 3; }};
    case LayoutKind::Type7Medium:
      return {kAboveBkgd, [](int H) { return Fraction(0.07, H); }, [](int B, int, int bh) { return B - bh / 2; },
              BelowFrame, [](int B, int, int lh) { return B - (2 * lh) / 3; }};
    case LayoutKind::Type7Large:
      return {kAboveBkgd, [](int H) { return Fraction(0.05, H); }, [](int B, int, int bh) { return B + bh / 4; },
              BelowFrame, [](int B, int, int) { return B; }};
    case LayoutKind::Type24:
      return {kSigmas, [](int H) { return Fraction(0.024, H); }, [](int B, int H, int) { return B + H / 35; },
              BelowFrame, [](int B, int, int lh) { return B + lh; }};
    case LayoutKind::Type18:
    case LayoutKind::Generic:
    case LayoutKind::Type7Small: break;
  }
  // Type 18, generic and type 7 small end here, as does a value outside the enumeration.
  return {kSigmas, Height035, UnderArea, BelowFrame, UnderAreaLabels};
}

// Each value falls in a step of its own: 4 passes the bound 3 but not 6, and the negated values
// equal the bounds below zero. After a change to a bound, a colour could be missing from the strip
// unless its value follows.
constexpr int kLegendValues[7] = {0, 4, 7, 11, 21, 31, 51};

}  // namespace

platform::Colour PickDetectorColor(int sigma, platform::Colour face) {
  // Tested first, because the marker is an ordinary int that the tables would otherwise rank as a
  // sigma.
  if (sigma == kNoSigma) return face;
  platform::Colour colour = RGB(255, 255, 255);
  // A sigma of 12 meets the bounds 3, 6 and 10 and keeps the third colour; one from -3 to 2 meets
  // no bound in either table and stays white.
  for (const Step& s : kAbove)
    if (sigma >= s.bound) colour = s.colour;
  for (const Step& s : kBelow)
    if (sigma <= s.bound) colour = s.colour;
  return colour;
}

SigmaLegend ComputeSigmaLegend(LayoutKind kind, const LayoutArea& area, bool sigmasInForce,
                               platform::Size captionSize, int minusWidth, platform::Colour face) {
  const Variant v = VariantOf(kind);
  const int bw = Fraction(0.05, area.width);
  const int bh = v.boxHeight(area.height);
  const int y = v.stripTop(area.bottom, area.height, bh);
  // Half the right edge plus the left edge, which is the centre only when the area starts at 0.
  const int x0 = area.right / 2 + area.left;

  SigmaLegend legend;
  for (int p = 0; p < 7; ++p) {
    // Both halves grow from the middle: p = 0 gives boxes 7 and 6, p = 6 gives 13 and 0. The extra
    // pixel on the right edges makes neighbours overlap by one.
    LegendBox& right = legend.boxes[7 + p];
    LegendBox& left = legend.boxes[6 - p];
    right.rect = {x0 + p * bw, y, x0 + p * bw + bw + 1, y + bh};
    left.rect = {x0 - p * bw - bw, y, x0 - p * bw + 1, y + bh};
    right.colour = sigmasInForce ? PickDetectorColor(kLegendValues[p], face) : face;
    left.colour = sigmasInForce ? PickDetectorColor(-kLegendValues[p], face) : face;
  }
  legend.labelsShown = sigmasInForce;
  if (!sigmasInForce) return legend;

  legend.caption = v.caption;
  const int lh = captionSize.cy;
  legend.captionAt = {(area.left + area.right) / 2 - captionSize.cx / 2, v.captionTop(area.bottom, area.frameBottom, lh)};
  const int rangeTop = v.rangeTop(area.bottom, area.height, lh);
  legend.plusAt = {bw / 2 + (x0 + 6 * bw + bw + 1), rangeTop};
  // This comes to x0 - 7 * bw - 4 - minusWidth, so the label ends four pixels left of the strip.
  legend.minusAt = {(x0 - 7 * bw + bw + 1) - bw - minusWidth - 5, rangeTop};
  return legend;
}

void DrawLegendBoxes(platform::Canvas& canvas, const SigmaLegend& legend) {
  // Right half first, each positive box before its negative twin, as the strip grows outwards.
  for (int p = 0; p < 7; ++p) {
    canvas.FillRect(legend.boxes[7 + p].rect, legend.boxes[7 + p].colour);
    canvas.FillRect(legend.boxes[6 - p].rect, legend.boxes[6 - p].colour);
  }
}

}  // namespace detectors
