// The ROI marking commands of the plot engine: shading the range being dragged
// (APLOT_SHADE_DRAG_RANGE), turning it into an ROI or redefining the highlighted one
// (APLOT_COMMIT_ROI) and erasing or trimming the ROI under an erase drag (APLOT_ERASE_ROI_RANGE);
// the engine runs them through ShadeDragRange, CommitDragRange and EraseRoiRange (PlotDraw.h).
//
// The commit takes the channel bounds that the shading computed for the final range, and a full
// draw uses g_DragRangeLowChannel and g_DragRangeHighChannel as scratch: the shade command must run
// for the final range right before the commit, with no draw between.
#pragma once

// Moves the last ROI of the table to its place by lower bound (an equal lower bound goes before
// the existing ROI) and returns its new 1-based number.
int SortNewRoiIntoPlace();

// Removes ROI number `number` (from 1); the later ROIs move down one place.  A number outside the
// table does nothing.
void RemoveRoiRow(int number);

// The Esc key of the main window and the plot's erase key: erases the highlighted ROI (asking once
// whether the peak labels inside it go too) and redraws.  Without a highlighted ROI nothing happens.
void EraseHighlightedRoi();
