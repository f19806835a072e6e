#include "platform/qt/QtTimers.h"

#include <algorithm>

namespace platform::qt {

QtTimers::QtTimers() = default;
QtTimers::~QtTimers() = default;

bool QtTimers::SetTimer(int id, int ms) {
  std::unique_ptr<QTimer>& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The timer is single-shot, so it is no longer running when the handler starts and the
    // handler may start it again.
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
  }
  timer->start(std::max(0, ms));
  return true;
}

void QtTimers::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

bool QtTimers::IsRunning(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

}  // namespace platform::qt
