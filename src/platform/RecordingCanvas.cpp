/*
 * Turns each drawing call into a CanvasOp in a growing list and lets tests read that list back by
 * count, by text or as one line for each op. State setters change the current pen, brush, font,
 * colours or mode and then record, so an op carries a full copy of the state in force. Shape calls
 * go through Record too and fill in their own arguments. A separate pixel buffer, written by
 * FillRect and SetPixel alone, serves GetPixel.
 */
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

std::string PointText(const Point& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// The bracket pair marks a half-open rectangle: left and top belong to it, right and bottom do
// not, as in [0,0,10,5).
std::string RectText(const Rect& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

std::string ColourText(Colour c) {
  return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
         std::to_string(GetBValue(c)) + ")";
}

// With no default case, a compiler can warn about a new style without a name; the final "?"
// answers a value outside the enum.
const char* StyleName(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return "Solid";
    case PenStyle::Dash: return "Dash";
    case PenStyle::Dot: return "Dot";
    case PenStyle::DashDot: return "DashDot";
    case PenStyle::DashDotDot: return "DashDotDot";
    case PenStyle::Null: return "Null";
  }
  return "?";
}

std::string PointsText(const std::vector<Point>& points) {
  std::string text;
  for (size_t i = 0; i < points.size(); ++i) text += (i ? "-" : "") + PointText(points[i]);
  return text;
}

// The block of a blit, saturated rather than overflowing.
Rect Block(int x, int y, int w, int h) {
  // The 64-bit sum of two ints cannot overflow, so the clamp sees the true value: 2147483640 + 100
  // becomes 2147483647. A negative size puts the far edge before the near one.
  auto add = [](int a, int b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
  };
  return Rect{x, y, add(x, w), add(y, h)};
}

}  // namespace

const char* KindName(CanvasOp::Kind kind) {
  using K = CanvasOp::Kind;
  switch (kind) {
    case K::SelectPen: return "SelectPen";
    case K::SelectBrush: return "SelectBrush";
    case K::SelectFont: return "SelectFont";
    case K::SetTextColour: return "SetTextColour";
    case K::SetBackgroundColour: return "SetBackgroundColour";
    case K::SetBackgroundMode: return "SetBackgroundMode";
    case K::FillRect: return "FillRect";
    case K::Rectangle: return "Rectangle";
    case K::MoveTo: return "MoveTo";
    case K::LineTo: return "LineTo";
    case K::Polyline: return "Polyline";
    case K::Polygon: return "Polygon";
    case K::PolyPolygon: return "PolyPolygon";
    case K::FillPath: return "FillPath";
    case K::TextOut: return "TextOut";
    case K::SetPixel: return "SetPixel";
    case K::BitBlt: return "BitBlt";
    case K::StretchBlt: return "StretchBlt";
  }
  return "?";
}

// Pen and brush texts are built up front, then added only for kinds that use them: lines show the
// pen, Rectangle and the polygons both, FillPath the brush. MoveTo shows neither, though its op
// holds both.
std::string Describe(const CanvasOp& op) {
  using K = CanvasOp::Kind;
  std::string text = KindName(op.kind);
  const std::string pen = std::string(" pen ") + StyleName(op.pen.style) + " " +
                          std::to_string(op.pen.width) + " " + ColourText(op.pen.colour);
  const std::string brush = op.brush.null ? " brush null" : " brush " + ColourText(op.brush.colour);
  switch (op.kind) {
    case K::SelectPen: return text + pen;
    case K::SelectBrush: return text + brush;
    case K::SelectFont:
      return text + " \"" + op.font.face + "\" " + std::to_string(op.font.pointSize) + "pt" +
             (op.font.bold ? " bold" : "") + (op.font.italic ? " italic" : "") + " escapement " +
             std::to_string(op.font.escapement);
    case K::SetTextColour: return text + " " + ColourText(op.textColour);
    case K::SetBackgroundColour: return text + " " + ColourText(op.backgroundColour);
    case K::SetBackgroundMode:
      return text + (op.backgroundMode == BackgroundMode::Opaque ? " Opaque" : " Transparent");
    case K::FillRect: return text + " " + RectText(op.rect) + " " + ColourText(op.colour);
    case K::Rectangle: return text + " " + RectText(op.rect) + pen + brush;
    case K::MoveTo: return text + " " + PointsText(op.points);
    case K::LineTo:
    case K::Polyline: return text + " " + PointsText(op.points) + pen;
    case K::Polygon: return text + " " + PointsText(op.points) + pen + brush;
    case K::PolyPolygon:
      for (const auto& polygon : op.polygons) text += " {" + PointsText(polygon) + "}";
      return text + pen + brush;
    case K::FillPath: return text + " " + PointsText(op.points) + brush;
    case K::TextOut:
      return text + " " + PointsText(op.points) + " \"" + op.text + "\" " + ColourText(op.textColour) +
             (op.backgroundMode == BackgroundMode::Opaque ? " on " + ColourText(op.backgroundColour) : "");
    case K::SetPixel: return text + " " + PointsText(op.points) + " " + ColourText(op.colour);
    case K::BitBlt:
    case K::StretchBlt: return text + " " + RectText(op.sourceRect) + " to " + RectText(op.rect);
  }
  return text;
}

