// Stores of the spectrum plot: scales, axes, layers, labels, the mouse and scroll-bar state and the
// plot's pictures.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "stores/PeakStores.h"

// Pens the mouse code draws on the window with, rebuilt with the category pens.
enum PlotScreenPen : int {
  kScreenPenNoneLine = 0,
  kScreenPenVeryWeakLine,
  kScreenPenWeakLine,
  kScreenPenStrongLine,
  kScreenPenCalibLine,
  kScreenPenCalibLine3,
  kScreenPenLibraryLine,
  kScreenPenSearchLine3,
  kScreenPenSearchLine1,
  kScreenPenRed3,
  kScreenPenRed1,
  kScreenPenRed2,
  kScreenPenPurple,
  kPlotScreenPenCount
};

// The button-face colour the axis margins are erased with: one fixed colour here.
inline constexpr platform::Colour kButtonFaceColour = platform::RGB(240, 240, 240);

// Picture formats: 0 no file, 1 JPEG, 2 BMP, 3 TIFF, 4 GIF, 5 the small JPEG of the upload format.
inline constexpr int kPictureNoFile = 0;
inline constexpr int kPictureJpeg = 1;
inline constexpr int kPictureBmp = 2;
inline constexpr int kPictureTiff = 3;
inline constexpr int kPictureGif = 4;
inline constexpr int kPictureUpload = 5;

// Cursor pictures (resource ids): the magnifier and the hand come in a light-outlined variant for
// a dark plot background (155, 167) and a dark one for a light background (173, 174).
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorMagnifierDark = 155;
inline constexpr int kCursorMagnifierLight = 173;
inline constexpr int kCursorHandDark = 167;
inline constexpr int kCursorHandLight = 174;
inline constexpr int kCursorEdge = 229;

// The marker line before a click moved it (energy, column, channel), the time of that move and
// whether it recorded an undo step; a double-click within 0.75 s puts the line back.
struct MarkerLinePlace {
  double energy = 0.0;
  int pixel = 0;
  double channel = 0.0;
};

// Only the engine writes them; they stay 0 until it has laid the plot out.
struct PlotScales {
  double logYScale = 0.0;         // pixels per decade of the logarithmic Y axis
  double log10YMax = 0.0;         // log10 of the Y window's top
  double log10YMinFloored = 0.0;  // log10 of the Y window's floored bottom
  double yScale = 0.0;            // pixels per count of the linear Y axis
  double xScale = 0.0;            // pixels per X-axis unit (keV, or channels in channel view)
};

inline constexpr int kPlotValueCapacity = 34001;  // values per spectrum, channel c at element c
inline constexpr int kPlotPointCapacity = 66001;  // pixel points per trace
inline constexpr int kLineMarkerCapacity = 1000;
inline constexpr int kLineMarkerTextSlots = 1001;
// The marker collection hands the search-peak index of marker j over at element 4j.
inline constexpr int kLineMarkerSearchPeakSlots = 4 * kLineMarkerCapacity;

