/*
 * Does the arithmetic of the waterfall view without touching a window or global state: which
 * records and channels a view covers, how scroll bar, keys, zooms and drags move it, and which
 * cell lies under a point. Rows count from 1 and columns from 0. A view is a first index plus a
 * count, while a Span holds both ends inclusive. Record ranges are in edges, so record n reaches
 * from n - 0.5 to n + 0.5.
 */
#include "charts/WaterfallView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace waterfall {

namespace {
constexpr int kScrollRange = 1000;
constexpr int kSmallestPage = 10;
}  // namespace

// First row 3, 4 rows shown and 5 records per row give 10.5 to 30.5, that is records 11 to 30.
// With only 27 records the upper edge stops at 27.5.
RecordSpan RecordRangeOf(const View& view, int rowsCombined, int records) {
  RecordSpan span;
  span.low = std::max((view.firstRow - 1) * double(rowsCombined) + 0.5, 0.5);
  span.high = std::min(view.rowsShown * double(rowsCombined) + span.low, records + 0.5);
  return span;
}

// The extra 0.0001 keeps a sum that lands just under a whole number from truncating to the record
// before.
int FirstRecordShown(const RecordSpan& span) { return int(span.low + 0.5001); }
int LastRecordShown(const RecordSpan& span) { return int(span.high); }

std::string WaterfallTitle(const RecordSpan& span) {
  char text[128];
  std::snprintf(text, sizeof text, " Vantorel Waterfall Plot:          Displayed Samples/Records:  %d - %d",
                FirstRecordShown(span), LastRecordShown(span));
  return text;
}

// Slides the view back to keep its height before giving up rows. With 100 rows, a view of 50 from
// row 80 becomes 50 from row 51; a view of 300 from row 1 is cut to 100.
void ClampRows(View& view, int rowCount) {
  if (view.firstRow + view.rowsShown - 1 <= rowCount) return;
  const int oldShown = view.rowsShown;
  view.rowsShown = std::max(rowCount - view.firstRow + 1, 1);
  if (view.firstRow > 1) {
    view.firstRow = std::max(rowCount - oldShown + 1, 1);
    view.rowsShown = std::max(rowCount - view.firstRow + 1, 1);
  }
}

View InitialView(int columnCount, int width, int plotHeight, int rowCount) {
  View view;
  view.firstColumn = 0;
  view.columnsShown = std::max(std::min(columnCount, width), 1);
  view.firstRow = 1;
  view.rowsShown = std::max(plotHeight, 1);
  ClampRows(view, rowCount);
  return view;
}

void ConvertRows(View& view, const View& saved, int oldFactor, int newFactor, int records, int plotHeight,
                 int rowCount) {
  // Converts through record edges. Rows 11 to 30 at factor 1 give 10.5 to 30.5; at factor 5 that
  // becomes 2.5 to 6.5, so rows 3 to 6, which hold the same records.
  double low = std::max((saved.firstRow - 1) * double(oldFactor) + 0.5, 0.5);
  double high = std::min(saved.rowsShown * double(oldFactor) + low, records + 0.5);
  low = (low - 0.5) / newFactor + 0.5;
  high = (high - 0.5) / newFactor + 0.5;
  // A smaller factor can yield more rows than pixels; trimming both ends keeps the middle in
  // place.
  while (high - low >= plotHeight) {
    low += 1.0;
    high -= 1.0;
  }
  view.firstRow = std::max(int(low + 1.000001), 1);
  view.rowsShown = std::min(int(high) - view.firstRow + 1, plotHeight);
  if (saved.rowsShown == records) view.rowsShown = records;
  // At least two rows, though ClampRows brings this back to 1 for an image of a single row.
  view.rowsShown = std::max(view.rowsShown, 2);
  ClampRows(view, rowCount);
}

int ScrollPage(int rowsShown, int rowCount) {
  // Scaled to 1000 in 64 bits so the product cannot overflow: 50 of 200 rows make a page of 250.
  if (rowCount <= 0) return kScrollRange;
  return std::max(int(int64_t(rowsShown) * kScrollRange / rowCount), kSmallestPage);
}

int ScrollPosition(int firstRow, int rowCount) {
  if (rowCount <= 0) return 1;
  return std::max(int(int64_t(firstRow - 1) * kScrollRange / rowCount), 1);
}

int FirstRowForThumb(int position, int page, const View& view, int rowCount) {
  // Signed and wide: a thumb reported at 0 must not wrap round to a huge row.
  int64_t first = int64_t(position - 1) * rowCount / kScrollRange + 1;
  const int64_t lastFirst = int64_t(rowCount) - view.rowsShown + 1;
  // A page at its minimum is larger than the rows it stands for, so near the end the view jumps to
  // the last rows. With 5000 rows and 20 shown, position 991 would give row 4951, but becomes
  // 4981.
  if (page == kSmallestPage && position >= kScrollRange - kSmallestPage) first = lastFirst;
  if (first < 1) first = 1;
  if (first + view.rowsShown - 1 > rowCount) first = std::max<int64_t>(lastFirst, 1);
  return int(first);
}

