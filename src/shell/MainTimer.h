// The main window's timer handler and the window-move handler that feeds it.
//
// Every timer of the main window is one-shot: the handler kills the timer that fired before
// anything else, and work that wants another tick starts it again.  Timer 1 finishes the start-up
// on its first tick; later ticks of timer 1 do one piece of deferred work each, chosen by flags
// (an autoscale first, else a position save).  Timers 0x31A6, 0x19D and 0x565 each do one job.
#pragma once

#include "platform/Timers.h"

class MainTimer {
 public:
  // Handles the ticks of `timers` from now on.
  explicit MainTimer(platform::WindowTimers& timers);
  ~MainTimer();
  MainTimer(const MainTimer&) = delete;
  MainTimer& operator=(const MainTimer&) = delete;

  // Starts the start-up tick (timer 1, 200 ms).  When the timer cannot be installed: "Cannot
  // Install Timer!" and the process ends (false).
  bool Start();

  void OnTimer(int id);

  // After the window moved: once the first tick has run, a move to a new place schedules one
  // position save 500 ms later, replacing one that is pending.  A minimised window saves nothing.
  void OnWindowPosChanged(int left, int top, bool minimised);

 private:
  void AskAboutUserLine();
  void RunFirstTick();

  platform::WindowTimers& timers_;
};