inline constexpr int kPlotPaletteSize = 17;
inline constexpr int kLegendTextCount = 15;
struct AplotState {
  int boxReady = 0;  // 1 once the first APLOT_INIT has run
  int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;  // client pixels
  int imageWidth = 0;   // boxRight - boxLeft + 1
  int imageHeight = 0;  // boxBottom - boxTop + 6
  int plotHeight = 0;   // boxBottom - boxTop: the picture row of the Y window's bottom
  int legendWidth = 0, legendTop = 0, legendLeft = 0;
  platform::Colour backgroundColor = 0;
  platform::Colour textColor = platform::RGB(255, 255, 255);
  platform::Colour labelColor = 0;
  // Y window.
  double yMin = 0.0, yMax = 0.0;
  int logY = 0;
  double yScale = 0.0;     // pixels per count
  double logYScale = 0.0;  // pixels per decade
  int yReady = 0;
  // X window, in X-axis units (keV, channels or seconds).
  double xMin = 0.0, xMax = 0.0;
  double xScale = 0.0;  // pixels per X unit
  int xReady = 0;
  int legendOn = 0;
  int primaryPointCount = 0;
  int secondPointCount = 0;
  // The line-marker table in energy order.
  int markerCount = 0;
  double markerPositions[kLineMarkerCapacity] = {};
  double markerValues[kLineMarkerCapacity] = {};  // drawing category 1 .. 8
  std::string markerTexts1[kLineMarkerTextSlots];
  std::string markerTexts2[kLineMarkerTextSlots];
  std::string legendTexts[kLegendTextCount];
  // Drawing categories 1 .. 8 that the last draw met among the markers (element 0 unused).
  int categoryShown[9] = {};
  // The off-screen pictures: the plot (imageWidth x imageHeight) and the sigma strip.  The
  // window surface is the host's.
  std::unique_ptr<platform::Canvas> plotPicture;
  std::unique_ptr<platform::Canvas> sigmaPicture;
  int firstCallDone = 0;  // the brushes are made on the first call of any command
  // Fonts.  8.5 points and 8 points are both 11 pixels at 96 dots per inch, so the two 8.5-point
  // fonts are 8-point fonts here.
  platform::Font labelFont{"Arial", 8};
  platform::Font smallFont{"Arial", 8};
  platform::Font statusFont{"Arial", 9};
  platform::Font presentationFont{"Arial", 10};
  // Pens.
  platform::Pen penPlot1, penPlot2;
  platform::Pen penNoneLine, penVeryWeakLine, penWeakLine, penStrongLine, penCalibLine, penLibraryLine;
  platform::Pen penSearchLineThick, penSearchLine;
  platform::Pen penGrey, penWhite, penWhiteDotted, penBlack;
  platform::Pen penRedThin, penWhiteThin;
  platform::Pen penYellow, penYellow2nd, penYellow3rd;
  platform::Pen penRed, penRed2, penRed5, penOlive, penBlue2, penPurple2, penPurple;
  // Brushes.
  platform::Brush brushShade, brushRed, brushYellow, brushNearWhite, brushPlot1;
};

struct LabelLayout {
  double xValue = 0.0;  // primary labels: X value of the label's channel
  std::string line1;    // at most 19 characters each
  std::string line2;
  int width1 = 0;       // pixels in the label font
  int width2 = 0;
  int anchor = 0;       // channel of the largest count near the label
};

inline constexpr int kAxisLabelCapacity = 20;
inline constexpr int kXMinorTickCapacity = 100;
inline constexpr int kYMinorTickCapacity = 1001;
struct XAxisState {
  int left = 0, top = 0, right = 0, bottom = 0;
  platform::Rect erase;
  int initialised = 0, drawn = 0;
  double xMin = 0.0, xMax = 1000.0, span = 0.0, pixelsPerUnit = 0.0;
  double majorStep = 0.0, minorStep = 0.0;
  int majorCount = 0;
  std::string numberTexts[kAxisLabelCapacity];
  int numberColumns[kAxisLabelCapacity] = {};
  int majorColumns[kAxisLabelCapacity] = {};
  int minorCount = 0;
  int minorColumns[kXMinorTickCapacity] = {};
  std::string title;
  int titleColumn = 0;
};

struct YAxisState {
  int left = 0, top = 0, right = 0, bottom = 0;
  platform::Rect erase;
  int initialised = 0, drawn = 0, fallbackLabels = 0;
  double yMin = 0.0, yMax = 1000.0;
  int logY = 0;
  int majorCount = 0;
  int majorRows[kAxisLabelCapacity] = {};
  std::string majorTexts[kAxisLabelCapacity];  // numbers; exponents on a logarithmic axis
  platform::Point majorTextAt[kAxisLabelCapacity];
  int minorCount = 0;
  int minorRows[kYMinorTickCapacity] = {};
  int fallbackCount = 0;
  std::string fallbackTexts[kAxisLabelCapacity];
  platform::Point fallbackTextAt[kAxisLabelCapacity];
  int titleRow = 0;
};

// Peak-label placement: hidden flags that outlive the draw (kept while g_ReuseLabelLayout is 1)
// and the boxes of the drawn labels, left, top, right, bottom (bottom = the peak's row).  A
// hidden primary label's box is (-100, 0, -100, 0), a hidden second-spectrum label's (0, 0, 0, 0).
// The identification overlay writes its label boxes into g_PeakLabelBoxes from entry 0 on.
inline constexpr int kPeakLabelBoxCapacity = 2000;

