#include "nuclides/IdentificationPage.h"

#include "app/StandInCalls.h"

int g_IdentResultCount = 0;
int g_IdentResultsShown = 0;
int g_DetectorTypeIndex = 2;
int g_PreviousDetectorType = 2;

int ChooseDetectorType() {
  ReportStandInCall("ChooseDetectorType");
  return g_DetectorTypeIndex;
}
void ShowDetectorType() { ReportStandInCall("ShowDetectorType"); }
void SetDetectorModel() { ReportStandInCall("SetDetectorModel"); }
void FillAddNuclideList() { ReportStandInCall("FillAddNuclideList"); }
void ResetIdentificationForNewFile() { ReportStandInCall("ResetIdentificationForNewFile"); }
