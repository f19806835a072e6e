// A canvas that draws nothing and remembers every call, for tests of drawing code: each call
// becomes an op with its arguments and the drawing state in force at that moment.
//
// Text is measured with a fixed metric, so that layouts are the same on every machine: a font
// of p points is h = p * 96 / 72 pixels high; a text of n bytes is round(n * h * 0.55) pixels
// wide and ceil(h) + 2 pixels high.  (8 points: 5.87 pixels a character, 13 high.)
//
// Pixels are kept only for SetPixel and FillRect, in a plain buffer (white at first), so that
// GetPixel answers what those calls wrote.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

struct CanvasOp {
  enum class Kind {
    SelectPen, SelectBrush, SelectFont, SetTextColour, SetBackgroundColour, SetBackgroundMode,
    FillRect, Rectangle, MoveTo, LineTo, Polyline, Polygon, PolyPolygon, FillPath,
    TextOut, SetPixel, BitBlt, StretchBlt,
  };
  Kind kind = Kind::MoveTo;
  // MoveTo: the point; LineTo: from and to; Polyline, Polygon, FillPath: the points; TextOut and
  // SetPixel: the point.
  std::vector<Point> points;
  std::vector<std::vector<Point>> polygons;  // PolyPolygon
  Rect rect;        // FillRect, Rectangle; the target block of a blit
  Rect sourceRect;  // the source block of a blit
  std::string text;
  Colour colour = 0;  // FillRect, SetPixel
  RasterOp rop = RasterOp::Copy;
  // The state after the call.
  Pen pen;
  Brush brush;
  Font font;
  Colour textColour = 0;
  Colour backgroundColour = 0;
  BackgroundMode backgroundMode = BackgroundMode::Opaque;
};

// "LineTo (0,0)-(10,0) pen Solid 1 #0000ff", for messages of failed tests.
std::string Describe(const CanvasOp& op);
const char* KindName(CanvasOp::Kind kind);

class RecordingCanvas : public Canvas {
 public:
  // What GetPixel returns outside the canvas (GDI's CLR_INVALID).
  static constexpr Colour kInvalidColour = 0xFFFFFFFF;

  RecordingCanvas(int width = 0, int height = 0);

  const std::vector<CanvasOp>& Ops() const { return ops_; }
  size_t Count(CanvasOp::Kind kind) const;
  // The texts of the TextOut calls, in order.
  std::vector<std::string> Texts() const;
  // Forgets the ops; the drawing state, position and pixels stay.
  void Clear() { ops_.clear(); }

  const Pen& CurrentPen() const { return pen_; }
  const Brush& CurrentBrush() const { return brush_; }
  const Font& CurrentFont() const { return font_; }
  Point CurrentPosition() const { return position_; }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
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
  Colour GetPixel(int x, int y) const override;
  void BitBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy,
              RasterOp op = RasterOp::Copy) override;
  void StretchBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy, int sw,
                  int sh) override;

  // The fixed metric described above.
  static Size MeasureText(const Font& font, const std::string& text);

 private:
  CanvasOp& Record(CanvasOp::Kind kind);

  int width_;
  int height_;
  std::vector<Colour> pixels_;
  std::vector<CanvasOp> ops_;
  Pen pen_;
  Brush brush_;
  Font font_;
  Colour textColour_ = 0x000000;
  Colour backgroundColour_ = 0xFFFFFF;
  BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
  Point position_;
};

}  // namespace platform
