// Which part of the waterfall image the chart box shows, as plain arithmetic: the visible rows
// and columns, the record range on the Y axis and in the title, the row scroll bar, the energy
// span of the visible columns and the mapping of a point of the box to a channel and record.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace waterfall {

struct View {
  int firstColumn = 0;
  int columnsShown = 0;
  int firstRow = 1;  // 1-based
  int rowsShown = 3;
};

// Record positions in record-edge units: record n spans n - 0.5 to n + 0.5.
struct RecordSpan {
  double low = 0.5;
  double high = 0.5;
};
RecordSpan RecordRangeOf(const View& view, int rowsCombined, int records);
// The first and last whole records of a span, as the title gives them.
int FirstRecordShown(const RecordSpan& span);
int LastRecordShown(const RecordSpan& span);
std::string WaterfallTitle(const RecordSpan& span);

// Keeps the visible rows inside 1..rowCount.
void ClampRows(View& view, int rowCount);
// The first view after a build: every column (at most the width), one screen line per row.
View InitialView(int columnCount, int width, int plotHeight, int rowCount);
// The rows of `saved` (drawn with `oldFactor` records per row) as rows of `newFactor`.
void ConvertRows(View& view, const View& saved, int oldFactor, int newFactor, int records, int plotHeight,
                 int rowCount);

// The row scroll bar runs from 1 to 1000.
int ScrollPage(int rowsShown, int rowCount);
int ScrollPosition(int firstRow, int rowCount);
// The first row for a thumb position; the last rows when the thumb is at the bottom.
int FirstRowForThumb(int position, int page, const View& view, int rowCount);
// Row moves: by a line of the bar, by one of the up to 15 moves of a page, by the wheel.
int LineStep(int rowsShown);
int PageStep(int rowsShown);
int WheelStep(int rowsShown, int plotHeight);
// Moves the first row by `step` rows (negative: up) without passing either end; false when
// nothing moved.
bool MoveRows(View& view, int step, int rowCount);

// Channel span of the visible columns, before conversion to energy.
struct ChannelSpan {
  double low = 0.0;
  double high = 0.0;
};
// energyTable: 0 none, 1 channel energies, 2 lower-edge energies.
ChannelSpan VisibleChannels(const View& view, int channelsPerColumn, int energyTable);

// The views a key of the waterfall moves through, in order: "<" ">" "=" "?" move the columns,
// "[" "]" "\\" "^" the rows, the last four of each in up to 10 steps that are shown one by one.
// No views: the key does nothing here (already at that end, or not a moving key).
struct KeyMoves {
  std::vector<View> views;
  bool columns = false;
};
KeyMoves KeyMovesFor(char key, const View& view, int width, int rowCount);

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct CellPoint {
  double channel = 0.0;
  double energy = 0.0;
  int record = 1;
  int row = 1;
};
// The channel, energy, record and row under a client point of the box.
CellPoint PointAt(int x, int y, const Box& box, double energyMin, double energyMax,
                  const std::function<double(double)>& energyToChannel, bool hasEnergyTable, int channelCount,
                  const View& view, int rowsCombined, int records);

}  // namespace waterfall

namespace waterfall {

// An inclusive range of columns or rows.
struct Span {
  int first = 0;
  int last = 0;
  int Count() const { return last - first + 1; }
  bool operator==(const Span&) const = default;
};

enum class ZoomGesture { None, In, Out };
// A left-button rectangle: smaller than 6 pixels either way does nothing; a release more than 6
// pixels left of and above the start zooms out.
ZoomGesture GestureOf(int startX, int startY, int endX, int endY);
// Widens a zoom target one step on each side, inside `shown`, until it holds `least` entries
// (or becomes `shown` when that holds fewer).
Span WidenTarget(Span target, Span shown, int least);
// The rows a zoom-out shows: `height` rows centred on the shown ones, inside 1..rowCount.
Span ZoomOutRows(Span shown, int height, int rowCount);
// Step k (1..9) of the animation from `current` to `target`; a zoom-in narrower than 40 jumps.
Span AnimationStep(Span current, Span target, int k, bool zoomIn);

// What a left-button rectangle still being dragged would do, for the title shown meanwhile: it
// needs 12 pixels either way (and a start), and zooms out when the pointer is more than 12 pixels
// left of and above the start.
ZoomGesture DragState(int startX, int startY, int endX, int endY);

// The cell a right-button drag holds: its column and fractional row in the image.
struct ImageGrab {
  double column = 0.0;
  double row = 0.0;
};
// Moves the shown window so the grabbed cell comes under the pointer's `column` and `row` (both
// taken in the window shown now), once either is a whole cell away, without passing either end
// of the image; where an end holds the window back, the grab moves with it so the cell keeps its
// place under the pointer.  False when nothing moved.
bool DragImage(View& view, ImageGrab& grab, double column, double row, int columnCount, int rowCount);

}  // namespace waterfall
