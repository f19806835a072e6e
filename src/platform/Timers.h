// One-shot timers by id for one window, as the main window uses them: starting an id that
// is running replaces it; a timer fires once and its handler decides whether to start it again.
// Implementations: QtTimers (QTimer; they fire inside modal dialogs too) and ManualTimers
// (platform/ManualTimers.h) driven by a manual clock in tests.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class WindowTimers {
 public:
  using Handler = std::function<void(int id)>;
  virtual ~WindowTimers() = default;

  void SetHandler(Handler h) { handler_ = std::move(h); }
  // Starts timer `id` to fire once after `ms` milliseconds; false when it cannot be installed.
  virtual bool SetTimer(int id, int ms) = 0;
  virtual void KillTimer(int id) = 0;
  virtual bool IsRunning(int id) const = 0;

 protected:
  void Fire(int id) {
    if (handler_) handler_(id);
  }

 private:
  Handler handler_;
};

}  // namespace platform
