// Which part of the waterfall image the chart box shows, as plain arithmetic: the visible rows
// and columns, the record range on the Y axis and in the title, the row scroll bar, the energy
// span of the visible columns and the mapping of a point of the box to a channel and record.
#pragma once

#include <functional>
#include <string>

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
