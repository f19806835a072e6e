// What the plot needs of the main window, which owns it: the window surface that the plot and its
// axes draw on, fresh off-screen pictures, a few controls by id, the horizontal scroll bar above
// the plot and the tab pages.  The main window implements PlotHost and installs it before it lays
// the plot out; tests and window-less runs use RecordingPlotHost.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/Canvas.h"
#include "platform/RecordingCanvas.h"

// Controls of the main window that the plot shows, hides or writes (through Controls(),
// app/MainWindowControls.h).
inline constexpr int kClearSecondButtonId = 1051;     // "Clear Second Spectrum"
inline constexpr int kSecondOffsetBarId = 1037;       // the second spectrum's vertical scroll bar
inline constexpr int kSecondFileNameEditId = 1013;    // the second spectrum's name box
inline constexpr int kXScrollBarId = 1035;            // the horizontal bar above the plot

class PlotHost {
 public:
  virtual ~PlotHost() = default;

  // The window surface: an image behind the main window's plot area (plot box, axis margins,
  // sigma strip and the strip right of the box), in client coordinates.  The engine blits its
  // pictures into it and the axis engines draw on it straight.
  virtual platform::Canvas& Surface() = 0;
  // Shows what was drawn on the surface: at the next paint, or at once when `sync` (the
  // animations, which wait between frames without running the event loop).
  virtual void Present(bool sync) = 0;
  // A new off-screen picture of the given size (clamped to 0), of the kind the surface can blit.
  virtual std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) = 0;

  // The horizontal scroll bar 1035 in the Win32 model: range 0 .. 30000 (set once by the main
  // window), then page and position as the view computes them; the bar redraws.
  virtual void SetXScrollBar(int page, int position) = 0;
  // Shows tab page `index` (0 .. 5) on top of anything that overlaps it.
  virtual void ShowTabPage(int index) = 0;
  // Gives the keyboard focus to the plot's hidden key edit box 1025.
  virtual void FocusPlotKeys() = 0;
};

// The host in force: PlotUpcalls::plotHost, or until the main window sets it a RecordingPlotHost of
// its own.
PlotHost& GetPlotHost();

// The plot's key box takes the focus when a spectrum is shown, unless the peak-label window is open
// (the ending of the display toggles).
void FocusKeysAfterToggle();

// A Win32 scroll bar (range minimum .. maximum, page, position) as a Qt-style bar sees it: the
// thumb positions run from `minimum` to `maximum` = Win32 maximum - page + 1, the page step is the
// page, and the value is the position kept inside that range.  The horizontal plot bar counts
// from the right (position 30000 - page shows X from 0), but its thumb stands where the Win32 bar
// would put it; the mapping is the same both ways, value = position.
struct ScrollBarSetting {
  int minimum = 0;
  int maximum = 0;
  int pageStep = 0;
  int value = 0;
};
ScrollBarSetting ScrollBarFromWin32(int rangeMin, int rangeMax, int page, int position);

// A host without a window: the surface and the pictures are recording canvases, and every call is
// remembered for tests.
class RecordingPlotHost : public PlotHost {
 public:
  explicit RecordingPlotHost(int surfaceWidth = 1200, int surfaceHeight = 800);
  ~RecordingPlotHost() override;

  platform::Canvas& Surface() override;
  void Present(bool sync) override;
  std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) override;
  void SetXScrollBar(int page, int position) override;
  void ShowTabPage(int index) override { shownTab_ = index; }
  void FocusPlotKeys() override { ++focusCount_; }

  // The surface as the recording canvas it is.
  platform::RecordingCanvas& Recording() { return *surface_; }
  int PresentCount() const { return presents_; }
  int SyncPresentCount() const { return syncPresents_; }
  int XScrollPage() const { return scrollPage_; }
  int XScrollPosition() const { return scrollPosition_; }
  int ShownTab() const { return shownTab_; }
  int FocusCount() const { return focusCount_; }
  // Called at every Present, after it is counted (tests look at the view frame by frame).
  void OnPresent(std::function<void(bool sync)> action) { onPresent_ = std::move(action); }

 private:
  std::unique_ptr<platform::RecordingCanvas> surface_;
  int presents_ = 0;
  int syncPresents_ = 0;
  int scrollPage_ = -1;
  int scrollPosition_ = -1;
  int shownTab_ = -1;
  int focusCount_ = 0;
  std::function<void(bool)> onPresent_;
};

// Installs a host for the life of the object and puts the previous one back.
class PlotHostScope {
 public:
  explicit PlotHostScope(PlotHost& host);
  ~PlotHostScope();
  PlotHostScope(const PlotHostScope&) = delete;
  PlotHostScope& operator=(const PlotHostScope&) = delete;

 private:
  PlotHost* previous_;
};
