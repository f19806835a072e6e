// The drawing the engine hands over to: the whole plot (APLOT_DRAW) and the ROI and peak-fit
// commands.  The drawing capability fills these; until then the full draw only repaints the
// picture in the background colour (the traces, markers, ROIs, labels and legend come with it),
// and the ROI and peak-fit commands draw nothing.
#pragma once

// Paints the whole plot into the plot picture (APLOT_DRAW).
void DrawPlotPicture();
// The fitted peaks under the cursor (APLOT_DRAW_PEAK_FIT); true when it drew.
bool DrawPeakFitOverlay();
// The info box of the highlighted ROI (APLOT_DRAW_ROI_INFO).
void DrawRoiInfoBox();
// Erases or trims the ROIs under the marked range (APLOT_ERASE_ROI_RANGE).
void EraseRoiRange();
// Shades the range being marked (APLOT_SHADE_DRAG_RANGE).
void ShadeDragRange();
// Adds or changes an ROI from the marked range (APLOT_COMMIT_ROI).
void CommitDragRange();
