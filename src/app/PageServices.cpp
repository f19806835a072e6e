/*
 * Forwards calls meant for windows and pages to functions installed at run time. Each request runs
 * the installed function if there is one and otherwise only reports its name through
 * ReportStandInCall. The installed functions are shared state, so a later installation replaces
 * the earlier one.
 */
#include "app/PageServices.h"

#include "app/StandInCalls.h"

#include <functional>
#include <utility>

namespace {
void (*s_clearSecond)() = nullptr;
}  // namespace
void SetSecondSpectrumClearer(void (*clear)()) { s_clearSecond = clear; }
void ClearSecondSpectrum() {
  if (s_clearSecond != nullptr) return s_clearSecond();
  ReportStandInCall("ClearSecondSpectrum");
}
namespace {
ResultsPanelCalls& PanelCalls() {
  // Built on first use, so the table exists however early an installer runs.
  static ResultsPanelCalls calls;
  return calls;
}
}  // namespace
void SetResultsPanelCalls(const ResultsPanelCalls& calls) { PanelCalls() = calls; }
void DrawResultsPanel(int mode) {
  if (PanelCalls().draw != nullptr) return PanelCalls().draw(mode);
  ReportStandInCall("DrawResultsPanel " + std::to_string(mode));
}
void OnClearResults() {
  if (PanelCalls().clearResults != nullptr) return PanelCalls().clearResults();
  ReportStandInCall("OnClearResults");
}
void DrawPeakHeightAdjustLabel(int draw) {
  if (PanelCalls().drawHeightLabel != nullptr) return PanelCalls().drawHeightLabel(draw);
  ReportStandInCall("DrawPeakHeightAdjustLabel " + std::to_string(draw));
}
namespace {
std::function<void()>& RoiResultsUpdateHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace
void SetRoiResultsUpdateHandler(std::function<void()> handler) { RoiResultsUpdateHandler() = std::move(handler); }
void EnableRoiResultsUpdate() {
  // The test comes first because calling an empty std::function throws.
  if (RoiResultsUpdateHandler()) {
    RoiResultsUpdateHandler()();
  } else {
    ReportStandInCall("EnableRoiResultsUpdate");
  }
}

void EnableRoiResultsUpdateOnce() {
  // The flag makes repeated changes enable the button once.
  if (g_RoiResultsOpen == 1 && g_RoiResultsUpdateEnabled == 0) {
    EnableRoiResultsUpdate();
    g_RoiResultsUpdateEnabled = 1;
  }
}
