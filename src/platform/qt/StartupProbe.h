// Start-up timing: with VANTOREL_STARTUP_PROBE set, the program prints the CLOCK_MONOTONIC time
// (nanoseconds) once its first window has been exposed and painted, and ends at once.  The
// start-up benchmark compares that with the moment it launched the program.  Header only, so the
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
