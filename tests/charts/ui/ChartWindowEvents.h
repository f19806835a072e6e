// Synthetic input for the chart window's tests: mouse events on its surface and the client pixel of
// an X value in the chart box shown.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "charts/ChartEngine.h"
#include "stores/ChartStores.h"

inline void SendChartMouse(QWidget* surface, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x,
                           int y) {
  QMouseEvent e(type, QPointF(x, y), QPointF(x, y), button, held, Qt::NoModifier);
  QApplication::sendEvent(surface, &e);
}

// A left click (press, release) at x, y.
inline void ClickChart(QWidget* surface, int x, int y) {
  SendChartMouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
  SendChartMouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
}

inline int ChartPixelOfX(double x) {
  const platform::Rect b = ChartBoxNow();
  return b.left + static_cast<int>((x - g_ChartXMin) * (b.right - b.left) / (g_ChartXMax - g_ChartXMin) + 0.5);
}

inline int ChartMiddleY() {
  const platform::Rect b = ChartBoxNow();
  return (b.top + b.bottom) / 2;
}