int LineStep(int rowsShown) { return rowsShown / 10 + 1; }
int PageStep(int rowsShown) { return rowsShown / 15 + 1; }
int WheelStep(int rowsShown, int plotHeight) { return std::max(plotHeight > 500 ? rowsShown / 18 : rowsShown / 10, 1); }

KeyMoves KeyMovesFor(char key, const View& view, int width, int rowCount) {
  KeyMoves out;
  View v = view;
  const int lastColumnFirst = std::max(width - v.columnsShown, 0);
  const int lastRowFirst = std::max(rowCount - v.rowsShown + 1, 1);
  // One move by `step` toward the end `forward` points at; false at that end.
  auto moveColumns = [&](int step, bool forward) {
    if (forward ? v.firstColumn + v.columnsShown >= width : v.firstColumn <= 0) return false;
    v.firstColumn = forward ? std::min(v.firstColumn + step, lastColumnFirst) : std::max(v.firstColumn - step, 0);
    out.views.push_back(v);
    return true;
  };
  auto moveRows = [&](int step, bool forward) {
    if (forward ? v.firstRow + v.rowsShown - 1 >= rowCount : v.firstRow <= 1) return false;
    v.firstRow = forward ? std::min(v.firstRow + step, lastRowFirst) : std::max(v.firstRow - step, 1);
    out.views.push_back(v);
    return true;
  };
  // The repeated keys move up to 10 times, fewer for a very narrow view.
  auto moves = [](int span, int step) { return int(std::clamp<int64_t>(int64_t(span) * step - 1, 0, 10)); };
  const int smallColumns = std::max(v.columnsShown / 20, 1), bigColumns = std::max(v.columnsShown / 10, 1);
  const int smallRows = std::max(v.rowsShown / 20, 1), bigRows = std::max(v.rowsShown / 10, 1);
  switch (key) {
    case '<':
    case '>':
      out.columns = true;
      moveColumns(smallColumns, key == '<');
      break;
    case '=':
    case '?':
      out.columns = true;
      // Each step is added to out.views, and the loop ends early at the edge. With 30 columns
      // shown the step is 3 and 10 moves are allowed; with 3 shown the step is 1 and only 2 are.
      for (int k = moves(v.columnsShown, bigColumns); k > 0 && moveColumns(bigColumns, key == '='); --k) {
      }
      break;
    case '[':
    case ']':
      moveRows(smallRows, key == '[');
      break;
    case '\\':
    case '^':
      for (int k = moves(v.rowsShown, bigRows); k > 0 && moveRows(bigRows, key == '\\'); --k) {
      }
      break;
    default:
      break;
  }
  return out;
}

bool MoveRows(View& view, int step, int rowCount) {
  // Trimmed to the rows left below. The outer max with 0 keeps a view already past the end from
  // turning a forward step into a backward one.
  if (step > 0) step = std::max(std::min(step, rowCount - (view.firstRow + view.rowsShown - 1)), 0);
  if (step < 0) step = std::min(std::max(step, 1 - view.firstRow), 0);
  if (step == 0) return false;
  view.firstRow += step;
  return true;
}

// First column 10 with 20 shown gives 39.5 to 119.5 at 4 channels per column. At 1 it gives 10 to
// 30 for table kind 1, otherwise 9.5 to 29.5.
ChannelSpan VisibleChannels(const View& view, int channelsPerColumn, int energyTable) {
  const int f = view.firstColumn;
  const int c = view.columnsShown;
  if (channelsPerColumn > 1)
    return {f * double(channelsPerColumn) - 0.5, (f + c) * double(channelsPerColumn) - 0.5};
  if (energyTable == 1) return {double(f), double(f + c)};
  return {f - 0.5, f + c - 0.5};
}

CellPoint PointAt(int x, int y, const Box& box, double energyMin, double energyMax,
                  const std::function<double(double)>& energyToChannel, bool hasEnergyTable, int channelCount,
                  const View& view, int rowsCombined, int records) {
  CellPoint point;
  y -= 1;
  const double across = box.right > box.left ? double(x - box.left) / double(box.right - box.left) : 0.0;
  point.energy = std::clamp(across * (energyMax - energyMin) + energyMin, std::min(energyMin, energyMax),
                            std::max(energyMin, energyMax));
  double channel = energyToChannel(point.energy);
  if (!hasEnergyTable) channel += 0.5;
  // Written as a negation so that an undefined channel also becomes 0.
  if (!(channel >= 0.0)) channel = 0.0;
  // For 1024 channels this gives 1023.00001, which truncates to the last channel.
  if (channel >= channelCount) channel = channelCount - 0.99999;
  point.channel = channel;
  const double q = double(y - box.top) / double(box.bottom - box.top + 4) * view.rowsShown + view.firstRow;
  point.row = std::clamp(int(q + 0.000001), view.firstRow, std::max(view.firstRow + view.rowsShown - 1, view.firstRow));
  // The fraction of the row picks the record inside it: q = 3.5 at 4 records per row gives record
  // 11 of the row's 9 to 12.
  point.record = std::clamp(int((q - 1) * rowsCombined + 1.000001), 1, std::max(records, 1));
  return point;
}

}  // namespace waterfall