struct RoiPolygons {
  int pointCounts[kRoiCapacity] = {};
  int firstPoints[kRoiCapacity] = {};
  int polygonCounts[kRoiCapacity] = {};
  int polygonCount = 0;
  int highlightedPolygon = -1;
  int highlightedSecondPoint = 0;
};

// The fit curves of the highlighted ROI, in picture pixels.  Each list stops growing at its last
// slot (later points overwrite it).
inline constexpr int kFitSumCapacity = 10001;

struct RoiFitCurves {
  platform::Point peakPoints[kPlotPointCapacity];
  int peakPointCount = 0;
  platform::Point backgroundPoints[kPlotPointCapacity];
  int backgroundPointCount = 0;
  double sumValues[kFitSumCapacity] = {};
  platform::Point sumPoints[kFitSumCapacity];
  int sumPointCount = 0;
  // The continuations beyond the ROI: peak plus background, and background alone.
  platform::Point leftPeak[kFitSumCapacity], leftBackground[kFitSumCapacity];
  int leftCount = 0;
  platform::Point rightPeak[kFitSumCapacity], rightBackground[kFitSumCapacity];
  int rightCount = 0;
  int peakFirst[kRoiFitPeakCapacity] = {}, peakCount[kRoiFitPeakCapacity] = {};
  int backgroundFirst[kRoiFitPeakCapacity] = {}, backgroundCount[kRoiFitPeakCapacity] = {};
};

// The ROI info box: the values of the last box, the fitted model per ROI channel, its five lines,
// its kind (1 fit, 2 failure) and whether one was drawn since the last full draw.
inline constexpr int kRoiFitCurveCapacity = 10001;

// The tops of the identification overlay's line shapes as last drawn (autoscale fits them).
inline constexpr int kIdOverlayLineTopCapacity = 2000;

struct IdOverlayLineTops {
  int count = 0;
  double channels[kIdOverlayLineTopCapacity] = {};
  double tops[kIdOverlayLineTopCapacity] = {};  // counts
};

// The format of the last picture written (1 JPEG, 2 BMP, 3 TIFF, 4 GIF, 5 the upload picture); the
// save dialog opens on its filter.  The folder of the last picture is g_FilePaths.pictureFolder
// (app/StartupConfig.h).
extern int g_LastPictureFormat;

extern int g_LastMouseX, g_LastMouseY;  // last pointer position handled, -1 at start
extern int g_ReadoutIsNA;               // 1 while the read-out shows "NA"
extern int g_MarkerHighlightX;          // client column of the drawn marker highlight
extern int g_HoverFitDone;              // the highlighted ROI was fitted for the fitted-peak hover
extern int g_PanMoveUndoTaken;          // the pan in progress recorded its undo step
extern int g_UserLinesMoved;            // a user line was dragged
extern int g_RoiResizing;               // set around the redraws of an ROI edge drag
// Right-click targets, set by a right press and read by its release.
extern int g_RightClickRoi;         // 1-based ROI, 0 none

extern int g_RightClickLabel;       // 1-based peak label hit outside every ROI, 0 none
extern int g_RightClickLabelInRoi;  // 1-based peak label hit while ROIs exist, 0 none
extern double g_RightClickChannel;
// The user-line question of the calibration page: timer 0x19D armed, the click's time, and what
// the click really added (the entry and the undo step), which a take-back removes again.
extern int g_UserLineTimerPending;

extern long long g_UserLineClickTick;
extern int g_UserLineEntryAdded;
extern int g_UserLineUndoRecorded;
extern MarkerLinePlace g_PrevMarkerLine;
extern long long g_MarkerMoveTick;
extern int g_MarkerMoveUndoRecorded;
// Set by MarkRoiAroundPeak to ask for one retry (1); 2 while the retry runs.
extern int g_MarkRoiRetry;

// Set around FitRoiAndPickPeak calls that must not redraw.
extern int g_QuietPeakPick;

