#include "nuclides/IdentificationPage.h"

#include "app/StandInCalls.h"

int ChooseDetectorType() {
  ReportStandInCall("ChooseDetectorType");
  return g_DetectorTypeIndex;
}
void ShowDetectorType() { ReportStandInCall("ShowDetectorType"); }
void SetDetectorModel() { ReportStandInCall("SetDetectorModel"); }
void FillAddNuclideList() { ReportStandInCall("FillAddNuclideList"); }
void ResetIdentificationForNewFile() { ReportStandInCall("ResetIdentificationForNewFile"); }
