#include "nuclides/NuclidePageServices.h"

#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/NuclidesUpcalls.h"

void OnOverlayClearLast() { OnClearLastNuclide(); }
void OnSnmCategoryRadio() { OnCategorySnm(); }
void ReapplyNuclideLineMarkers() { ReapplyLineMarkers(); }
void RefillNuclideLineList() {
  FillLineList();
  Upcall(NuclidesUpcallTable().refreshDataPage, "RefreshDataPage");
}
void FocusNuclideLineList() {
  Upcall(NuclidesUpcallTable().focusDataList, "FocusDataList");
}
void RunEnergySearch() { OnSearch(); }
void ResortSearchResults() { FillResultsList(); }
