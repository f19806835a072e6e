// The chart window while it shows the waterfall: the view set up after a build (or kept, or
// carried over a rebuild), the axes and title that follow the shown rows and columns, the
// controls the image brings and takes away, and leaving it for the curves again.  The window
// draws the image itself from the built model and the view (g_WaterfallView).
#pragma once

#include "charts/ChartWindow.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallView.h"

namespace waterfall {

// The view in force and back.
View ViewNow();
void SetViewNow(const View& view);
// The records the shown rows cover, in record-edge units.
RecordSpan RecordRangeNow();

// After BuildWaterfall: sets the view up (afresh after a build, carried over an update or a
// row combination), shows the image's controls and axes and the title.  `plotHeight` is the
// chart box's height in pixels.  When an update was pending and is still required, `update`
// runs (the Update Required action).
void EnterView(ChartControls& w, ViewEntry entry, bool updateWasPending, int plotHeight, void (*update)() = nullptr);
// The X-axis caption of g_WaterfallEnergyAxis.
void CaptionAxis(ChartControls& w);
// Back to the curves: the controls, captions and menu items as they were before.
void LeaveView(ChartControls& w);
// After the shown rows moved (scroll bar, wheel, keys): the Y axis, scroll bar and title.
void RefreshRows(ChartControls& w);
// After the shown columns or the calibration changed: also the energy range and the X axis.
void RefreshColumns(ChartControls& w);

// After the gamma detector selection may have changed: "Update Required" goes when the selection
// matches the one the image was built from again, and is required (and shown with the image)
// while it differs.  Without an image there is nothing to be out of date.
void CheckUpToDate(ChartControls& w);
// "Update Required": the image is built again from the current selection and shown with the
// view it had.  `box` is the chart box, blacked out meanwhile.
void UpdateImage(ChartControls& w, platform::Canvas& canvas, const platform::Rect& box);

// Puts the shown part of the built image, stretched to the chart box, on `canvas` inside `box`
// (the box's left edge stays the axis line).
void DrawImage(platform::Canvas& canvas, const platform::Rect& box);

}  // namespace waterfall

// The open chart window's waterfall after the calibration changed: its energy range, X axis and
// title, redrawn; nothing unless the waterfall is shown.
void DrawWaterfallTitle();
// The waterfall's X axis follows the main plot's: in keV or in channels.  The flag follows while
// an image exists; the open window's caption while it is shown.
void WaterfallAxisFollows(bool energyAxis);

// The same check on the open chart window, for the windows beside it that change the gamma
// selection (the detector layout window); nothing while the chart is closed.
void CheckWaterfallUpToDate();
