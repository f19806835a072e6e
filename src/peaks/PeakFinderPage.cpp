#include "peaks/PeakFinderPage.h"

#include <string>

#include "app/StandInCalls.h"

void SelectDetectorType(int type) { ReportStandInCall("SelectDetectorType " + std::to_string(type)); }
