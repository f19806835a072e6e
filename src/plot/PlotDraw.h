// The drawing the engine hands over to: the whole plot (APLOT_DRAW), the ROI marking commands
// and the fit overlays.  The layers of the whole plot are in plot/PlotLayers.h.
#pragma once

// Paints the whole plot into the plot picture and the sigma strip picture (APLOT_DRAW).
void DrawPlotPicture();
// The fitted peaks around the found peak under the pointer (APLOT_DRAW_PEAK_FIT); true when the
// picture is to be shown.
bool DrawPeakFitOverlay();
// The info box of the highlighted ROI, and its report in the Messages pane (APLOT_DRAW_ROI_INFO).
void DrawRoiInfoBox();
// Erases or trims the ROI under the erase range (APLOT_ERASE_ROI_RANGE).
void EraseRoiRange();
// Shades the range being marked (APLOT_SHADE_DRAG_RANGE).
void ShadeDragRange();
// Adds an ROI from the marked range, or redefines the highlighted one (APLOT_COMMIT_ROI).
void CommitDragRange();
