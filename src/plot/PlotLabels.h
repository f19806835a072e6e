// Rules of the peak-label layout and of the batch progress line, kept apart from the engine so
// that they can be checked on their own.  The engine commands APLOT_LAYOUT_PEAK_LABELS and
// APLOT_LAYOUT_SECOND_LABELS apply them to every label (plot/PlotEngine.h).
#pragma once

#include <functional>
#include <string>

// Where a label splits into two display lines: the first comma from position 1 on, unless it lies
// inside the first pair of parentheses (then the first comma after them) or inside the second
// pair (then none).  -1 for no split.
int LabelSplitPoint(const std::string& text);

// The channel of the largest count within 4 channels of the label's channel (raised to 4 first),
// kept to channels 0 .. channelsHeld - 1; of equal counts the first.
int LabelAnchor(double channel, int channelsHeld, const std::function<double(int)>& countAt);

// The batch progress line for operation 1 sum, 2 append, 3 convert, 4 extract; "" for no batch
// (no operation, or file index 0).
std::string BatchProgressText(int operation, int fileIndex, int recordIndex, int fileCount, int recordCount);
