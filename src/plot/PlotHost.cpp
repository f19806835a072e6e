/*
 * Picks the host that the plot draws on from one shared pointer in PlotInput(), which
 * PlotHostScope swaps for its own lifetime. While that pointer is null, calls go to a recording
 * host that keeps counts and last values instead of touching a window. A separate conversion turns
 * Win32 scroll bar numbers into thumb positions.
 */
#include "plot/PlotHost.h"

#include <algorithm>
#include <utility>

#include "plot/PlotUpcalls.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

namespace {

RecordingPlotHost& DefaultPlotHost() {
  // Built on first use and kept, so successive calls reach the same surface and counters.
  static RecordingPlotHost host;
  return host;
}

}  // namespace

PlotHost& GetPlotHost() {
  PlotHost* host = PlotInput().plotHost;
  return host != nullptr ? *host : DefaultPlotHost();
}

void FocusKeysAfterToggle() {
  if (g_SpectrumLoaded == 1 && g_LabelDialogOpen != 1) GetPlotHost().FocusPlotKeys();
}

PlotHostScope::PlotHostScope(PlotHost& host) : previous_(std::exchange(PlotInput().plotHost, &host)) {}
// Restores the pointer found at construction, so nested scopes must end in reverse order.
PlotHostScope::~PlotHostScope() { PlotInput().plotHost = previous_; }

ScrollBarSetting ScrollBarFromWin32(int rangeMin, int rangeMax, int page, int position) {
  // Win32 keeps the page within 0 .. range + 1 and the position within min .. max - page + 1.
  ScrollBarSetting bar;
  const long long span = static_cast<long long>(rangeMax) - rangeMin + 1;
  const long long pageStep = std::clamp<long long>(page, 0, std::max(0LL, span));
  bar.minimum = rangeMin;
  // Range 0 to 30000 with page 3000 gives maximum 27001, and position 29000 is pulled back to it.
  // Page 0 counts as 1 here, which keeps the maximum at 30000.
  bar.maximum = static_cast<int>(std::max<long long>(rangeMin, static_cast<long long>(rangeMax) - std::max(pageStep, 1LL) + 1));
  bar.pageStep = static_cast<int>(pageStep);
  bar.value = std::clamp(position, bar.minimum, bar.maximum);
  return bar;
}

RecordingPlotHost::RecordingPlotHost(int surfaceWidth, int surfaceHeight)
    : surface_(std::make_unique<platform::RecordingCanvas>(surfaceWidth, surfaceHeight)) {}

RecordingPlotHost::~RecordingPlotHost() = default;

platform::Canvas& RecordingPlotHost::Surface() { return *surface_; }

void RecordingPlotHost::Present(bool sync) {
  ++presents_;
  if (sync) ++syncPresents_;
  if (onPresent_) onPresent_(sync);
}

std::unique_ptr<platform::Canvas> RecordingPlotHost::CreatePicture(int width, int height) {
  return std::make_unique<platform::RecordingCanvas>(std::max(0, width), std::max(0, height));
}

void RecordingPlotHost::SetXScrollBar(int page, int position) {
  scrollPage_ = page;
  scrollPosition_ = position;
}
