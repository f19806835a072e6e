#include "app/PageServices.h"

#include "app/StandInCalls.h"

void OnClearAllLines() { ReportStandInCall("OnClearAllLines"); }
void RebuildLineOverlay() { ReportStandInCall("RebuildLineOverlay"); }
void ClearSecondSpectrum() { ReportStandInCall("ClearSecondSpectrum"); }
void HighlightDisplayedNuclides() { ReportStandInCall("HighlightDisplayedNuclides"); }
void DrawResultsPanel(int mode) { ReportStandInCall("DrawResultsPanel " + std::to_string(mode)); }
void OnClearResults() { ReportStandInCall("OnClearResults"); }
void DrawPeakHeightAdjustLabel(int draw) {
  ReportStandInCall("DrawPeakHeightAdjustLabel " + std::to_string(draw));
}
void EnableRoiResultsUpdate() { ReportStandInCall("EnableRoiResultsUpdate"); }

void EnableRoiResultsUpdateOnce() {
  if (g_RoiResultsOpen == 1 && g_RoiResultsUpdateEnabled == 0) {
    EnableRoiResultsUpdate();
    g_RoiResultsUpdateEnabled = 1;
  }
}
