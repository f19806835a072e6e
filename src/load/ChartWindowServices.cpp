/*
 * Keeps a single handler pointer, so a later installation replaces the earlier one; without a
 * handler the call is reported with its caption text.
 */
#include "load/ChartWindowServices.h"

#include <string>

#include "app/StandInCalls.h"

namespace {
void (*s_axisCaption)(bool) = nullptr;
}  // namespace

void SetWaterfallAxisCaptionHandler(void (*handler)(bool energyAxis)) { s_axisCaption = handler; }

void RefreshWaterfallAxisCaption(bool energyAxis) {
  if (s_axisCaption != nullptr) {
    s_axisCaption(energyAxis);
    return;
  }
  ReportStandInCall(std::string("RefreshWaterfallAxisCaption ") + (energyAxis ? "Energy (keV)" : "Channel Number"));
}
