#include "platform/qt/QtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/qt/QtConvert.h"

namespace platform::qt {

namespace {

// A Qt pen that draws as GDI's pens do.  Width 0 or 1 is a cosmetic pen that covers both end
// pixels (Stroke then leaves out the end pixel of an open line, as GDI does); wider pens are
// geometric, with round ends and joins.  Dash lengths are those of the GDI styles, in pixels for
// a one-pixel pen and in pen widths for wider ones.
QPen ToQPen(const Pen& pen) {
  if (pen.style == PenStyle::Null) return QPen(Qt::NoPen);
  QPen qpen(ToQColor(pen.colour));
  if (pen.width <= 1) {
    qpen.setWidth(1);
    qpen.setCosmetic(true);
    // A flat cap would leave out the pixel at the larger coordinate whichever way the line
    // runs; a square cap keeps both ends, and the end is taken out afterwards.
    qpen.setCapStyle(Qt::SquareCap);
    qpen.setJoinStyle(Qt::MiterJoin);
  } else {
    qpen.setWidth(pen.width);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
  }
  switch (pen.style) {
    case PenStyle::Dash: qpen.setDashPattern({18, 6}); break;
    case PenStyle::Dot: qpen.setDashPattern({3, 3}); break;
    case PenStyle::DashDot: qpen.setDashPattern({9, 6, 3, 6}); break;
    case PenStyle::DashDotDot: qpen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    default: break;
  }
  return qpen;
}

QRgb ToQRgb(Colour c) {
  return qRgb(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c)));
}

QPolygon ToQPolygon(const std::vector<Point>& points) {
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const Point& p : points) polygon << QPoint(p.x, p.y);
  return polygon;
}

// Lines and shapes are clipped to a margin around the picture before QPainter sees them, so that
// points far outside it (a trace zoomed far in, a marker off screen) cost nothing and cannot
// overflow its arithmetic.  The margin is wider than any pen, so nothing visible changes.
struct ClipBox {
  double left, top, right, bottom;
  bool Contains(const Point& p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

ClipBox ClipBoxFor(const QImage& image, int penWidth) {
  const double margin = 32.0 + std::clamp(penWidth, 0, 1024);
  return ClipBox{-margin, -margin, image.width() - 1 + margin, image.height() - 1 + margin};
}

QPoint Rounded(double x, double y) { return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))); }

// Cuts the segment a-b to the box (Liang-Barsky); false when none of it lies inside.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, const ClipBox& box) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double x0 = ax + t0 * dx, y0 = ay + t0 * dy, x1 = ax + t1 * dx, y1 = ay + t1 * dy;
  ax = x0, ay = y0, bx = x1, by = y1;
  return true;
}

// The visible pieces of a polyline: the whole of it when every point lies inside the box.
std::vector<QPolygon> ClipPolyline(const std::vector<Point>& points, const ClipBox& box) {
  if (std::all_of(points.begin(), points.end(), [&](const Point& p) { return box.Contains(p); })) {
    return {ToQPolygon(points)};
  }
  std::vector<QPolygon> pieces;
  bool open = false;  // the last piece ends at the previous point, unclipped
  for (size_t i = 1; i < points.size(); ++i) {
    double ax = points[i - 1].x, ay = points[i - 1].y, bx = points[i].x, by = points[i].y;
    if (!ClipSegment(ax, ay, bx, by, box)) {
      open = false;
      continue;
    }
    const bool startsUnclipped = ax == points[i - 1].x && ay == points[i - 1].y;
    if (!open || !startsUnclipped) pieces.push_back(QPolygon() << Rounded(ax, ay));
    pieces.back() << Rounded(bx, by);
    open = bx == points[i].x && by == points[i].y;
  }
  return pieces;
}

