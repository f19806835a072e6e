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
  NuclidesUpcall(&NuclidesUpcalls::refreshDataPage);
}
void FocusNuclideLineList() {
  NuclidesUpcall(&NuclidesUpcalls::focusDataList);
}
void RunEnergySearch() { OnSearch(); }
void ResortSearchResults() { FillResultsList(); }
