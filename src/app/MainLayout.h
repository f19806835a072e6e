// The main window's layout rules as plain arithmetic over rectangles in client pixels.  The window
// measures a few anchor controls as its template laid them out; from them follow the plot box,
// the scroll bars beside it, the calibration sliders and the tab control with its pages.  A resize
// only shifts these rectangles by the change of client size, so growing and shrinking back gives
// the set-up layout again.  The widgets take the results; nothing here knows a widget.
//
// Rectangles are platform::Rect: right and bottom lie one past the last pixel, width = right -
// left.  The plot box is the exception: its four values are the pixel columns and rows the plot
// engine is given (InitPlotBox), as the rules compute them.
#pragma once

#include <functional>
#include <utility>

#include "platform/HostServices.h"
#include "stores/AppStores.h"

LayoutScales ComputeLayoutScales(const platform::Rect& calibrationGroup);

// The share of its height the plot keeps while the sigma strip is shown, in percent.
inline constexpr int kPlotPercentWithStrip = 80;

// The set-up layout: the template's controls placed by the set-up rules.
MainLayout SetupLayout(const MainTemplate& t, const LayoutScales& scales);

// The layout after the client grew by (dx, dy) since set-up, with or without the sigma strip.
// `setup` is the result of SetupLayout and `t` the template it came from.
MainLayout ResizeLayout(const MainTemplate& t, const MainLayout& setup, const LayoutScales& scales, int dx,
                        int dy, bool strip);

// The smallest client size the window may be given.
platform::Size MinimumClientSize(const MainTemplate& t, const MainLayout& setup, const LayoutScales& scales);

// True when the virtual screen cannot show the client area at its template size.
bool ScreenTooSmall(platform::Size virtualScreen, int clientWidth, int clientHeight);

// The window size after the start-up enlargement: on a virtual screen taller than 1100 pixels the
// width grows by 5 % and the height by 8 %, each only where 1.5 times the measured side is less
// than the screen's.
platform::Size EnlargedWindowSize(platform::Size measured, platform::Size virtualScreen);

// The X scroll bar (range 0 .. 30000) for the window [xmin, xmax]: page and position.
struct XScrollSetting {
  int page = 0;
  int position = 0;
};
XScrollSetting InitialXScroll(double xmin, double xmax);

// ---- The point pop-up dialogs centre on ------------------------------------------------------------

// The centre from the screen rectangles of the horizontal bar 1035 and the Y bar 1036.
platform::Point DialogCentre(const platform::Rect& xBarScreen, const platform::Rect& yBarScreen);

// Sets g_DialogCentreX/Y from the main window's bars (scrollBarRects, app/AppUpcalls.h).
void UpdateDialogCentre();
