// Start-up timing: with VANTOREL_STARTUP_PROBE set, the program prints the title of its first
// window to be exposed on one line and, once that window has painted, the CLOCK_MONOTONIC time
// (nanoseconds) on the next, and ends at once.  The start-up benchmark compares that with the
// moment it launched the program; the title shows which window was timed (a warning box that
// comes up before the main window would otherwise pass for it).  Header only, so the
// minimal window of the benchmark measures with exactly the same code without linking the rest.
#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

namespace platform::qt {

class StartupProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
      seen_ = true;
      std::printf("%s\n", static_cast<QWindow*>(watched)->title().toLocal8Bit().constData());
      // Widgets paint while the expose event is handled; the stamp is taken once that is done.
      QMetaObject::invokeMethod(this, &StartupProbe::Stamp, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  static void Stamp() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    std::_Exit(0);
  }

  bool seen_ = false;
};

// Installs the probe on the application when VANTOREL_STARTUP_PROBE is set.
inline void InstallStartupProbe() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && qEnvironmentVariableIsSet("VANTOREL_STARTUP_PROBE")) app->installEventFilter(new StartupProbe(app));
}

}  // namespace platform::qt
