// The main window's timers (MainWindowTimers) run on ManualTimers for the life of this object,
// which puts back the timers installed before it.
#pragma once

#include <utility>

#include "app/AppUpcalls.h"
#include "app/MainState.h"
#include "platform/ManualTimers.h"

class ManualMainWindowTimers : public platform::ManualTimers {
 public:
  ManualMainWindowTimers() : previous_(std::exchange(AppUpcallTable().mainWindowTimers, this)) {}
  ~ManualMainWindowTimers() override { AppUpcallTable().mainWindowTimers = previous_; }
  ManualMainWindowTimers(const ManualMainWindowTimers&) = delete;
  ManualMainWindowTimers& operator=(const ManualMainWindowTimers&) = delete;

 private:
  platform::WindowTimers* previous_;
};
