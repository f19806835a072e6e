// A dialog widened while it is shown but not yet framed, as a file dialog is when its folder is
// listed before the window manager has framed it: run by scripts/gui-check on the real X server
// with its window manager.  A main window is shown and framed, and another window stands a little
// into the place where the main window's dialogs open; then, several times over, a dialog of the
// main window is shown and at once widened and kept on the screen (off the other window).  Each dialog's frame, as the X server
// has it once the window manager framed it, must lie inside the screen's available area and
// near where the dialog opened, and be as wide as asked.  Exit status 0 when every one did.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/ScreenPlacement.h"

namespace {

// The frame the window manager put around `w`, from the X server (empty when there is none).
QRect FrameFromX(const QWidget& w) {
  unsigned long id = static_cast<unsigned long>(w.winId());
  const auto run = [](const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xwininfo"), arguments);
    p.waitForFinished(5000);
    return p.readAllStandardOutput().toStdString();
  };
  const auto number = [](const std::string& text, const std::string& key, int base) {
    const size_t at = text.find(key);
    return at == std::string::npos ? 0L : std::strtol(text.c_str() + at + key.size(), nullptr, base);
  };
  bool framed = false;
  for (int depth = 0; depth < 8; ++depth) {
    const std::string tree = run({QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(id)});
    const long root = number(tree, "Root window id: ", 16), parent = number(tree, "Parent window id: ", 16);
    if (root == 0 || parent == 0 || parent == root) break;
    id = static_cast<unsigned long>(parent);
    framed = true;
  }
  if (!framed) return {};
  const std::string info = run({QStringLiteral("-id"), QString::number(id)});
  return QRect(static_cast<int>(number(info, "Absolute upper-left X: ", 10)),
               static_cast<int>(number(info, "Absolute upper-left Y: ", 10)),
               static_cast<int>(number(info, "Width: ", 10)), static_cast<int>(number(info, "Height: ", 10)));
}

// Runs the event loop until `w` is framed and its frame has stayed put for a while.
QRect SettledFrame(const QWidget& w) {
  QElapsedTimer clock;
  clock.start();
  QRect last;
  qint64 stableSince = 0;
  while (clock.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
    const QRect now = w.frameGeometry() != w.geometry() ? FrameFromX(w) : QRect();
    if (now != last) {
      last = now;
      stableSince = clock.elapsed();
    } else if (!now.isEmpty() && clock.elapsed() - stableSince > 600) {
      break;
    }
  }
  return last;
}

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog main;
  main.setWindowTitle(QStringLiteral("main"));
  main.resize(area.width() * 3 / 5, area.height() * 3 / 5);
  main.show();
  SettledFrame(main);
  // Where a dialog of the main window opens; another window of the program then reaches a little
  // into that place, so that each dialog is moved off it while it still has no frame.
  QRect first;
  {
    QDialog dialog(&main);
    dialog.resize(650, 412);
    dialog.show();
    first = SettledFrame(dialog);
  }
  QDialog other(&main, Qt::Window);
  other.setWindowTitle(QStringLiteral("other"));
  other.resize(first.width() + 200, 200);
  other.move(first.left() - 100, first.bottom() - 6);
  other.show();
  SettledFrame(other);
  int faults = 0;
  for (int round = 0; round < 4; ++round) {
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("dialog"));
    dialog.resize(626, 412);
    dialog.show();
    const QPoint opened = dialog.pos();
    // Widened at once, before the window manager has framed it.
    platform::qt::ResizeOnScreen(&dialog, 650, 412);
    const QRect frame = SettledFrame(dialog);
    const bool inside = area.contains(frame);
    const bool near = (frame.topLeft() - opened).manhattanLength() <= 80;
    const bool wide = frame.width() == 650 + dialog.frameGeometry().width() - dialog.width();
    const bool good = inside && near && wide;
    std::printf("probe %dx%d round %d: opened at %d,%d, frame %s%s\n", area.width(), area.height(), round, opened.x(),
                opened.y(), Text(frame).c_str(), good ? "" : "  FAIL");
    if (!good) ++faults;
  }
  return faults == 0 ? 0 : 1;
}
