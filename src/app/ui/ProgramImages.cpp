#include "app/ui/ProgramImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

constexpr int kSide = 16;
const QColor kInk(30, 30, 30);
const QColor kBlue(30, 70, 170);
const QColor kGreen(0, 140, 60);

// A magnifying glass with an optional "+" or "-" in the lens.
void Lens(QPainter& p, char sign) {
  p.setPen(QPen(kInk, 1.5));
  p.drawEllipse(QRectF(2, 2, 8, 8));
  p.drawLine(QPointF(9, 9), QPointF(14, 14));
  if (sign != 0) p.drawLine(QPointF(4, 6), QPointF(8, 6));
  if (sign == '+') p.drawLine(QPointF(6, 4), QPointF(6, 8));
}

// A curved arrow for undo (pointing left) or redo (pointing right): blue while there is a step to
// take, grey when there is none.
void TurnArrow(QPainter& p, bool left, bool available) {
  const QColor colour = available ? kBlue : QColor(150, 150, 150);
  const qreal shift = 1;  // the undo and redo pictures are two pixels wider than the others
  p.translate(shift, 0);
  p.setPen(QPen(colour, 2));
  QPainterPath path;
  path.moveTo(left ? 13 : 3, 13);
  path.cubicTo(left ? 13 : 3, 5, left ? 8 : 8, 4, left ? 4 : 12, 6);
  p.drawPath(path);
  p.setBrush(colour);
  p.setPen(Qt::NoPen);
  p.drawPolygon(left ? QPolygon({{1, 6}, {7, 2}, {7, 10}}) : QPolygon({{15, 6}, {9, 2}, {9, 10}}));
  p.translate(-shift, 0);
}

// The lowercase letters of the scale buttons, drawn as strokes in a 4 x 9 cell from x (the
// baseline at y 11): written with a font, two tiny labels would load a bold font engine at start.
void Letter(QPainter& p, char letter, qreal x) {
  switch (letter) {
    case 'l': p.drawLine(QPointF(x + 1, 3), QPointF(x + 1, 11)); break;
    case 'i':
      p.drawPoint(QPointF(x + 1, 4));
      p.drawLine(QPointF(x + 1, 6.5), QPointF(x + 1, 11));
      break;
    case 'o': p.drawEllipse(QRectF(x, 6.5, 3.5, 4.5)); break;
    case 'n': {
      QPainterPath arch;
      arch.moveTo(x, 11);
      arch.lineTo(x, 6.5);
      arch.moveTo(x, 8.5);
      arch.cubicTo(x + 0.5, 6, x + 3.5, 6, x + 3.5, 8.5);
      arch.lineTo(x + 3.5, 11);
      p.drawPath(arch);
      break;
    }
    case 'g': {
      p.drawEllipse(QRectF(x, 6.5, 3.5, 4));
      QPainterPath tail;
      tail.moveTo(x + 3.5, 6.5);
      tail.lineTo(x + 3.5, 12.5);
      tail.cubicTo(x + 3.5, 14.5, x, 14.5, x, 13);
      p.drawPath(tail);
      break;
    }
    default: break;
  }
}

void Text(QPainter& p, const char* text) {
  p.setPen(QPen(kInk, 1.3));
  p.setBrush(Qt::NoBrush);
  qreal x = 2.5;
  for (const char* c = text; *c != 0; ++c) {
    Letter(p, *c, x);
    x += *c == 'l' || *c == 'i' ? 3 : 5.5;
  }
}

void Draw(QPainter& p, int resource) {
  switch (resource) {
    case 145:  // open a file: a folder
      p.setPen(kInk);
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygon({{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 13}, {1, 13}}));
      break;
    case 146:  // save: a disk
      p.setPen(kInk);
      p.setBrush(kBlue);
      p.drawRect(2, 2, 12, 12);
      p.setBrush(Qt::white);
      p.drawRect(5, 2, 6, 4);
      break;
    case 147:  // print: a printer
      p.setPen(kInk);
      p.setBrush(Qt::white);
      p.drawRect(4, 1, 8, 5);
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(1, 6, 14, 6);
      p.setBrush(Qt::white);
      p.drawRect(4, 10, 8, 5);
      break;
    case 148:  // drag to zoom: a box drawn with the mouse
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.drawRect(2, 3, 11, 9);
      p.setPen(QPen(kBlue, 2));
      p.drawLine(9, 8, 14, 14);
      break;
    case 149:  // click to zoom
      Lens(p, '+');
      break;
    case 150:  // full zoom out: arrows to both sides
      p.setPen(QPen(kInk, 1.5));
      p.drawLine(2, 8, 14, 8);
      p.drawLine(2, 8, 5, 5);
      p.drawLine(2, 8, 5, 11);
      p.drawLine(14, 8, 11, 5);
      p.drawLine(14, 8, 11, 11);
      break;
    case 151: Text(p, "log"); break;
    case 152: Text(p, "lin"); break;
    case 154:  // partial zoom out
      Lens(p, '-');
      break;
    case 178: TurnArrow(p, true, true); break;
    case 179: TurnArrow(p, false, true); break;
    case 180: TurnArrow(p, true, false); break;
    case 181: TurnArrow(p, false, false); break;
    case 183:  // copy: two sheets
      p.setPen(kInk);
      p.setBrush(Qt::white);
      p.drawRect(1, 1, 9, 10);
      p.drawRect(5, 5, 9, 10);
      break;
    default: break;
  }
}

}  // namespace

QPixmap ToolbarBitmap(int resource) {
  static const int kKnown[] = {145, 146, 147, 148, 149, 150, 151, 152, 154, 178, 179, 180, 181, 183};
  if (std::find(std::begin(kKnown), std::end(kKnown), resource) == std::end(kKnown)) return QPixmap();
  const bool undoRedo = resource >= 178 && resource <= 181;
  QPixmap pixmap(undoRedo ? kSide + 2 : kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, resource);
  return pixmap;
}

QIcon ProgramIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor(20, 30, 70));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kGreen.lighter(160), 2));
  const QPolygon trace({{2, 28}, {7, 26}, {10, 12}, {13, 26}, {18, 25}, {21, 6}, {24, 24}, {30, 27}});
  p.drawPolyline(trace);
  return QIcon(pixmap);
}
