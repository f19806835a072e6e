// Window timers driven by a clock that tests move by hand: nothing fires until Advance.
#pragma once

#include <cstdint>
#include <map>

#include "platform/Timers.h"

namespace platform {

class ManualTimers : public WindowTimers {
 public:
  bool SetTimer(int id, int ms) override;
  void KillTimer(int id) override { due_.erase(id); }
  bool IsRunning(int id) const override { return due_.count(id) != 0; }

  // Moves the clock forward by ms, firing every timer that falls due on the way, earliest
  // first (equal times in id order); a handler may start timers, which fire too if they fall due.
  void Advance(int64_t ms);
  int64_t Now() const { return now_; }
  // Milliseconds until timer id fires, or -1 when it is not running.
  int64_t Remaining(int id) const;

 private:
  int64_t now_ = 0;
  std::map<int, int64_t> due_;  // id -> time it fires
};

}  // namespace platform