// The cursor last set on the plot (a resource id above, 0 the arrow) and whether the plot holds
// the mouse capture.
extern int g_PlotCursor;

extern int g_PlotMouseCaptured;
// Flags of other capabilities that no capability built so far declares; each owner takes its
// flag over when it is built.
// The toolbar's magnifier tool is selected (click-zoom mode; the main window's toolbar).
extern int g_ClickZoomMode;

// The main window's gain edit 1011 / offset edit 1010 has the keyboard focus (calibration
// controls), and the sum/escape-peak window's edit 1011 has it (peak capability).
extern int g_GainEditFocused;

extern int g_OffsetEditFocused;
extern int g_SumToolEditFocus;
// Set by the callers around CopyPlotGraphics: 1 while the picture is for the printer or a file.
extern int g_PictureForOutput;

extern int g_PictureFileFormat;
// Size of the last picture.
extern int g_PictureWidth;

extern int g_PictureHeight;
// The last picture, kept until the next call (printing copies it out).
extern std::unique_ptr<platform::Canvas> g_PictureCanvas;

// The file the picture is written to while g_PictureFileFormat is above 0.
extern std::string g_PictureFilePath;

extern double g_YZoomPreviewMin, g_YZoomPreviewMax;
extern int g_YZoomPreviewPending;
extern double g_SecondOffsetAtDragStart, g_SecondLogOffsetAtDragStart;
extern int g_SecondOffsetDragging;
extern long long g_ThumbCentreClickTick;
extern long long g_ScrollAutoscaleTick;
extern PlotScales g_PlotScales;
extern AplotState g_AplotState;
// log10 of the Y window's ends; the bottom is floored at 0.4.
extern double g_PlotLogYMin;

extern double g_PlotLogYMax;
// Rows of the plot picture in client pixels: the box top, and the box bottom + 5.
extern int g_PlotImageTop;

extern int g_PlotImageBottom;
extern platform::Colour g_ButtonFaceColor;
// Height of the sigma strip picture (the window layout sets it too).
extern int g_SigmaStripHeight;

// 1 while the engine holds primary or second-spectrum values.
extern int g_PlotPrimaryLoaded;

extern int g_PlotSecondLoaded;
// The colours the category pens are made of, in the order of PlotPaletteEntry.
extern platform::Colour g_PlotPalette[kPlotPaletteSize];

extern platform::Pen g_PlotScreenPens[kPlotScreenPenCount];
// Values of each spectrum (channel c at element c) and their log10 with floors; the counts loaded.
extern double g_PlotPrimaryValues[kPlotValueCapacity];

extern double g_PlotPrimaryLog[kPlotValueCapacity];
extern int g_PlotPrimaryCount;
extern double g_PlotSecondValues[kPlotValueCapacity];
extern double g_PlotSecondLog[kPlotValueCapacity];
extern int g_PlotSecondCount;
// Pixel points of the two traces in the plot picture; the counts are in g_AplotState.
extern platform::Point g_PlotPrimaryPoints[kPlotPointCapacity];

extern platform::Point g_PlotSecondPoints[kPlotPointCapacity];
// Value index of the first point (one channel left of the window) and of the last channel placed.
extern int g_PlotPrimaryFirstIndex, g_PlotSecondFirstIndex;

extern int g_PlotPrimaryLastIndex, g_PlotSecondLastIndex;
// Width in pixels of one primary channel at the wider end of the window.
extern double g_PlotChannelWidth;

// Channels at least this wide (pixels) count as wide.
extern const double g_ThinLineLimit;

extern int g_WideChannels;
// 1 when the last trace was built as histogram steps.
extern int g_PrimaryHistogramDrawn, g_SecondHistogramDrawn;

// Where a calibration turns back on itself inside the drawn range.
extern int g_PrimaryWraps, g_SecondWraps;

extern double g_PrimaryWrapChannel, g_SecondWrapChannel;
extern double g_PrimaryWrapEnergy, g_SecondWrapEnergy;
// The marker table as the rest of the program reads it (element i = marker i, in energy order).
extern int g_LineMarkerCount;