// Negative sizes become 0, which leaves an empty buffer. The buffer is sized from the clamped
// members, so width_ and height_ must stay declared before pixels_; the product is taken in size_t
// to avoid int overflow.
RecordingCanvas::RecordingCanvas(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0xFFFFFF) {}

// Appends an op holding the current state and returns it for the caller to fill in. The reference
// points into ops_, whose storage may move on the next append, so finish with it before recording
// again.
CanvasOp& RecordingCanvas::Record(CanvasOp::Kind kind) {
  CanvasOp& op = ops_.emplace_back();
  op.kind = kind;
  op.pen = pen_;
  op.brush = brush_;
  op.font = font_;
  op.textColour = textColour_;
  op.backgroundColour = backgroundColour_;
  op.backgroundMode = backgroundMode_;
  return op;
}

size_t RecordingCanvas::Count(CanvasOp::Kind kind) const {
  return static_cast<size_t>(
      std::count_if(ops_.begin(), ops_.end(), [kind](const CanvasOp& op) { return op.kind == kind; }));
}

std::vector<std::string> RecordingCanvas::Texts() const {
  std::vector<std::string> texts;
  for (const CanvasOp& op : ops_) {
    if (op.kind == CanvasOp::Kind::TextOut) texts.push_back(op.text);
  }
  return texts;
}

// The exchange comes before Record so that the op shows the new pen. The old pen is returned for
// the caller to select again later, and that restoring call is recorded as well. The other setters
// keep this order.
Pen RecordingCanvas::SelectPen(const Pen& pen) {
  Pen previous = std::exchange(pen_, pen);
  Record(CanvasOp::Kind::SelectPen);
  return previous;
}

Brush RecordingCanvas::SelectBrush(const Brush& brush) {
  Brush previous = std::exchange(brush_, brush);
  Record(CanvasOp::Kind::SelectBrush);
  return previous;
}

Font RecordingCanvas::SelectFont(const Font& font) {
  Font previous = std::exchange(font_, font);
  Record(CanvasOp::Kind::SelectFont);
  return previous;
}

Colour RecordingCanvas::SetTextColour(Colour c) {
  Colour previous = std::exchange(textColour_, c);
  Record(CanvasOp::Kind::SetTextColour);
  return previous;
}

Colour RecordingCanvas::SetBackgroundColour(Colour c) {
  Colour previous = std::exchange(backgroundColour_, c);
  Record(CanvasOp::Kind::SetBackgroundColour);
  return previous;
}

BackgroundMode RecordingCanvas::SetBackgroundMode(BackgroundMode m) {
  BackgroundMode previous = std::exchange(backgroundMode_, m);
  Record(CanvasOp::Kind::SetBackgroundMode);
  return previous;
}

