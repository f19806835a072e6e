// The window surface of the plot: the image behind the main window's plot area (the plot box,
// its axis margins, the sigma strip and the strip right of the box), in client coordinates.  The
// plot engine blits its pictures into it and the axis engines draw on it straight; the main
// window's plot widget paints it, and its PlotHost hands out this surface and pictures made here.
#pragma once

#include <QCursor>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/qt/QtCanvas.h"

class PlotSurface {
 public:
  // A surface of the given size, in the button-face colour of the axis margins.
  explicit PlotSurface(int width = 0, int height = 0);
  PlotSurface(const PlotSurface&) = delete;
  PlotSurface& operator=(const PlotSurface&) = delete;

  // A new size after the window changed size: the surface starts over in the margin colour
  // (the engine and the axes draw it again).
  void Resize(int width, int height);

  const QImage& Image() const { return image_; }
  platform::Canvas& Canvas() { return canvas_; }
  // An off-screen picture the surface can blit from directly.
  static std::unique_ptr<platform::Canvas> CreatePicture(int width, int height);

 private:
  QImage image_;
  platform::qt::QtCanvas canvas_;
};

class QScrollBar;
class QWidget;

// Turns the Qt mouse events of the widget that shows the plot (whose coordinates are the main
// window's client coordinates) into the plot's handlers (plot/PlotMouse.h).  Installed as an event
// filter; the events still get their default handling.
class PlotInputRouter : public QObject {
 public:
  explicit PlotInputRouter(QWidget* plot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* plot_;
};

// Fills PlotInput()'s window slots: the host's mouse-button state and the cursors of `plot`, until
// `plot` is destroyed, which empties them.  The services of the loader and the shell are
// installed by InstallUpcalls.
void InstallPlotUpcalls(QWidget* plot);

// The cursor of a cursor picture id (0 the arrow): the embedded picture with its hot spot, or a
// built-in cursor of the same kind when the picture is not embedded.
QCursor PlotCursorShape(int id);

// Maps the Qt bars onto the plot's scroll-bar handlers with the Win32 codes: arrows and trough
// clicks from the bars' actions, thumb moves (and a press on the resting thumb of the vertical
// bars) as thumb tracking, and the button's release as the end of the scroll, after which the
// vertical bars go back to their rest position without a message.
void ConnectPlotScrollBars(QScrollBar* xBar, QScrollBar* yZoomBar, QScrollBar* secondBar);
// One vertical bar resting at its middle, as the plot's vertical bars: `handler` gets the Win32
// code and the thumb position (0 for every code but the thumb track, the release included).
void ConnectRestingBar(QScrollBar* bar, std::function<void(int code, int position)> handler);
