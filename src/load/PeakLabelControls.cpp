/*
 * Keeps g_PeakLabelsShown, the button and the menu command in step, so callers should change them
 * through this pair rather than one by one.
 */
#include "load/PeakLabelControls.h"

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
