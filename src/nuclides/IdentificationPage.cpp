#include "nuclides/IdentificationPage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentContinuum.h"
#include "nuclides/IdentPageView.h"
#include "nuclides/NuclidePageServices.h"
#include "nuclides/NuclidesUpcalls.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

int ChooseDetectorType() {
  if (g_DetectorTypeNames[0].empty())
    for (int i = 0; i < nuclides::kDetectorTypeCount; ++i) g_DetectorTypeNames[i] = nuclides::kDetectorTypeCaptions[i];
  if (g_SpectrumLoaded != 1) return 2;
  return nuclides::DetectorTypeForFile(
      {g_PrimaryChannelCount, g_DisplayedFileName, g_FileDevicePath, std::string(g_FileInstrumentInfo)});
}
IdentPageView* OpenIdentPage() { return NuclidesUpcallTable().identPage; }
MainWindowControls& IdentPageControls() {
  IdentPageView* page = OpenIdentPage();
  return page != nullptr ? *static_cast<MainWindowControls*>(page) : Controls();
}

void ShowDetectorType() {
  MainWindowControls& page = IdentPageControls();
  if (page.ComboSelection(kDetectorTypeComboId) < 0 || g_DetectorTypeNames[0].empty()) {
    std::vector<std::string> names;
    for (int i = 0; i < nuclides::kDetectorTypeCount; ++i) names.push_back(nuclides::kDetectorTypeCaptions[i]);
    page.SetComboItems(kDetectorTypeComboId, names);
  }
  page.SelectComboItem(kDetectorTypeComboId, g_DetectorTypeIndex);
}
void SetDetectorModel() { nuclides::LoadDetectorModel(); }
void FillAddNuclideList() {
  if (nuclides::BuildAddNuclideList()) ShowAddNuclideNames();
}
void ShowAddNuclideNames() {
  const int n = std::clamp(g_AddNuclideCount, 0, kAddNuclideCapacity);
  IdentPageControls().SetComboItems(kAddNuclideComboId, std::vector<std::string>(g_AddNuclideNames, g_AddNuclideNames + n));
}
void ResetIdentificationForNewFile() { g_ShieldThickness = 0.0; }
void ResetIdentificationEntries() {
  g_ShieldThickness = 0.0;
  g_ShieldMaxThickness = 5.0;
  IdentPageControls().SetControlText(nuclides::kThicknessEditId, "0.0");
  IdentPageControls().SetControlText(nuclides::kMaxThicknessEditId, "5.0");
  IdentPageControls().SelectComboItem(nuclides::kShieldMaterialComboId, g_ShieldMaterialIndex);
  if (IdentPageView* page = OpenIdentPage()) page->ShowThickness(0.0);
}

void FitIdentContinuum() { nuclides::FitContinuum(); }
void BuildSmoothedContinuum() { nuclides::BuildSmoothedContinuum(); }
