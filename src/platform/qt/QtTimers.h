// One-shot window timers on QTimer.  QTimer runs from any event loop, so the timers fire
// inside modal dialogs and message boxes too, as Windows timers do.
#pragma once

#include <map>
#include <memory>

#include "platform/Timers.h"

class QTimer;

namespace platform::qt {

class QtTimers : public WindowTimers {
 public:
  QtTimers();
  ~QtTimers() override;
  QtTimers(const QtTimers&) = delete;
  QtTimers& operator=(const QtTimers&) = delete;

  bool SetTimer(int id, int ms) override;
  void KillTimer(int id) override;
  bool IsRunning(int id) const override;

 private:
  std::map<int, std::unique_ptr<QTimer>> timers_;
};

}  // namespace platform::qt
