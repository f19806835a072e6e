#include "nuclides/EnergySearchPage.h"

#include "app/StandInCalls.h"

void ShowEnergySearchWidths(const std::string& text) { ReportStandInCall("ShowEnergySearchWidths " + text); }
