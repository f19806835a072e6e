// What the claim steps of the neutron counter readers need of the loader.
#include "app/CProgressBarDlg.h"
#include "app/PageServices.h"
#include "load/ClaimExtras.h"
#include "stores/LoadStores.h"

void CloseClaimProgressWindow() { CloseProgressWindow(); }

void MarkNeutronFileClaim() {
  ClearSecondSpectrum();
  g_NeutronFileLoaded = 1;
}