namespace waterfall {

namespace {
constexpr int kLeastGesture = 6;
constexpr int kJumpBelow = 40;
constexpr int kLeastDragState = 12;
}  // namespace

ZoomGesture GestureOf(int startX, int startY, int endX, int endY) {
  if (std::abs(endX - startX) < kLeastGesture || std::abs(endY - startY) < kLeastGesture) return ZoomGesture::None;
  // Zooming out needs more than 6 pixels both leftward and upward; mixed directions zoom in.
  if (endX < startX - kLeastGesture && endY < startY - kLeastGesture) return ZoomGesture::Out;
  return ZoomGesture::In;
}

Span WidenTarget(Span target, Span shown, int least) {
  // Also guarantees that the loop below ends, since `shown` then has more cells than it must
  // gather. Widening 98..99 within 1..100 to 6 cells gives 95..100.
  if (shown.Count() <= least) return shown;
  target.first = std::max(target.first, shown.first);
  target.last = std::min(target.last, shown.last);
  if (target.last < target.first) target.last = target.first;
  while (target.Count() < least) {
    if (target.first > shown.first) --target.first;
    if (target.Count() < least && target.last < shown.last) ++target.last;
  }
  return target;
}

Span ZoomOutRows(Span shown, int height, int rowCount) {
  if (shown.Count() == height) return shown;
  const int middle = (shown.first + shown.last) / 2;
  Span rows{middle - height / 2, middle - height / 2 + height - 1};
  // The bottom check comes second, so an image with fewer rows than `height` ends up as 1 to
  // rowCount.
  if (rows.first < 1) rows = {1, height};
  if (rows.last > rowCount) rows = {std::max(rowCount - height + 1, 1), rowCount};
  return rows;
}

Span AnimationStep(Span current, Span target, int k, bool zoomIn) {
  const double c0 = current.first, c1 = current.last, t0 = target.first, t1 = target.last;
  if (c1 == c0) return target;
  const double f = k / 10.0;
  // p and q place the target's edges as fractions of the current span, then move toward 1 and 0 as
  // k goes to 10. From 0..100 to 40..60 at k = 5 they become 0.8 and 0.2, giving 33..67. When
  // zooming in, those 35 cells are under 40, so the target itself is returned.
  double p = (t1 - c0) / (c1 - c0);
  double q = (t0 - c0) / (c1 - c0);
  p += (1.0 - p) * f;
  q -= q * f;
  if (p == q) return target;
  const double w = (t1 - t0) / (p - q);
  Span step{int(std::lround(t0 - q * w)), int(std::lround(t1 + (1.0 - p) * w))};
  if (zoomIn && step.Count() < kJumpBelow) return target;
  return step;
}

ZoomGesture DragState(int startX, int startY, int endX, int endY) {
  if (endX < startX - kLeastDragState && endY < startY - kLeastDragState) return ZoomGesture::Out;
  if (std::abs(endX - startX) < kLeastDragState || std::abs(endY - startY) < kLeastDragState) return ZoomGesture::None;
  if (startX == 0 && startY == 0) return ZoomGesture::None;
  return ZoomGesture::In;
}

bool DragImage(View& view, ImageGrab& grab, double column, double row, int columnCount, int rowCount) {
  const double byColumns = column - grab.column, byRows = row - grab.row;
  if (std::abs(byColumns) < 1.0 && std::abs(byRows) < 1.0) return false;
  // Whole cells only, toward zero, so a fraction never moves the image.
  const int wantedColumn = view.firstColumn - static_cast<int>(byColumns);
  const int wantedRow = view.firstRow - static_cast<int>(byRows);
  const int lastColumn = std::max(columnCount - view.columnsShown, 0);
  const int lastRow = std::max(rowCount - view.rowsShown + 1, 1);
  const int firstColumn = std::clamp(wantedColumn, 0, lastColumn);
  const int firstRow = std::clamp(wantedRow, 1, lastRow);
  // The part of the move the edge refused goes into the grab point, even when the view stays put.
  // With first column 2, grabbing at 10 and dragging to 15 wants -3 and gets 0; the grab becomes
  // 13, the column now under the pointer, so dragging back responds at once.
  grab.column += firstColumn - wantedColumn;
  grab.row += firstRow - wantedRow;
  if (firstColumn == view.firstColumn && firstRow == view.firstRow) return false;
  view.firstColumn = firstColumn;
  view.firstRow = firstRow;
  return true;
}

}  // namespace waterfall