// The op keeps the rectangle as given, while only the part inside the buffer is painted. On a 4 by
// 3 canvas, [-2,1,2,9) is recorded whole but fills x 0 to 1 and y 1 to 2. An empty or inverted
// rectangle paints nothing.
void RecordingCanvas::FillRect(const Rect& r, Colour c) {
  CanvasOp& op = Record(CanvasOp::Kind::FillRect);
  op.rect = r;
  op.colour = c;
  // Half-open, clipped to the buffer; computed wide so no rectangle can overflow.
  const int64_t left = std::max<int64_t>(r.left, 0), right = std::min<int64_t>(r.right, width_);
  const int64_t top = std::max<int64_t>(r.top, 0), bottom = std::min<int64_t>(r.bottom, height_);
  for (int64_t y = top; y < bottom; ++y) {
    for (int64_t x = left; x < right; ++x) pixels_[static_cast<size_t>(y * width_ + x)] = c;
  }
}

void RecordingCanvas::Rectangle(const Rect& r) { Record(CanvasOp::Kind::Rectangle).rect = r; }

void RecordingCanvas::MoveTo(int x, int y) {
  position_ = Point{x, y};
  Record(CanvasOp::Kind::MoveTo).points = {position_};
}

// The segment is recorded from the old position before position_ moves on, so calls chain: after
// MoveTo(0,0), LineTo(10,0) and LineTo(10,5) record (0,0)-(10,0) and (10,0)-(10,5).
void RecordingCanvas::LineTo(int x, int y) {
  Record(CanvasOp::Kind::LineTo).points = {position_, Point{x, y}};
  position_ = Point{x, y};
}

void RecordingCanvas::Polyline(const std::vector<Point>& points) {
  Record(CanvasOp::Kind::Polyline).points = points;
}

void RecordingCanvas::Polygon(const std::vector<Point>& points) {
  Record(CanvasOp::Kind::Polygon).points = points;
}

void RecordingCanvas::PolyPolygon(const std::vector<std::vector<Point>>& polygons) {
  Record(CanvasOp::Kind::PolyPolygon).polygons = polygons;
}

void RecordingCanvas::FillPath(const std::vector<Point>& points) {
  Record(CanvasOp::Kind::FillPath).points = points;
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
  CanvasOp& op = Record(CanvasOp::Kind::TextOut);
  op.points = {Point{x, y}};
  op.text = text;
}

// Clamping first keeps the most negative int away from abs, where it would overflow; the sign of
// pointSize has no effect. Width counts bytes, so a two-byte UTF-8 character is as wide as two
// letters. Five bytes at 8 points: 5 * 10.667 * 0.55 = 29.3, so 29 wide.
Size RecordingCanvas::MeasureText(const Font& font, const std::string& text) {
  const double height = std::abs(std::clamp(font.pointSize, -4096, 4096)) * 96.0 / 72.0;
  return Size{static_cast<int>(std::lround(static_cast<double>(text.size()) * height * 0.55)),
              static_cast<int>(std::ceil(height)) + 2};
}

// Measures with the selected font and records no op, so layout code adds nothing to the list.
Size RecordingCanvas::GetTextExtent(const std::string& text) { return MeasureText(font_, text); }

void RecordingCanvas::SetPixel(int x, int y, Colour c) {
  CanvasOp& op = Record(CanvasOp::Kind::SetPixel);
  op.points = {Point{x, y}};
  op.colour = c;
  // A point off the canvas is still recorded above; this check guards just the buffer write.
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

Colour RecordingCanvas::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColour;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// The source canvas is not read: only the geometry and raster op are kept, and the pixels here
// stay as they were. Both blocks share one size, unlike those of StretchBlt.
void RecordingCanvas::BitBlt(int x, int y, int w, int h, const Canvas&, int sx, int sy, RasterOp op) {
  CanvasOp& recorded = Record(CanvasOp::Kind::BitBlt);
  recorded.rect = Block(x, y, w, h);
  recorded.sourceRect = Block(sx, sy, w, h);
  recorded.rop = op;
}

void RecordingCanvas::StretchBlt(int x, int y, int w, int h, const Canvas&, int sx, int sy, int sw, int sh) {
  CanvasOp& recorded = Record(CanvasOp::Kind::StretchBlt);
  recorded.rect = Block(x, y, w, h);
  recorded.sourceRect = Block(sx, sy, sw, sh);
}

}  // namespace platform
