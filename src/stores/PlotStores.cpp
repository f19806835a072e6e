/*
 * Holds the shared mutable state of the spectrum plot as plain globals: view window, traces,
 * markers, labels, ROI shapes, pointer gestures and the last picture. The definitions carry the
 * start values, and a table below them records each assignable store, so one call can restore the
 * whole set. Initialisation runs from top to bottom in this source, so the table has to stay below
 * every store it captures. A new store needs a declaration, a definition and a table entry;
 * without the entry it still compiles but keeps its last value through a reset.
 */
#include "stores/PlotStores.h"

#include "stores/StoreReset.h"

// Zero is a real client column and row, so the start value has to be something else to mean that
// no position was handled yet.
int g_LastMouseX = -1, g_LastMouseY = -1;
int g_ReadoutIsNA = 0;
int g_MarkerHighlightX = 0;
int g_HoverFitDone = 0;
int g_PanMoveUndoTaken = 0;
int g_UserLinesMoved = 0;
int g_RoiResizing = 0;
int g_RightClickRoi = 0;
int g_RightClickLabel = 0;
int g_RightClickLabelInRoi = 0;
double g_RightClickChannel = 0.0;
int g_UserLineTimerPending = 0;
int g_UserLineEntryAdded = 0;
int g_UserLineUndoRecorded = 0;
MarkerLinePlace g_PrevMarkerLine;
int g_MarkerMoveUndoRecorded = 0;
// Three states, not a flag: 0 idle, 1 retry asked for, 2 retry running. A plain nonzero test
// treats the last two alike.
int g_MarkRoiRetry = 0;
int g_QuietPeakPick = 0;
int g_PlotCursor = kCursorArrow;
int g_PlotMouseCaptured = 0;
int g_PictureForOutput = 0;
int g_PictureFileFormat = 0;
int g_PictureWidth = 0;
int g_PictureHeight = 0;
// Sole owner of the picture, null until one is made. Replacing it frees the old canvas, so a raw
// pointer taken from it must not be kept across the next picture.
std::unique_ptr<platform::Canvas> g_PictureCanvas;
std::string g_PictureFilePath;
int g_GainEditFocused = 0;
int g_OffsetEditFocused = 0;
int g_SumToolEditFocus = 0;
// Owns two off-screen canvases through unique_ptr members, so the whole state cannot be copied,
// only moved or built afresh. Both canvases start null and boxReady starts at 0.
AplotState g_AplotState;
// These do not match the start window: its top of 1000 would give 3.0 and its bottom of 0, floored
// at 0.4, about -0.4. The zeros mean nothing until the window has been worked out.
double g_PlotLogYMin = 0.0;
double g_PlotLogYMax = 0.0;
int g_PlotImageTop = 0;
// Last row, counted inclusively. With a box from row 10 to row 409 the picture covers rows 10 to
// 414, which is 405 rows and equals imageHeight, 409 - 10 + 6.
int g_PlotImageBottom = 0;
platform::Colour g_ButtonFaceColor = kButtonFaceColour;
int g_SigmaStripHeight = 0;
int g_PlotPrimaryLoaded = 0;
int g_PlotSecondLoaded = 0;
platform::Colour g_PlotPalette[kPlotPaletteSize] = {};
// Sized by the last enumerator of PlotScreenPen, so a new pen goes in before kPlotScreenPenCount
// and the array grows with it.
platform::Pen g_PlotScreenPens[kPlotScreenPenCount];
// With channel c at element c, 34001 elements reach channel 34000; a writer has to stop there. The
// four value and log arrays take about 1 MB together, so they suit static storage and not a local
// copy.
double g_PlotPrimaryValues[kPlotValueCapacity] = {};
double g_PlotPrimaryLog[kPlotValueCapacity] = {};
int g_PlotPrimaryCount = 0;
double g_PlotSecondValues[kPlotValueCapacity] = {};
double g_PlotSecondLog[kPlotValueCapacity] = {};
int g_PlotSecondCount = 0;
// Sized apart from the value arrays (66001 against 34001), so a point index is not a channel
// index.
platform::Point g_PlotPrimaryPoints[kPlotPointCapacity];
platform::Point g_PlotSecondPoints[kPlotPointCapacity];
// Links points back to values: in a trace with one point per value and a first index of 120, point
// 5 belongs to value 125. Histogram steps break this one-to-one step.
int g_PlotPrimaryFirstIndex = 0, g_PlotSecondFirstIndex = 0;
int g_PlotPrimaryLastIndex = 0, g_PlotSecondLastIndex = 0;
double g_PlotChannelWidth = 1.0;
// A const at namespace scope is private to its source unless declared extern first, so the
// header's declaration is what lets other sources link to it. Being const it cannot be assigned,
// hence it has no entry in the reset table.
const double g_ThinLineLimit = 0.2;
// Agrees with the start width above: 1.0 pixel is not below the limit of 0.2.
int g_WideChannels = 1;
int g_PrimaryHistogramDrawn = 0, g_SecondHistogramDrawn = 0;
int g_PrimaryWraps = 0, g_SecondWraps = 0;
double g_PrimaryWrapChannel = 0.0, g_SecondWrapChannel = 0.0;
double g_PrimaryWrapEnergy = 0.0, g_SecondWrapEnergy = 0.0;
// Bounds the parallel marker arrays below, where element i of each describes the same marker.
// Sorting, inserting or removing has to move all of them together, and entries from this count on
// are not markers.
int g_LineMarkerCount = 0;
double g_LineMarkerXValues[kLineMarkerCapacity] = {};
double g_LineMarkerPositions[kLineMarkerCapacity] = {};
double g_LineMarkerValues[kLineMarkerCapacity] = {};
int g_LineMarkerKinds[kLineMarkerCapacity] = {};
int g_LineMarkerSources[kLineMarkerCapacity] = {};
std::string g_LineMarkerTexts1[kLineMarkerCapacity];
std::string g_LineMarkerTexts2[kLineMarkerCapacity];
// Marker 3 arrives at element 12 and marker 999 at 3996, inside the 4000 slots. Compacting in
// place has to run upward: writing slot j then never touches a source still to be read, the next
// being 4j + 4.
int g_LineMarkerSearchPeaks[kLineMarkerSearchPeakSlots] = {};
int g_LineMarkerImageX[kLineMarkerCapacity] = {};
int g_LineMarkerPixels[kLineMarkerCapacity] = {};
int g_PlotMarkersStale = 0;
// Starts equal to g_WideChannels, so comparing those two alone does not ask for a pen build at the
// start.
int g_PensBuiltWide = 1;
int g_PensBuiltPresentation = 0;
int g_StatusTextShown = 0;
std::string g_StatusText;
LabelLayout g_PeakLabelLayout[kPeakLabelSlots];
LabelLayout g_SecondLabelLayout[kPeakLabelSlots];
// A label line of 18 pixels raises it to 18, and shorter ones leave it there; a reset takes it
// back to 15.
int g_PeakLabelTextHeight = 15;
int g_CursorLineRequested = 0;
int g_CursorLineDrawn = 0;
platform::Pen g_CursorLinePen;
int g_PlotShowSuppressed = 0;
// Its own X range starts at 0 to 1000, not at the plot's 0 to 3000, so the two agree only after
// the axis has been given the window.
XAxisState g_XAxisState;
YAxisState g_YAxisState;
int g_XAxisForcedChannels = 0;
double g_PlotXMin = 0.0, g_PlotXMax = 3000.0;
double g_PlotYMin = 0.0, g_PlotYMax = 1000.0;
// Logarithmic from the start although g_PlotYMin is 0, which has no logarithm; that is why the log
// of the bottom needs a floor.
int g_PlotLogY = 1;
// Range and page start equal, which fits the start window: its span of 3000 is the full scale of
// 3000, so there is nothing to scroll.
int g_XScrollRange = 30000;
int g_XScrollPage = 30000;
double g_PlotXFullMax = 3000.0;
double g_PlotXSpan = 3000.0;
int g_ReuseLabelLayout = 0;
int g_AutoscaleChangedY = 0;
int g_YRangeMeasureMode = 0;
int g_AnimateChanges = 1;
int g_DragStartX = 0;
int g_PressOutsideBox = 0;
int g_MarkingRoi = 0;
int g_ErasingRoi = 0;
// Inverted on purpose as an empty range: low above high. Widening by minimum and maximum then
// needs no special first step, since a first point at 661.7 gives 661.7 for both ends.
double g_DragRangeLow = 1000000.0, g_DragRangeHigh = 0.0;
// Unlike the X-unit pair, 0 and 0 does not look empty here, so test that pair to learn whether a
// range exists.
double g_DragRangeLowChannel = 0.0, g_DragRangeHighChannel = 0.0;
int g_MarkStartsNewRoi = 0;
int g_ZoomDragMoved = 0;
float g_ZoomOutAmount = 1.0f;
int g_MarkerLineDrag = 0;
// Counted from 1 so that 0 can mean none: a value of 3 is element 2 of the found list. The hover
// indices further down count from 0 and use -1 instead.
int g_UserLineDrag = 0;
int g_UserLineDragArmed = 0;
int g_PressedPeakLine = 0;
int g_RoiEdgeHover = 0, g_RoiEdgeDrag = 0, g_RoiEdgeDragUndoPending = 0;
int g_PanStartX = 0;
double g_PanViewXMin = 0.0, g_PanViewXMax = 0.0;
int g_EraseTrimmedRoi = 0, g_DragTrimmedRoi = 0;
// Element 0 is a real ROI, so none has to be -1; a truth test would get both wrong.
int g_EraseTargetRoi = -1;
int g_CommitRemovesContained = 0;
int g_KeepMarkerHighlight = 0;
int g_HighlightedMarker = -1;
int g_MarkerHighlightShown = 0;
// Easily confused with g_HoverFoundPeak below: this one follows user lines under the pointer, the
// other serves the peak-fit overlay. Both use -1 for none.
int g_HoveredFoundPeak = -1;
double g_PendingUserLineChannel = 0.0;
IdOverlayLineTops g_IdOverlayLineTops;
int g_MouseMoveRedraw = 0;
int g_HoverFoundPeak = -1;
int g_HoverSearchPeak = -1;
int g_HighlightedMarkerDrawnAt = -1;
platform::Colour g_SumWindowShadeUsed = 0;
platform::Colour g_NormWindowShadeUsed = 0;
platform::Point g_SigmaStripPoints[kPlotPointCapacity];
int g_SigmaStripPointCount = 0;
// Must survive between draws, because a redraw with g_ReuseLabelLayout at 1 relies on the flags of
// the last full layout.
int g_PeakLabelHidden[kPeakLabelSlots] = {};
int g_SecondLabelHidden[kPeakLabelSlots] = {};
// Shared by the primary labels and the identification overlay, hence the larger capacity than for
// the second spectrum. The overlay writes from entry 0, so it replaces boxes the labels left
// there.
platform::Rect g_PeakLabelBoxes[kPeakLabelBoxCapacity];
platform::Rect g_SecondLabelBoxes[kPeakLabelSlots];
platform::Point g_IdContinuumPoints[kPlotValueCapacity];
// One pool for all polygons, cut up by g_RoiPolygons: a first point of 40 with a count of 12 means
// elements 40 to 51. Refilling the pool makes the old slices meaningless, so both must be rebuilt
// together.
platform::Point g_RoiShadePoints[kPlotPointCapacity];
int g_RoiShadePointCount = 0;
RoiPolygons g_RoiPolygons;
RoiFitCurves g_RoiFitCurves;
int g_LastHighlightedRoiDrawn = 0;
int g_FitPeakHighlighted = 0;
int g_HighlightedFitPeak = 0;
int g_CommitWithTail = 0;
int g_CommitFromPeakClick = 0;
int g_IdOverlayDrawnLate = 0;
// Only the first g_IdOverlayLabelAttempts entries belong to the last pass; later ones may be left
// from a longer pass.
int g_IdOverlayLabelShown[kPeakLabelBoxCapacity] = {};
int g_IdOverlayLabelAttempts = 0;
double g_RoiInfoTotal = 0.0, g_RoiInfoCentroid = 0.0, g_RoiInfoArea = 0.0, g_RoiInfoFwhm = 0.0,
       g_RoiInfoChiSquared = 0.0;
