/*
 * Routes control and menu changes to the installed implementation and keeps g_PeakLabelsShown in
 * step with the peak-label button and command.
 */
#include "load/MainWindowControls.h"

int g_PeakLabelsShown = 0;

namespace {

class NoControls : public MainWindowControls {
 public:
  void ShowControl(int, bool) override {}
  void EnableCommand(int, bool) override {}
  void CheckCommand(int, bool) override {}
};

NoControls s_noControls;
// Never null, because installing nullptr selects s_noControls; Controls() relies on this when it
// dereferences.
MainWindowControls* s_controls = &s_noControls;

}  // namespace

MainWindowControls& Controls() { return *s_controls; }

MainWindowControls* SetMainWindowControls(MainWindowControls* controls) {
  // The do-nothing object is reported as nullptr, so handing the result back to this function
  // restores the earlier state.
  MainWindowControls* previous = s_controls == &s_noControls ? nullptr : s_controls;
  s_controls = controls != nullptr ? controls : &s_noControls;
  return previous;
}

void ShowPeakLabelControls() {
  g_PeakLabelsShown = 1;
  Controls().ShowControl(kPeakLabelsButton, true);
  Controls().EnableCommand(kDisplayPeakLabelsCommand, true);
}

void HidePeakLabelControls() {
  g_PeakLabelsShown = 0;
  Controls().ShowControl(kPeakLabelsButton, false);
  Controls().CheckCommand(kDisplayPeakLabelsCommand, false);
  Controls().EnableCommand(kDisplayPeakLabelsCommand, false);
}