// A polygon cut to the box (Sutherland-Hodgman); its fill inside the box is unchanged, and the
// edges it gains lie on the box, outside the picture.
QPolygon ClipPolygon(const std::vector<Point>& points, const ClipBox& box) {
  if (std::all_of(points.begin(), points.end(), [&](const Point& p) { return box.Contains(p); })) {
    return ToQPolygon(points);
  }
  struct P { double x, y; };
  std::vector<P> shape;
  for (const Point& p : points) shape.push_back(P{double(p.x), double(p.y)});
  auto cut = [&](auto inside, auto cross) {
    std::vector<P> out;
    for (size_t i = 0; i < shape.size(); ++i) {
      const P a = shape[(i + shape.size() - 1) % shape.size()], b = shape[i];
      if (inside(b)) {
        if (!inside(a)) out.push_back(cross(a, b));
        out.push_back(b);
      } else if (inside(a)) {
        out.push_back(cross(a, b));
      }
    }
    shape.swap(out);
  };
  auto atX = [](double x) {
    return [x](P a, P b) { return P{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](double y) {
    return [y](P a, P b) { return P{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  cut([&](P p) { return p.x >= box.left; }, atX(box.left));
  cut([&](P p) { return p.x <= box.right; }, atX(box.right));
  cut([&](P p) { return p.y >= box.top; }, atY(box.top));
  cut([&](P p) { return p.y <= box.bottom; }, atY(box.bottom));
  QPolygon polygon;
  for (const P& p : shape) polygon << Rounded(p.x, p.y);
  return polygon;
}

// The picture of a source canvas: shared (not copied) for a QtCanvas, taken row by row from a canvas
// that keeps its pixels in memory, read pixel by pixel from any other kind.
QImage PictureOf(const Canvas& source) {
  if (const auto* canvas = dynamic_cast<const QtCanvas*>(&source)) {
    const QImage& picture = canvas->Image();
    return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  }
  QImage picture(std::max(0, source.Width()), std::max(0, source.Height()), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    if (const uint32_t* words = source.PixelRow(y)) {
      for (int x = 0; x < picture.width(); ++x) line[x] = 0xFF000000u | (words[x] & 0x00FFFFFFu);
      continue;
    }
    for (int x = 0; x < picture.width(); ++x) line[x] = ToQRgb(source.GetPixel(x, y));
  }
  return picture;
}

// Clips a block of w x h pixels copied from (sx, sy) of a source to (x, y) of a target so that
// it lies inside both.  False when nothing is left.
bool ClipBlock(int64_t& x, int64_t& y, int64_t& w, int64_t& h, int64_t& sx, int64_t& sy, QSize target,
               QSize source) {
  auto clipAxis = [](int64_t& d, int64_t& s, int64_t& n, int64_t targetSize, int64_t sourceSize) {
    if (s < 0) { d -= s; n += s; s = 0; }
    if (d < 0) { s -= d; n += d; d = 0; }
    n = std::min({n, targetSize - d, sourceSize - s});
    return n > 0;
  };
  return clipAxis(x, sx, w, target.width(), source.width()) &&
         clipAxis(y, sy, h, target.height(), source.height());
}

// A rectangle with its corners ordered and drawn in from far outside any picture, so that its
// width and height cannot overflow; what lies on a picture does not change.
Rect Ordered(const Rect& r) {
  static constexpr int kFar = 1 << 24;
  auto bound = [](int v) { return std::clamp(v, -kFar, kFar); };
  return Rect{bound(std::min(r.left, r.right)), bound(std::min(r.top, r.bottom)),
              bound(std::max(r.left, r.right)), bound(std::max(r.top, r.bottom))};
}

}  // namespace

QtCanvas::QtCanvas(int width, int height)
    : owned_(std::max(0, width), std::max(0, height), QImage::Format_RGB32),
      image_(&owned_),
      qfont_(ToQFont(font_)) {
  owned_.fill(Qt::white);
}

QtCanvas::QtCanvas(QImage& target) : image_(&target), qfont_(ToQFont(font_)) { Ready(); }

bool QtCanvas::Ready() {
  if (image_->isNull()) return false;
  // The owner of an outside picture may have replaced it since; pixels are written as RGB32.
  if (image_->format() != QImage::Format_RGB32) image_->convertTo(QImage::Format_RGB32);
  return true;
}

Pen QtCanvas::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush QtCanvas::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }
Font QtCanvas::SelectFont(const Font& font) {
  qfont_ = ToQFont(font);
  return std::exchange(font_, font);
}
Colour QtCanvas::SetTextColour(Colour c) { return std::exchange(textColour_, c); }
Colour QtCanvas::SetBackgroundColour(Colour c) { return std::exchange(backgroundColour_, c); }
BackgroundMode QtCanvas::SetBackgroundMode(BackgroundMode m) { return std::exchange(backgroundMode_, m); }

template <typename Draw>
void QtCanvas::Stroke(Draw draw, const Point* end) {
  if (pen_.style == PenStyle::Null || !Ready()) return;
  // A one-pixel line leaves its end pixel as it was, so that the next line can start there.
  const bool leaveOutEnd = end && pen_.width <= 1 && end->x >= 0 && end->y >= 0 && end->x < Width() &&
                           end->y < Height();
  const QRgb endPixel = leaveOutEnd ? image_->pixel(end->x, end->y) : 0;
  {
    QPainter painter(image_);
    painter.setBrush(Qt::NoBrush);
    if (pen_.style != PenStyle::Solid && backgroundMode_ == BackgroundMode::Opaque) {
      // The gaps of a styled line show the background colour: lay a solid line of it first.
      painter.setPen(ToQPen(Pen{PenStyle::Solid, pen_.width, backgroundColour_}));
      draw(painter);
    }
    painter.setPen(ToQPen(pen_));
    draw(painter);
  }
  if (leaveOutEnd) image_->setPixel(end->x, end->y, endPixel);
}

void QtCanvas::FillShape(const QPainterPath& shape) {
  if (brush_.null || !Ready()) return;
  QPainter painter(image_);
  painter.fillPath(shape, ToQColor(brush_.colour));
}

void QtCanvas::FillRect(const Rect& r, Colour c) {
  // An inverted rectangle fills nothing.
  if (r.right <= r.left || r.bottom <= r.top || !Ready()) return;
  QPainter painter(image_);
  painter.fillRect(ToQRect(Ordered(r)), ToQColor(c));
}

void QtCanvas::Rectangle(const Rect& r) {
  // GDI orders the corners; the figure covers left..right-1 and top..bottom-1 with its outline.
  const Rect o = Ordered(r);
  const int left = o.left, right = o.right, top = o.top, bottom = o.bottom;
  if (right - left <= 0 || bottom - top <= 0) return;
  // Without an outline GDI fills one pixel less in each direction.
  const int shrink = pen_.style == PenStyle::Null ? 1 : 0;
  QPainterPath inside;
  inside.addRect(QRectF(left, top, right - left - shrink, bottom - top - shrink));
  FillShape(inside);
  Stroke([&](QPainter& p) { p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1)); });
}

void QtCanvas::MoveTo(int x, int y) { position_ = Point{x, y}; }

void QtCanvas::LineTo(int x, int y) {
  const std::vector<Point> line{position_, Point{x, y}};
  position_ = Point{x, y};
  Polyline(line);
}

void QtCanvas::Polyline(const std::vector<Point>& points) {
  if (points.size() < 2 || !Ready()) return;
  const std::vector<QPolygon> pieces = ClipPolyline(points, ClipBoxFor(*image_, pen_.width));
  if (pieces.empty()) return;
  Stroke([&](QPainter& p) {
    for (const QPolygon& piece : pieces) p.drawPolyline(piece);
  }, &points.back());
}

void QtCanvas::Polygon(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  PolyPolygon({points});
}

void QtCanvas::PolyPolygon(const std::vector<std::vector<Point>>& polygons) {
  if (!Ready()) return;
  const ClipBox box = ClipBoxFor(*image_, pen_.width);
  QPainterPath shape;
  shape.setFillRule(Qt::OddEvenFill);
  for (const auto& points : polygons) {
    if (points.size() < 2) continue;
    const QPolygon polygon = ClipPolygon(points, box);
    if (polygon.isEmpty()) continue;
    shape.addPolygon(polygon);
    shape.closeSubpath();
  }
  if (shape.isEmpty()) return;
  FillShape(shape);
  Stroke([&](QPainter& p) { p.drawPath(shape); });
}

void QtCanvas::FillPath(const std::vector<Point>& points) {
  if (points.size() < 3) return;
  if (!Ready()) return;
  const QPolygon polygon = ClipPolygon(points, ClipBoxFor(*image_, 0));
  if (polygon.isEmpty()) return;
  QPainterPath shape;
  shape.setFillRule(Qt::OddEvenFill);
  shape.addPolygon(polygon);
  shape.closeSubpath();
  FillShape(shape);
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty() || !Ready()) return;
  const QFontMetrics metrics(qfont_);
  const QString qtext = ToQString(text);
  QPainter painter(image_);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.translate(x, y);
  // An escapement turns the text counter-clockwise about its top-left corner; 900 makes it
  // read upwards from x,y.
  if (font_.escapement != 0) painter.rotate(-font_.escapement / 10.0);
  if (backgroundMode_ == BackgroundMode::Opaque) {
    painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(qtext), metrics.height()),
                     ToQColor(backgroundColour_));
  }
  painter.setFont(qfont_);
  painter.setPen(ToQColor(textColour_));
  painter.drawText(QPoint(0, metrics.ascent()), qtext);
}

