// The floor for the start-up benchmark: a plain Qt window with a menu bar, a few widgets and a
// plot painted through an image, as little as a program of this kind can do before it shows.
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/qt/StartupProbe.h"

namespace {

// The program builds one fixed window, shows it and runs the event loop until the application
// quits. The start-up probe goes in once the application object exists and before the window is
// made. Plot draws its curve from its current size alone and keeps no state between paints.
class Plot : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter onImage(&image);
    onImage.setPen(Qt::green);
    QPolygon line;
    // One point for each pixel column; y grows downwards, so subtracting the peak raises the
    // curve. In a plot 1000 wide and 600 high, y is 480 at x = 0 and about 104 at the peak, x =
    // 400.
    for (int x = 0; x < width(); ++x) {
      const double peak = std::exp(-std::pow((x - width() * 0.4) / 12.0, 2.0));
      const double y = height() * (0.9 - 0.1 * std::exp(-x / 300.0) - 0.7 * peak);
      line << QPoint(x, static_cast<int>(y));
    }
    onImage.drawPolyline(line);
    onImage.setPen(Qt::white);
    onImage.drawText(8, 16, QStringLiteral("Counts"));
    QPainter(this).drawImage(0, 0, image);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::qt::InstallStartupProbe();
  // The window is destroyed before the application object, as Qt needs, and deletes the widgets
  // and layouts that end up as its children.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  auto* layout = new QVBoxLayout(&window);
  auto* menus = new QMenuBar(&window);
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open..."));
  file->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
  menus->addMenu(QStringLiteral("&View"))->addAction(QStringLiteral("&Log scale"));
  layout->setMenuBar(menus);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Detector:")));
  auto* detectors = new QComboBox;
  detectors->addItems({QStringLiteral("Detector 1"), QStringLiteral("Detector 2")});
  row->addWidget(detectors);
  row->addWidget(new QLineEdit(QStringLiteral("0 - 8191")));
  row->addWidget(new QPushButton(QStringLiteral("Zoom")));
  row->addWidget(new QPushButton(QStringLiteral("Clear")));
  layout->addLayout(row);
  // Stretch 1 gives the plot the spare height.
  layout->addWidget(new Plot, 1);
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
