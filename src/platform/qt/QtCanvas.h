// The canvas on QPainter: draws into a QImage with GDI's conventions (see Canvas.h): no
// antialiasing, fonts at 96 dots per inch, lines of width 1 without their end pixel, styled
// lines with background-coloured gaps in opaque mode, even-odd fills, text placed by its
// top-left corner.  Lines and shapes are clipped to a margin around the picture first, so points
// far outside it are drawn exactly as far as they show and cost nothing.
#pragma once

#include <QFont>
#include <QImage>

#include "platform/Canvas.h"

class QPainterPath;

namespace platform::qt {

class QtCanvas : public Canvas {
 public:
  // What GetPixel returns outside the picture (GDI's CLR_INVALID).
  static constexpr Colour kInvalidColour = 0xFFFFFFFF;

  // A canvas with its own RGB32 picture, white at first.
  QtCanvas(int width, int height);
  // A canvas over the caller's picture (a window's surface, say), which must outlive it.  A
  // picture that is not RGB32 is converted to RGB32 in place.
  explicit QtCanvas(QImage& target);
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  QImage& Image() { return *image_; }
  const QImage& Image() const { return *image_; }

  int Width() const override { return image_->width(); }
  int Height() const override { return image_->height(); }

  Pen SelectPen(const Pen& pen) override;
  Brush SelectBrush(const Brush& brush) override;
  Font SelectFont(const Font& font) override;
  Colour SetTextColour(Colour c) override;
  Colour SetBackgroundColour(Colour c) override;
  BackgroundMode SetBackgroundMode(BackgroundMode m) override;

  void FillRect(const Rect& r, Colour c) override;
  void Rectangle(const Rect& r) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const std::vector<Point>& points) override;
  void Polygon(const std::vector<Point>& points) override;
  void PolyPolygon(const std::vector<std::vector<Point>>& polygons) override;
  void FillPath(const std::vector<Point>& points) override;
  void TextOut(int x, int y, const std::string& text) override;
  Size GetTextExtent(const std::string& text) override;
  void SetPixel(int x, int y, Colour c) override;
  // kInvalidColour outside the picture.
  Colour GetPixel(int x, int y) const override;
  // Any canvas can be the source; a QtCanvas is read directly, others pixel by pixel.  The
  // blocks are clipped to both pictures; StretchBlt picks the nearest source pixel.
  void BitBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy,
              RasterOp op = RasterOp::Copy) override;
  void StretchBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy, int sw,
                  int sh) override;

 private:
  // False when there is no picture; makes sure the picture is RGB32.
  bool Ready();
  // Strokes what `draw` draws with the current pen (opaque gaps first), if it is not null.  An
  // open line passes its `end`.
  template <typename Draw>
  void Stroke(Draw draw, const Point* end = nullptr);
  // Fills a closed shape with the current brush, if it is not null.
  void FillShape(const QPainterPath& shape);

  QImage owned_;
  QImage* image_;
  Pen pen_;
  Brush brush_;
  Font font_;
  QFont qfont_;  // font_ as Qt draws it
  Colour textColour_ = 0x000000;
  Colour backgroundColour_ = 0xFFFFFF;
  BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
  Point position_;
};

// The picture of any canvas as an RGB32 image: shared with a QtCanvas, read pixel by pixel from
// other kinds.
QImage CanvasImage(const Canvas& canvas);

}  // namespace platform::qt
