#include "app/MainWindowControls.h"

namespace {
MainWindowControls* s_controls = nullptr;
}  // namespace

RecordingControls& DefaultControls() {
  static RecordingControls controls;
  return controls;
}

MainWindowControls& Controls() { return s_controls != nullptr ? *s_controls : DefaultControls(); }

MainWindowControls* SetMainWindowControls(MainWindowControls* controls) {
  MainWindowControls* previous = s_controls;
  s_controls = controls;
  return previous;
}
