#include "load/ChartWindowServices.h"

#include <string>

#include "app/StandInCalls.h"

void RefreshWaterfallAxisCaption(bool energyAxis) {
  ReportStandInCall(std::string("RefreshWaterfallAxisCaption ") + (energyAxis ? "Energy (keV)" : "Channel Number"));
}
