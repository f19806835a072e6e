/*
 * Draws curves and marks onto the canvas of a RenderProfile: the identification continuum, the two
 * traces with their peak labels, and the sum or escape marks. The marks take two calls.
 * DrawSumEscapeLines works out the columns and returns them, and DrawSumEscapeTexts needs that
 * result later in the same draw to put the texts beside them. Both traces share DrawTrace and
 * PlaceLabels, with a LabelKind carrying what differs between the spectra. Input comes from the
 * global stores, and PlaceLabels writes its hidden flags and boxes back there, so a later draw can
 * repeat the same choice of labels.
 */
#include "plot/PlotTraceLayers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ColourScheme.h"
#include "app/MainState.h"
#include "app/Settings.h"
#include "calibration/EnergyConversion.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotStore.h"

namespace plotdetail {

using platform::BackgroundMode;
using platform::Canvas;
using platform::Point;
using platform::Rect;

namespace {


// One kind of peak label: the primary spectrum's or the second spectrum's.
struct LabelKind {
  int count;
  const LabelLayout* layouts;
  double (*position)(int i);  // channel of label i
  double (*toEnergy)(double channel);
  // Called with the label's anchor, not with its index i.
  int (PlotMapping::*row)(int i) const;
  // Kept from one draw to the next; PlaceLabels reads it back while g_ReuseLabelLayout is 1.
  int* hidden;
  Rect* boxes;
  // Stands in for the box of a hidden label, which therefore stops blocking the labels after it.
  Rect hiddenBox;
};

double PrimaryLabelChannel(int i) { return g_PeakLabels[i].position; }
double SecondLabelChannel(int i) { return g_SecondPeakLabels[i].position; }

// Both ranges include their ends, so 10..20 and 20..30 overlap. The third test catches a range
// that encloses the box, where neither end lies inside it.
bool Overlaps(int lo, int hi, int boxLo, int boxHi) {
  return (lo >= boxLo && lo <= boxHi) || (hi >= boxLo && hi <= boxHi) || (lo <= boxLo && hi >= boxHi);
}

// Labels above their peaks.  On a crowded plot (more channels in the window than about 60, 70 on
// long spectra) a label whose box meets the box of an earlier label is hidden; while the view is
// stepped interactively the hidden flags of the last full layout are kept.
void PlaceLabels(const RenderProfile& p, const LabelKind& kind, double fullEnergy) {
  Canvas& c = *p.picture;
  const int channels = g_PrimaryChannelCount;
  const double span = g_PlotXMax - g_PlotXMin;
  // Estimates the channels in the window. With 8192 channels up to 3000 keV, a 30 keV window holds
  // about 82 and is crowded, while a 20 keV window holds about 55 and is not. A full energy of 0
  // would divide by zero, so it counts as crowded.
  const double s = fullEnergy != 0.0 ? span / fullEnergy * channels : 1e300;
  const bool crowded = channels > 4000 ? s > 70 : s > 60;
  const int h = g_PeakLabelTextHeight;
  for (int i = 0; i < kind.count; ++i) {
    const LabelLayout& label = kind.layouts[i];
    const int w1 = label.width1;
    if (w1 <= 0) continue;
    const int w2 = label.width2;
    const int cx = p.map.Column(kind.toEnergy(kind.position(i)));
    // Integer halves: a width of 31 centred on column 100 runs from 85 to 116.
    const int left = cx - w1 / 2;
    const int right = left + w1;
    const int yPeak = (p.map.*kind.row)(label.anchor);
    // With h = 12 and the peak at row 200, a single line starts at 186. Two lines start at 175 and
    // 186, so the lower one sits where a single line would.
    const int top = w2 == 0 ? yPeak - h - 2 : yPeak - 2 * h - 1;
    int hidden = 0;
    if (g_ReuseLabelLayout == 1) {
      hidden = kind.hidden[i];
    } else {
      // On an uncrowded plot the loop never runs and the label stays visible. Earlier labels
      // already have their boxes for this draw, which is why labels must be handled in index
      // order.
      for (int j = 0; crowded && j < i && hidden == 0; ++j) {
        const Rect& b = kind.boxes[j];
        if (Overlaps(left, right, b.left, b.right) && Overlaps(top, yPeak, b.top, b.bottom)) hidden = 1;
      }
      kind.hidden[i] = hidden;
    }
    if (hidden == 1) {
      kind.boxes[i] = kind.hiddenBox;
      continue;
    }
    // A label wholly outside the picture is not written, yet its box is still stored below and
    // takes part in later overlap tests.
    if (right > 0 && left < p.width) c.TextOut(left, top, label.line1);
    Rect box{left, top, right, yPeak};
    if (w2 > 0) {
      const int left2 = cx - w2 / 2;
      const int right2 = left2 + w2;
      if (right2 > 0 && left2 < p.width) c.TextOut(left2, yPeak - h - 2, label.line2);
      // The stored box covers the wider of the two lines, so later labels keep clear of both.
      box.left = std::min(box.left, left2);
      box.right = std::max(box.right, right2);
    }
    kind.boxes[i] = box;
  }
}

// A trace, and in presentation mode the same once more one row higher.
bool DrawTrace(const RenderProfile& p, const platform::Pen& pen, const Point* points, int count, int loaded,
               bool histogram) {
  Canvas& c = *p.picture;
  c.SelectPen(pen);
  // Keeps the copy below inside the point buffer, whatever count the caller passes.
  count = std::clamp(count, 0, kPlotPointCapacity);
  // A line needs two points. DrawSecondTrace uses the false result to leave out its labels as
  // well.
  if (loaded != 1 || count <= 1) return false;
  // A copy, because the second pass shifts the points and the stored ones must stay as they are.
  std::vector<Point> line(points, points + count);
  c.Polyline(line);
  if (p.tracePass == RenderProfile::TracePass::Presentation && g_PresentationMode == 1) {
    for (Point& point : line) --point.y;
    c.Polyline(line);
  } else if (p.tracePass == RenderProfile::TracePass::Thicker) {
    for (Point& point : line) {
      ++point.y;
      // Moving down alone would thicken just the horizontal parts; the steps of a histogram also
      // need the move to the right.
      if (histogram) ++point.x;
    }
    c.Polyline(line);
  }
  return true;
}

// Lines over columns x - u .. x + u (u = 1 on the live plot).
void ThreeLines(Canvas& c, int x, int top, int bottom, int u) {
  // Draws 2u + 1 adjacent lines, so u = 2 gives five.
  for (int dx = -u; dx <= u; ++dx) {
    c.MoveTo(x + dx, top);
    c.LineTo(x + dx, bottom);
  }
}

void MarkLine(const RenderProfile& p, int x, int bottom) {
  if (x >= p.farMark) return;
  p.picture->SelectPen(p.style.sumPeakLine);
  ThreeLines(*p.picture, x, p.lineTop, bottom, p.unit);
}

// A bar 3u wide from column x - u.
void MarkBar(const RenderProfile& p, int x, int bottom) {
  // Column 0 is refused too, which is the value xs has before a mark is placed.
  if (x <= 0 || x >= p.farMark) return;
  p.picture->FillRect(Rect{x - p.unit, p.lineTop, x + 2 * p.unit, bottom}, p.style.sumPeakColour);
}

// The texts of one mark, one or two rows, written only when they fit in the picture.
void MarkTexts(const RenderProfile& p, int x, const std::string& first, const std::string* second) {
  const int xt = x + 1;
  // Asks for 10 columns to the right of xt: in a picture 800 wide, xt may be at most 790.
  if (xt < 0 || xt + 10 > p.width) return;
  Canvas& c = *p.picture;
  c.SetTextColour(p.style.sumPeakColour);
  c.SetBackgroundColour(p.style.background);
  c.SetBackgroundMode(BackgroundMode::Opaque);
  // Written in opaque mode, the blanks wipe out what lies under the text before the text itself is
  // drawn.
  const std::string blanks(static_cast<size_t>(p.markerBlanks), ' ');
  c.TextOut(xt + 2, p.markerRow1, blanks);
  if (second != nullptr) c.TextOut(xt + 2, p.markerRow2, blanks);
  c.TextOut(xt + 3 * p.unit, p.markerRow1, first);
  if (second != nullptr) c.TextOut(xt + 3 * p.unit, p.markerRow2, *second);
}

// One decimal below 1000 keV, none from there on: 661.66 gives "661.7 keV" and 1460.8 gives "1461
// keV".
std::string EnergyText(double e) { return platform::FormatPrintf(e >= 1000 ? "%.0f keV" : "%.1f keV", e); }

}  // namespace

void DrawIdContinuum(const RenderProfile& p) {
  if (g_IdAnalysisDone != 1 || g_IdentContinuum.valid != 1 || g_IdOverlayOn != 1) return;
  // Limits the loop to the capacity of the continuum arrays.
  const int channels = std::clamp(g_PrimaryChannelCount, 0, kIdentContinuumCapacity);
  for (int c = 0; c < channels; ++c) {
    g_IdContinuumPoints[c] = Point{p.map.Column(ChannelToEnergy(c)), p.map.Row(g_IdentContinuum.values[c])};
  }
  p.picture->SelectPen(g_DarkBackground == 1 && g_PresentationMode == 0 ? p.style.whiteThin : p.style.redThin);
  DrawPolyline(*p.picture, g_IdContinuumPoints, channels);
}

SumEscapeMarks DrawSumEscapeLines(const RenderProfile& p) {
  SumEscapeMarks m;
  const SumPeakMarkers& marks = g_SumPeakMarkers;
  if (marks.shown != 1) return m;
  const bool sum = g_SumToolMode == 1;
  // Sum mode needs both energies, escape mode at least one. Written as negations, the tests also
  // turn away energies that are not numbers.
  if (sum ? !(marks.e1 > 0 && marks.e2 > 0) : !(marks.e1 > 0 || marks.e2 > 0)) return m;
  m.active = true;
  const PlotMapping& map = p.map;
  // A negative markLineBottom means that the lines end where the bar does.
  const int lineBottom = p.markLineBottom >= 0 ? p.markLineBottom : p.lineBottom;
  if (sum) {
    m.x1 = map.NearestColumn(marks.e1);
    m.x2 = map.NearestColumn(marks.e2);
    m.xs = map.NearestColumn(marks.e1 + marks.e2);
    MarkLine(p, m.x1, lineBottom);
    MarkLine(p, m.x2, lineBottom);
  } else {
    m.xs = map.NearestColumn(marks.e3);
    if (marks.e1 > 0) {
      // In escape mode e1 and e2 merely switch the marks on; the places come from e3. A source
      // peak at 2614.5 keV gives a double escape at 1592.5 and a single escape at 2103.5, one or
      // two annihilation quanta of 511 keV lower.
      m.x1 = map.NearestColumn(marks.e3 - 1022);
      MarkLine(p, m.x1, lineBottom);
    }
    if (marks.e2 > 0) {
      m.x2 = map.NearestColumn(marks.e3 - 511);
      MarkLine(p, m.x2, lineBottom);
    }
  }
  MarkBar(p, m.xs, p.lineBottom);
  return m;
}

void DrawSumEscapeTexts(const RenderProfile& p, const SumEscapeMarks& m) {
  if (!m.active) return;
  const SumPeakMarkers& marks = g_SumPeakMarkers;
  const int top = p.forPicture ? p.markerTick : 2 * p.markerRow2 + 2;
  p.picture->SelectPen(p.style.sumPeakLine);
  // Each mark's lines or bar are drawn again over its blanks, down to `top`.
  auto line = [&](int x, const std::string& first, const std::string* second) {
    // MarkTexts does not test farMark itself, so the text has to be held back here along with the
    // lines.
    if (x >= p.farMark) return;
    MarkTexts(p, x, first, second);
    MarkLine(p, x, top);
  };
  auto bar = [&](const std::string& first, const std::string& second) {
    if (m.xs <= 0 || m.xs >= p.farMark) return;
    MarkTexts(p, m.xs, first, &second);
    MarkBar(p, m.xs, top);
  };
  const std::string escape = "Escape";
  if (g_SumToolMode == 1) {
    line(m.x1, EnergyText(marks.e1), nullptr);
    line(m.x2, EnergyText(marks.e2), nullptr);
    bar("Sum Peak", platform::FormatPrintf("%d + %d", TruncToInt(marks.e1), TruncToInt(marks.e2)));
  } else {
    // Repeats the conditions of DrawSumEscapeLines, since the column of an unset mark is still 0.
    if (marks.e1 > 0) line(m.x1, "Double", &escape);
    if (marks.e2 > 0) line(m.x2, "Single", &escape);
    bar("Source", "Peak");
  }
}

void DrawSecondTrace(const RenderProfile& p) {
  if (!DrawTrace(p, p.style.plot2, g_PlotSecondPoints, g_AplotState.secondPointCount, g_PlotSecondLoaded,
                 g_SecondHistogramDrawn == 1))
    return;
  if (g_SecondPeakLabelCount <= 0 || g_SecondLabelsShown != 1) return;
  Canvas& c = *p.picture;
  // MarkTexts switches the canvas to opaque, so the labels set their own mode; otherwise their
  // background would cover the trace.
  c.SetBackgroundMode(BackgroundMode::Transparent);
  c.SetTextColour(p.style.plot2Colour);
  const LabelKind kind{std::min(g_SecondPeakLabelCount, kPeakLabelCapacity),
                       g_SecondLabelLayout,
                       SecondLabelChannel,
                       SecondChannelToEnergy,
                       &PlotMapping::SecondRow,
                       g_SecondLabelHidden,
                       g_SecondLabelBoxes,
                       Rect{0, 0, 0, 0}};
  PlaceLabels(p, kind, SecondChannelToEnergy(g_SecondChannelCount));
}

void DrawPrimaryTrace(const RenderProfile& p) {
  // The result is ignored, so primary labels can appear without a drawn trace, unlike those of the
  // second spectrum.
  DrawTrace(p, p.style.plot1, g_PlotPrimaryPoints, g_AplotState.primaryPointCount, g_PlotPrimaryLoaded,
            g_PrimaryHistogramDrawn == 1);
  if (g_PeakLabelCount <= 0 || g_PrimaryLabelsShown != 1) return;
  Canvas& c = *p.picture;
  c.SetBackgroundMode(BackgroundMode::Transparent);
  c.SetTextColour(g_DarkBackground == 1 ? p.style.textColour : platform::RGB(0, 0, 0));
  // Hidden primary labels get a box at column -100, left of the picture, out of the way of labels
  // inside it.
  const LabelKind kind{std::min(g_PeakLabelCount, kPeakLabelCapacity),
                       g_PeakLabelLayout,
                       PrimaryLabelChannel,
                       ChannelToEnergy,
                       &PlotMapping::PrimaryRow,
                       g_PeakLabelHidden,
                       g_PeakLabelBoxes,
                       Rect{-100, 0, -100, 0}};
  PlaceLabels(p, kind, ChannelToEnergy(g_PrimaryChannelCount));
}

}  // namespace plotdetail
