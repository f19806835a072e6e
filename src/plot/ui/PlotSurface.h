// The window surface of the plot: the image behind the main window's plot area (the plot box,
// its axis margins, the sigma strip and the strip right of the box), in client coordinates.  The
// plot engine blits its pictures into it and the axis engines draw on it straight; the main
// window's plot widget paints it, and its PlotHost hands out this surface and pictures made here.
#pragma once

#include <QImage>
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
