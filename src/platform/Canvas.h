// Our GDI: the drawing surface that the plot engine, the chart engine and the layout views
// draw through.  Implementations: QtCanvas (QPainter on a QImage, platform/qt) and
// RecordingCanvas (platform/RecordingCanvas.h) for tests.
//
// The model is GDI's: a current pen, brush, font, text colour, background colour and
// background mode; coordinates are device pixels with y growing downwards; lines leave out
// their end pixel; rectangles are half-open (right and bottom excluded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HostServices.h"

namespace platform {

// A colour as 0x00BBGGRR.
using Colour = uint32_t;
constexpr Colour RGB(unsigned r, unsigned g, unsigned b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr unsigned GetRValue(Colour c) { return c & 0xFF; }
constexpr unsigned GetGValue(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(Colour c) { return (c >> 16) & 0xFF; }

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;
  Colour colour = 0;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  bool null = false;  // a hollow brush fills nothing
  Colour colour = 0xFFFFFF;
  bool operator==(const Brush&) const = default;
};

enum class BackgroundMode { Transparent, Opaque };

// Raster operations used by the blits.
enum class RasterOp { Copy, And, Or, Xor };

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Current drawing objects; each Select returns the previous one, as GDI's SelectObject does.
  virtual Pen SelectPen(const Pen& pen) = 0;
  virtual Brush SelectBrush(const Brush& brush) = 0;
  virtual Font SelectFont(const Font& font) = 0;
  virtual Colour SetTextColour(Colour c) = 0;
  virtual Colour SetBackgroundColour(Colour c) = 0;
  virtual BackgroundMode SetBackgroundMode(BackgroundMode m) = 0;

  // Fills with a colour, ignoring the current brush (FillSolidRect).
  virtual void FillRect(const Rect& r, Colour c) = 0;
  // Outlined with the pen, filled with the brush (Rectangle).
  virtual void Rectangle(const Rect& r) = 0;

  // Current position and lines with the current pen (MoveTo/LineTo).
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(const std::vector<Point>& points) = 0;
  virtual void Polygon(const std::vector<Point>& points) = 0;
  // Several polygons filled together by the even-odd rule and outlined with the pen.
  virtual void PolyPolygon(const std::vector<std::vector<Point>>& polygons) = 0;
  // A closed path filled with the brush, without an outline (BeginPath...FillPath).
  virtual void FillPath(const std::vector<Point>& points) = 0;

  // Text with its top-left corner at x,y in the current font and text colour; opaque mode
  // fills the text box with the background colour first.  An escapement of 900 in the
  // font draws upwards, starting at x,y.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual Size GetTextExtent(const std::string& text) = 0;

  virtual void SetPixel(int x, int y, Colour c) = 0;
  virtual Colour GetPixel(int x, int y) const = 0;
  // Row y of a canvas that keeps its pixels in memory as 0x00RRGGBB words, so that a copy can
  // take whole rows; null when the canvas has no such rows (read it with GetPixel instead).
  virtual const uint32_t* PixelRow(int y) const {
    (void)y;
    return nullptr;
  }

  // Copies a block of another canvas of the same kind (BitBlt) or scales it (StretchBlt).
  virtual void BitBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy,
                      RasterOp op = RasterOp::Copy) = 0;
  virtual void StretchBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy, int sw,
                          int sh) = 0;
};

}  // namespace platform
