#include "nuclides/IdentificationPage.h"

#include "app/MainWindowControls.h"
#include "app/StandInCalls.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentContinuum.h"
#include "nuclides/NuclidePageServices.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

int ChooseDetectorType() {
  if (g_DetectorTypeNames[0].empty())
    for (int i = 0; i < nuclides::kDetectorTypeCount; ++i) g_DetectorTypeNames[i] = nuclides::kDetectorTypeCaptions[i];
  if (g_SpectrumLoaded != 1) return 2;
  return nuclides::DetectorTypeForFile(
      {g_PrimaryChannelCount, g_DisplayedFileName, g_FileDevicePath, std::string(g_FileInstrumentInfo)});
}
// The page's combo box reads g_DetectorTypeIndex when it is shown.
void ShowDetectorType() { ReportStandInCall("ShowDetectorType"); }
void SetDetectorModel() { nuclides::LoadDetectorModel(); }
void FillAddNuclideList() { nuclides::BuildAddNuclideList(); }
void ResetIdentificationForNewFile() { g_ShieldThickness = 0.0; }
void ResetIdentificationEntries() {
  g_ShieldThickness = 0.0;
  g_ShieldMaxThickness = 5.0;
  Controls().SetControlText(nuclides::kThicknessEditId, "0.0");
  Controls().SetControlText(nuclides::kMaxThicknessEditId, "5.0");
  Controls().SelectComboItem(nuclides::kShieldMaterialComboId, g_ShieldMaterialIndex);
  if (nuclides::AnalysisPage().showThickness) nuclides::AnalysisPage().showThickness(0.0);
}

void FitIdentContinuum() { nuclides::FitContinuum(); }
void BuildSmoothedContinuum() { nuclides::BuildSmoothedContinuum(); }
