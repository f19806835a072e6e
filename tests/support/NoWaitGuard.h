// Makes WaitTicks return at once for one test and records what it was asked to wait, so tests
// of code that pauses (retries, animation steps) run without sleeping.  The repaint before each
// wait still happens.
#pragma once

#include <vector>

#include "app/ShellHelpers.h"

class NoWaitGuard {
 public:
  NoWaitGuard() : previous_(SetWaitHook([this](int ms) { waits_.push_back(ms); })) {}
  ~NoWaitGuard() { SetWaitHook(previous_); }
  NoWaitGuard(const NoWaitGuard&) = delete;
  NoWaitGuard& operator=(const NoWaitGuard&) = delete;

  // Every wait asked for, in milliseconds, in order.
  const std::vector<int>& Waits() const { return waits_; }

 private:
  WaitHook previous_;
  std::vector<int> waits_;
};