extern double g_LineMarkerXValues[kLineMarkerCapacity];    // X value (recomputed for kinds 4 and up)
extern double g_LineMarkerPositions[kLineMarkerCapacity];  // kinds 4 and up: the channel
extern double g_LineMarkerValues[kLineMarkerCapacity];     // drawing category 1 .. 8
// 1 shown calibration line, 2 overlay nuclide line, 3 library line, 4 found peak, 5 user line,
// 6 calibration line.
extern int g_LineMarkerKinds[kLineMarkerCapacity];

extern int g_LineMarkerSources[kLineMarkerCapacity];  // index in its source list
extern std::string g_LineMarkerTexts1[kLineMarkerCapacity];
extern std::string g_LineMarkerTexts2[kLineMarkerCapacity];
// Search-peak index behind each found peak (handed in at element 4i, then compacted).
extern int g_LineMarkerSearchPeaks[kLineMarkerSearchPeakSlots];

extern int g_LineMarkerImageX[kLineMarkerCapacity];  // column in the plot picture
extern int g_LineMarkerPixels[kLineMarkerCapacity];  // the same in client pixels
// 1 when the marker pixels must be recomputed (new markers, X window or calibration).
extern int g_PlotMarkersStale;

// The line-width and presentation state the category pens were last built for.
extern int g_PensBuiltWide;

extern int g_PensBuiltPresentation;
// The status line drawn into the picture, and whether it is there.
extern int g_StatusTextShown;

extern std::string g_StatusText;
extern LabelLayout g_PeakLabelLayout[kPeakLabelSlots];
extern LabelLayout g_SecondLabelLayout[kPeakLabelSlots];
// Tallest label line measured so far, in pixels (15 at start; it only grows).
extern int g_PeakLabelTextHeight;

// The grey line at the press column: requested by the mouse code, drawn by the show step.
extern int g_CursorLineRequested;

extern int g_CursorLineDrawn;
extern platform::Pen g_CursorLinePen;
// 1 while the show step must leave the window alone (the gain slider redraws many times).
extern int g_PlotShowSuppressed;

extern XAxisState g_XAxisState;
extern YAxisState g_YAxisState;
// 1 when the X axis shows channels whatever calibration is chosen (identity calibration of a
// type-88 system, or a neutron file).
extern int g_XAxisForcedChannels;

extern double g_PlotXMin, g_PlotXMax;  // X-axis units
extern double g_PlotYMin, g_PlotYMax;  // counts
extern int g_PlotLogY;
extern int g_XScrollRange;  // the horizontal bar's range 0 .. 30000
extern int g_XScrollPage;
extern double g_PlotXFullMax;  // full-scale end of the X axis as UpdateXScrollBar last found it
extern double g_PlotXSpan;     // width of the X window as UpdateXScrollBar last measured it
// 1 around interactive redraws that keep the peak labels where the last full layout put them.
extern int g_ReuseLabelLayout;

// 1 when the last AutoscalePlotY reached another window than it started from.
extern int g_AutoscaleChangedY;

// ComputeVisibleYRange: 0 normal (applied), 1 narrowed measure of the drag autoscale, 2 measure
// for ZoomPlotTo.
extern int g_YRangeMeasureMode;

// 1: Zoom Out Full (and calibration changes) are animated.
extern int g_AnimateChanges;

extern int g_DragStartX;  // client x where the left drag began; 0 = none
extern int g_PressOutsideBox;
extern int g_MarkingRoi;
extern int g_ErasingRoi;
extern double g_DragRangeLow, g_DragRangeHigh;  // X units; 1,000,000 and 0 = no range
extern double g_DragRangeLowChannel, g_DragRangeHighChannel;
extern int g_MarkStartsNewRoi;
extern int g_ZoomDragMoved;
extern float g_ZoomOutAmount;  // 1.0: to the full spectrum; 0.25: by two
extern int g_MarkerLineDrag;
extern int g_UserLineDrag;      // 1-based found-peak index
extern int g_UserLineDragArmed;
extern int g_PressedPeakLine;   // 1-based found-peak index
extern int g_RoiEdgeHover, g_RoiEdgeDrag, g_RoiEdgeDragUndoPending;
extern int g_PanStartX;  // client x where a right-button pan began; 0 = none
extern double g_PanViewXMin, g_PanViewXMax;
extern int g_EraseTrimmedRoi, g_DragTrimmedRoi;
extern int g_EraseTargetRoi;  // 0-based; -1 before the first erase step
extern long long g_LinePickerClosedTick;
// Set around ROI commits that also remove ROIs inside the new range.
extern int g_CommitRemovesContained;

