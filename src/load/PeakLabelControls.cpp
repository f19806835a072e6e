#include "load/PeakLabelControls.h"

int g_PeakLabelsShown = 0;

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