double g_RoiFitCurve[kRoiFitCurveCapacity] = {};
std::string g_RoiInfoLines[5];
int g_RoiInfoBoxKind = 0;
int g_RoiInfoBoxShown = 0;
int g_QuietRoiInfo = 0;
int g_PictureCopyActive = 0;
platform::Point g_FitOverlayPoints[kPlotPointCapacity];
double g_YZoomPreviewMin = 0.0, g_YZoomPreviewMax = 0.0;
int g_YZoomPreviewPending = 0;
double g_SecondOffsetAtDragStart = 0.0, g_SecondLogOffsetAtDragStart = 0.0;
int g_SecondOffsetDragging = 0;
// Starts at a real format, since 0 means no file and would give the save dialog no filter to open
// on.
int g_LastPictureFormat = kPictureJpeg;
int g_ClickZoomMode = 0;
int g_PrintingPage = 0;
// A tick of 0 normally lies far in the past, so elapsed-time tests against these stores fail until
// the event has happened once.
long long g_UserLineClickTick = 0;
long long g_MarkerMoveTick = 0;
long long g_LinePickerClosedTick = 0;
long long g_ThumbCentreClickTick = 0;
long long g_ScrollAutoscaleTick = 0;
// All scales are 0 until the plot is laid out, so converting pixels back to units by division
// needs a check first.
PlotScales g_PlotScales;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kPlotStoresResets{
    stores::ResetEntry(g_LastMouseX),
    stores::ResetEntry(g_LastMouseY),
    stores::ResetEntry(g_ReadoutIsNA),
    stores::ResetEntry(g_MarkerHighlightX),
    stores::ResetEntry(g_HoverFitDone),
    stores::ResetEntry(g_PanMoveUndoTaken),
    stores::ResetEntry(g_UserLinesMoved),
    stores::ResetEntry(g_RoiResizing),
    stores::ResetEntry(g_RightClickRoi),
    stores::ResetEntry(g_RightClickLabel),
    stores::ResetEntry(g_RightClickLabelInRoi),
    stores::ResetEntry(g_RightClickChannel),
    stores::ResetEntry(g_UserLineTimerPending),
    stores::ResetEntry(g_UserLineEntryAdded),
    stores::ResetEntry(g_UserLineUndoRecorded),
    stores::ResetEntry(g_PrevMarkerLine),
    stores::ResetEntry(g_MarkerMoveUndoRecorded),
    stores::ResetEntry(g_MarkRoiRetry),
    stores::ResetEntry(g_QuietPeakPick),
    stores::ResetEntry(g_PlotCursor),
    stores::ResetEntry(g_PlotMouseCaptured),
    stores::ResetEntry(g_PictureForOutput),
    stores::ResetEntry(g_PictureFileFormat),
    stores::ResetEntry(g_PictureWidth),
    stores::ResetEntry(g_PictureHeight),
    stores::ResetEntry(g_PictureCanvas),
    stores::ResetEntry(g_PictureFilePath),
    stores::ResetEntry(g_GainEditFocused),
    stores::ResetEntry(g_OffsetEditFocused),
    stores::ResetEntry(g_SumToolEditFocus),
    stores::ResetEntry(g_AplotState),
    stores::ResetEntry(g_PlotLogYMin),
    stores::ResetEntry(g_PlotLogYMax),
    stores::ResetEntry(g_PlotImageTop),
    stores::ResetEntry(g_PlotImageBottom),
    stores::ResetEntry(g_ButtonFaceColor),
    stores::ResetEntry(g_SigmaStripHeight),
    stores::ResetEntry(g_PlotPrimaryLoaded),
    stores::ResetEntry(g_PlotSecondLoaded),
    stores::ResetEntry(g_PlotPalette),
    stores::ResetEntry(g_PlotScreenPens),
    stores::ResetEntry(g_PlotPrimaryValues),
    stores::ResetEntry(g_PlotPrimaryLog),
    stores::ResetEntry(g_PlotPrimaryCount),
    stores::ResetEntry(g_PlotSecondValues),
    stores::ResetEntry(g_PlotSecondLog),
    stores::ResetEntry(g_PlotSecondCount),
    stores::ResetEntry(g_PlotPrimaryPoints),
    stores::ResetEntry(g_PlotSecondPoints),
    stores::ResetEntry(g_PlotPrimaryFirstIndex),
    stores::ResetEntry(g_PlotSecondFirstIndex),
    stores::ResetEntry(g_PlotPrimaryLastIndex),
    stores::ResetEntry(g_PlotSecondLastIndex),
    stores::ResetEntry(g_PlotChannelWidth),
    stores::ResetEntry(g_WideChannels),
    stores::ResetEntry(g_PrimaryHistogramDrawn),
    stores::ResetEntry(g_SecondHistogramDrawn),
    stores::ResetEntry(g_PrimaryWraps),
    stores::ResetEntry(g_SecondWraps),
    stores::ResetEntry(g_PrimaryWrapChannel),
    stores::ResetEntry(g_SecondWrapChannel),
    stores::ResetEntry(g_PrimaryWrapEnergy),
    stores::ResetEntry(g_SecondWrapEnergy),
    stores::ResetEntry(g_LineMarkerCount),
    stores::ResetEntry(g_LineMarkerXValues),
    stores::ResetEntry(g_LineMarkerPositions),
    stores::ResetEntry(g_LineMarkerValues),
    stores::ResetEntry(g_LineMarkerKinds),
    stores::ResetEntry(g_LineMarkerSources),
    stores::ResetEntry(g_LineMarkerTexts1),
    stores::ResetEntry(g_LineMarkerTexts2),
    stores::ResetEntry(g_LineMarkerSearchPeaks),
    stores::ResetEntry(g_LineMarkerImageX),
    stores::ResetEntry(g_LineMarkerPixels),
    stores::ResetEntry(g_PlotMarkersStale),
    stores::ResetEntry(g_PensBuiltWide),
    stores::ResetEntry(g_PensBuiltPresentation),
    stores::ResetEntry(g_StatusTextShown),
    stores::ResetEntry(g_StatusText),
    stores::ResetEntry(g_PeakLabelLayout),
    stores::ResetEntry(g_SecondLabelLayout),
    stores::ResetEntry(g_PeakLabelTextHeight),
    stores::ResetEntry(g_CursorLineRequested),
    stores::ResetEntry(g_CursorLineDrawn),
    stores::ResetEntry(g_CursorLinePen),
    stores::ResetEntry(g_PlotShowSuppressed),
    stores::ResetEntry(g_XAxisState),
    stores::ResetEntry(g_YAxisState),
    stores::ResetEntry(g_XAxisForcedChannels),
    stores::ResetEntry(g_PlotXMin),
    stores::ResetEntry(g_PlotXMax),
    stores::ResetEntry(g_PlotYMin),
    stores::ResetEntry(g_PlotYMax),
    stores::ResetEntry(g_PlotLogY),
    stores::ResetEntry(g_XScrollRange),
    stores::ResetEntry(g_XScrollPage),
    stores::ResetEntry(g_PlotXFullMax),
    stores::ResetEntry(g_PlotXSpan),
    stores::ResetEntry(g_ReuseLabelLayout),
    stores::ResetEntry(g_AutoscaleChangedY),
    stores::ResetEntry(g_YRangeMeasureMode),
    stores::ResetEntry(g_AnimateChanges),
    stores::ResetEntry(g_DragStartX),
    stores::ResetEntry(g_PressOutsideBox),
    stores::ResetEntry(g_MarkingRoi),
    stores::ResetEntry(g_ErasingRoi),
    stores::ResetEntry(g_DragRangeLow),
    stores::ResetEntry(g_DragRangeHigh),
    stores::ResetEntry(g_DragRangeLowChannel),
    stores::ResetEntry(g_DragRangeHighChannel),
    stores::ResetEntry(g_MarkStartsNewRoi),
    stores::ResetEntry(g_ZoomDragMoved),
    stores::ResetEntry(g_ZoomOutAmount),
    stores::ResetEntry(g_MarkerLineDrag),
    stores::ResetEntry(g_UserLineDrag),
    stores::ResetEntry(g_UserLineDragArmed),
    stores::ResetEntry(g_PressedPeakLine),
    stores::ResetEntry(g_RoiEdgeHover),
    stores::ResetEntry(g_RoiEdgeDrag),
    stores::ResetEntry(g_RoiEdgeDragUndoPending),
    stores::ResetEntry(g_PanStartX),
    stores::ResetEntry(g_PanViewXMin),
    stores::ResetEntry(g_PanViewXMax),
    stores::ResetEntry(g_EraseTrimmedRoi),
    stores::ResetEntry(g_DragTrimmedRoi),
    stores::ResetEntry(g_EraseTargetRoi),
    stores::ResetEntry(g_CommitRemovesContained),
    stores::ResetEntry(g_KeepMarkerHighlight),
    stores::ResetEntry(g_HighlightedMarker),
    stores::ResetEntry(g_MarkerHighlightShown),
    stores::ResetEntry(g_HoveredFoundPeak),
    stores::ResetEntry(g_PendingUserLineChannel),
    stores::ResetEntry(g_IdOverlayLineTops),
    stores::ResetEntry(g_MouseMoveRedraw),
    stores::ResetEntry(g_HoverFoundPeak),
    stores::ResetEntry(g_HoverSearchPeak),
    stores::ResetEntry(g_HighlightedMarkerDrawnAt),
    stores::ResetEntry(g_SumWindowShadeUsed),
    stores::ResetEntry(g_NormWindowShadeUsed),
    stores::ResetEntry(g_SigmaStripPoints),
    stores::ResetEntry(g_SigmaStripPointCount),
    stores::ResetEntry(g_PeakLabelHidden),
    stores::ResetEntry(g_SecondLabelHidden),
    stores::ResetEntry(g_PeakLabelBoxes),
    stores::ResetEntry(g_SecondLabelBoxes),
    stores::ResetEntry(g_IdContinuumPoints),
    stores::ResetEntry(g_RoiShadePoints),
    stores::ResetEntry(g_RoiShadePointCount),
    stores::ResetEntry(g_RoiPolygons),
    stores::ResetEntry(g_RoiFitCurves),
    stores::ResetEntry(g_LastHighlightedRoiDrawn),
    stores::ResetEntry(g_FitPeakHighlighted),
    stores::ResetEntry(g_HighlightedFitPeak),
    stores::ResetEntry(g_CommitWithTail),
    stores::ResetEntry(g_CommitFromPeakClick),
    stores::ResetEntry(g_IdOverlayDrawnLate),
    stores::ResetEntry(g_IdOverlayLabelShown),
    stores::ResetEntry(g_IdOverlayLabelAttempts),
    stores::ResetEntry(g_RoiInfoTotal),
    stores::ResetEntry(g_RoiInfoCentroid),
    stores::ResetEntry(g_RoiInfoArea),
    stores::ResetEntry(g_RoiInfoFwhm),
    stores::ResetEntry(g_RoiInfoChiSquared),
    stores::ResetEntry(g_RoiFitCurve),
    stores::ResetEntry(g_RoiInfoLines),
    stores::ResetEntry(g_RoiInfoBoxKind),
    stores::ResetEntry(g_RoiInfoBoxShown),
    stores::ResetEntry(g_QuietRoiInfo),
    stores::ResetEntry(g_PictureCopyActive),
    stores::ResetEntry(g_FitOverlayPoints),
    stores::ResetEntry(g_YZoomPreviewMin),
    stores::ResetEntry(g_YZoomPreviewMax),
    stores::ResetEntry(g_YZoomPreviewPending),
    stores::ResetEntry(g_SecondOffsetAtDragStart),
    stores::ResetEntry(g_SecondLogOffsetAtDragStart),
    stores::ResetEntry(g_SecondOffsetDragging),
    stores::ResetEntry(g_LastPictureFormat),
    stores::ResetEntry(g_ClickZoomMode),
    stores::ResetEntry(g_PrintingPage),
    stores::ResetEntry(g_UserLineClickTick),
    stores::ResetEntry(g_MarkerMoveTick),
    stores::ResetEntry(g_LinePickerClosedTick),
    stores::ResetEntry(g_ThumbCentreClickTick),
    stores::ResetEntry(g_ScrollAutoscaleTick),
    stores::ResetEntry(g_PlotScales),
};

}  // namespace

// Depends on the table having been built, so it must not run from a static initialiser in another
// source, where the order is not fixed. It restores values only and draws nothing itself.
void ResetPlotStores() { kPlotStoresResets.Apply(); }