// Set around draws that keep the highlighted marker.
extern int g_KeepMarkerHighlight;

// The marker under the pointer (-1 none) and whether its highlight is drawn.
extern int g_HighlightedMarker;

extern int g_MarkerHighlightShown;
// Found-list index of the user line under the pointer, -1 for none.
extern int g_HoveredFoundPeak;

// Channel of the found or calibration line that a confirmed user line becomes a calibration point
// for; 0 for none.
extern double g_PendingUserLineChannel;

// 1 while the mouse-move code redraws (the draw then keeps the sticky status hint).
extern int g_MouseMoveRedraw;

// The found peak and search peak under the pointer, for the peak-fit overlay.
extern int g_HoverFoundPeak;

extern int g_HoverSearchPeak;
// The marker slot the last draw met in category 8 (the highlighted marker), -1 none.
extern int g_HighlightedMarkerDrawnAt;

// The shades the last draw gave the count-rate windows.
extern platform::Colour g_SumWindowShadeUsed;

extern platform::Colour g_NormWindowShadeUsed;
// The residual curve of the sigma strip (filled by the identification overlay).
extern platform::Point g_SigmaStripPoints[kPlotPointCapacity];

extern int g_SigmaStripPointCount;
extern int g_PeakLabelHidden[kPeakLabelSlots];
extern int g_SecondLabelHidden[kPeakLabelSlots];
extern platform::Rect g_PeakLabelBoxes[kPeakLabelBoxCapacity];
extern platform::Rect g_SecondLabelBoxes[kPeakLabelSlots];
// The points of the last identification continuum curve, one per primary channel.
extern platform::Point g_IdContinuumPoints[kPlotValueCapacity];

// ROI shading: the polygons one after another (the shaded drag range too), and per ROI its point
// count (0 = not drawn) and first point; the polygons in drawing order; the highlighted ROI's
// polygon (-1 none) and its second point.
extern platform::Point g_RoiShadePoints[kPlotPointCapacity];

extern int g_RoiShadePointCount;
extern RoiPolygons g_RoiPolygons;
extern RoiFitCurves g_RoiFitCurves;
// The highlighted ROI at the last draw (never above g_RoiCount); the fitted peak drawn wide, and
// whether one was.
extern int g_LastHighlightedRoiDrawn;

extern int g_FitPeakHighlighted;
extern int g_HighlightedFitPeak;
// Set around APLOT_COMMIT_ROI: the new ROI gets a low-energy tail, or comes from a peak click.
extern int g_CommitWithTail;

extern int g_CommitFromPeakClick;
// The identification overlay: which position the last draw gave it (1 late, over the traces), and
// for each label attempt of its last pass whether the label was drawn.
extern int g_IdOverlayDrawnLate;

extern int g_IdOverlayLabelShown[kPeakLabelBoxCapacity];
extern int g_IdOverlayLabelAttempts;
extern double g_RoiInfoTotal, g_RoiInfoCentroid, g_RoiInfoArea, g_RoiInfoFwhm, g_RoiInfoChiSquared;
extern double g_RoiFitCurve[kRoiFitCurveCapacity];
extern std::string g_RoiInfoLines[5];
extern int g_RoiInfoBoxKind;
extern int g_RoiInfoBoxShown;
// Set by callers: no Messages-pane report at all, or none while the picture copy redraws.
extern int g_QuietRoiInfo;

extern int g_PictureCopyActive;
// The points of the last peak-fit overlay curve.
extern platform::Point g_FitOverlayPoints[kPlotPointCapacity];

extern IdOverlayLineTops g_IdOverlayLineTops;
// 1 while a page is prepared and printed; a second request meanwhile does nothing.
extern int g_PrintingPage;

// Puts every store of this header back to its start value.
void ResetPlotStores();
