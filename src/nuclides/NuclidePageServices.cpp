#include "nuclides/NuclidePageServices.h"

#include "app/StandInCalls.h"

void OnOverlayClearLast() { ReportStandInCall("OnOverlayClearLast"); }
void OnSnmCategoryRadio() { ReportStandInCall("OnSnmCategoryRadio"); }
void ReapplyNuclideLineMarkers() { ReportStandInCall("ReapplyNuclideLineMarkers"); }
void RefillNuclideLineList() { ReportStandInCall("RefillNuclideLineList"); }
void FocusNuclideLineList() { ReportStandInCall("FocusNuclideLineList"); }
void RunEnergySearch() { ReportStandInCall("RunEnergySearch"); }
void ResortSearchResults() { ReportStandInCall("ResortSearchResults"); }
