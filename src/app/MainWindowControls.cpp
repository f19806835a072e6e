/*
 * Chooses the controls on each call, so installing or removing a window takes effect at once.
 */
#include "app/MainWindowControls.h"

#include <utility>

#include "app/AppUpcalls.h"

RecordingControls& DefaultControls() {
  static RecordingControls controls;
  return controls;
}

MainWindowControls& Controls() {
  MainWindowControls* controls = AppUpcallTable().mainWindowControls;
  return controls != nullptr ? *controls : DefaultControls();
}

// Nested scopes must end in reverse order, since each restores the pointer it found.
ControlsScope::ControlsScope() : previous_(std::exchange(AppUpcallTable().mainWindowControls, &controls_)) {}
ControlsScope::~ControlsScope() { AppUpcallTable().mainWindowControls = previous_; }
