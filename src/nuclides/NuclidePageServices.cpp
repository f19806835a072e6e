#include "nuclides/NuclidePageServices.h"

#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/NuclidePagesView.h"

void OnOverlayClearLast() { OnClearLastNuclide(); }
void OnSnmCategoryRadio() { OnCategorySnm(); }
void ReapplyNuclideLineMarkers() { ReapplyLineMarkers(); }
void RefillNuclideLineList() {
  FillLineList();
  if (NuclidePages().refreshDataPage) NuclidePages().refreshDataPage();
}
void FocusNuclideLineList() {
  if (NuclidePages().focusDataList) NuclidePages().focusDataList();
}
void RunEnergySearch() { OnSearch(); }
void ResortSearchResults() { FillResultsList(); }
