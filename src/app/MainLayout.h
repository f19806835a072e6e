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

// The anchors as the template lays them out (client pixels), and the client size at set-up.
struct MainTemplate {
  int clientWidth = 0, clientHeight = 0;
  platform::Rect xScrollBar;        // 1035, horizontal, above the plot
  platform::Rect yScrollBar;        // 1036, Y zoom
  platform::Rect secondBar;         // 1037, the second spectrum's multiplier
  platform::Rect tabs;              // 1019
  platform::Rect zeroGroup;         // 1053 "Zero Offset"
  platform::Rect gainGroup;         // 1054 "Gain Adjust"
  platform::Rect zeroSlider;        // 1016
  platform::Rect gainSlider;        // 1017
  platform::Rect secondGroup;       // 1205 "Load  Second/Back  Spectrum"
  platform::Rect calibrationGroup;  // 1085 "Calibration Check"
  platform::Rect labelsButton;      // 1267 "Peak Labels On/Off"
  platform::Rect stripSpin;         // 1345, the sigma strip's up-down control
};

// The factors by which the system drew the template larger than its design size; never below
// 1.00001.
struct LayoutScales {
  double x = 1.00001;
  double y = 1.00001;
};
LayoutScales ComputeLayoutScales(const platform::Rect& calibrationGroup);

struct PlotBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PlotBox&) const = default;
};

// Where the moved controls stand.
struct MainLayout {
  platform::Rect xScrollBar, yScrollBar, secondBar, tabs, page;
  platform::Rect zeroGroup, gainGroup, zeroSlider, gainSlider;
  platform::Rect labelsButton;
  PlotBox plot;
  // The sigma strip under the plot (only while it is shown): its rows, centre line and up-down
  // control.
  bool strip = false;
  int stripTop = 0, stripBottom = 0, stripCentre = 0;
  platform::Rect stripSpin;
};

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

// Roughly the middle of the plot, in screen pixels; UpdateDialogCentre sets it.
extern int g_DialogCentreX;
extern int g_DialogCentreY;

// The centre from the screen rectangles of the horizontal bar 1035 and the Y bar 1036.
platform::Point DialogCentre(const platform::Rect& xBarScreen, const platform::Rect& yBarScreen);

// Sets g_DialogCentreX/Y from the main window's bars.  Without a main window it changes nothing.
void UpdateDialogCentre();
// The main window's source of the two bars' screen rectangles (1035, 1036); an empty function
// removes it.
using ScrollBarRects = std::function<std::pair<platform::Rect, platform::Rect>()>;
void SetDialogCentreSource(ScrollBarRects source);