Size QtCanvas::GetTextExtent(const std::string& text) {
  const QFontMetrics metrics(qfont_);
  return Size{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void QtCanvas::SetPixel(int x, int y, Colour c) {
  if (!Ready() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = ToQRgb(c);
}

Colour QtCanvas::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return kInvalidColour;
  QRgb pixel = image_->pixel(x, y);
  return RGB(static_cast<unsigned>(qRed(pixel)), static_cast<unsigned>(qGreen(pixel)),
             static_cast<unsigned>(qBlue(pixel)));
}

QImage CanvasImage(const Canvas& canvas) { return PictureOf(canvas); }

void QtCanvas::BitBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy, RasterOp op) {
  // The source is held as a shared picture: when it is this canvas, writing below detaches the
  // target, so overlapping blocks copy as if through a buffer.
  if (!Ready()) return;
  const QImage picture = PictureOf(source);
  int64_t dx = x, dy = y, cw = w, ch = h, fx = sx, fy = sy;
  if (!ClipBlock(dx, dy, cw, ch, fx, fy, image_->size(), picture.size())) return;
  // A plain copy from an opaque picture moves whole rows.
  const bool wholeRows = op == RasterOp::Copy && picture.format() == QImage::Format_RGB32;
  for (int64_t row = 0; row < ch; ++row) {
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(fy + row))) + fx;
    auto* to = reinterpret_cast<QRgb*>(image_->scanLine(static_cast<int>(dy + row))) + dx;
    if (wholeRows) {
      std::memcpy(to, from, static_cast<size_t>(cw) * sizeof(QRgb));
      continue;
    }
    for (int64_t i = 0; i < cw; ++i) {
      QRgb value = from[i];
      switch (op) {
        case RasterOp::Copy: break;
        case RasterOp::And: value &= to[i]; break;
        case RasterOp::Or: value |= to[i]; break;
        case RasterOp::Xor: value ^= to[i]; break;
      }
      to[i] = value | 0xFF000000u;
    }
  }
}

void QtCanvas::StretchBlt(int x, int y, int w, int h, const Canvas& source, int sx, int sy, int sw, int sh) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || !Ready()) return;
  const QImage picture = PictureOf(source);
  const QRect from(sx, sy, sw, sh);
  if (!from.intersects(picture.rect())) return;
  // Parts of the block outside the source read as black; copying also keeps a canvas that
  // stretches from itself from reading what it has already written.
  const QImage block = picture.copy(from);
  if (block.isNull()) return;
  QPainter painter(image_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRect(x, y, w, h), block);
}

}  // namespace platform::qt
