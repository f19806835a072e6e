#include "charts/ChartCommands.h"

#include <iterator>

#include "app/StandInCalls.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ChartExportCommands.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallCsvCommand.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

using namespace chart_ids;

namespace {

struct LaterCommand {
  int id;
  const char* call;
};
// The least bodies, by command id: the name of the handler each command will reach.
constexpr LaterCommand kLaterCommands[] = {
    {kExportDisplay, "OnExportDisplay"},
};

}  // namespace

void OnToggleWaterfall() {
  g_WaterfallToggleRequest = 1;
  BuildWaterfall();
  g_WaterfallToggleRequest = 0;
}

bool OnChartMenuCommand(int id) {
  if (id == kWaterfallToggle) {
    OnToggleWaterfall();
    return true;
  }
  if (RunChartBackgroundCommand(id)) return true;
  if (RunChartExportCommand(id)) return true;
  if (id == kEnergyDiscrimination) {
    OnEnergyDiscrimination();
    return true;
  }
  if (id == kSaveWaterfall) {
    OnSaveWaterfallData();
    return true;
  }
  for (const LaterCommand& c : kLaterCommands) {
    if (c.id == id) {
      ReportStandInCall(c.call);
      return true;
    }
  }
  return false;
}
