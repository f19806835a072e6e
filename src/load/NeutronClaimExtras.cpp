// What the claim steps of the neutron counter readers need of the loader.
#include "app/CProgressBarDlg.h"
#include "app/AppUpcalls.h"
#include "app/ProgramInfo.h"
#include "load/ClaimExtras.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

void CloseClaimProgressWindow() { CloseProgressWindow(); }

void MarkNeutronFileClaim() {
  ClearSecondSpectrum();
  g_NeutronFileLoaded = 1;
}

// A result of 0 or less gives the caller's own `failed` verdict back before anything is marked, so
// the second spectrum and g_NeutronFileLoaded stay as they were.
StepVerdict StartNeutronFileClaim(const ClaimContext& claim, StepVerdict failed) {
  if (claim.openResult <= 0) return failed;
  MarkNeutronFileClaim();
  return StepVerdict::Continue;
}

void ReportUnrecoverableQmtFile() {
  CloseProgressWindow();
  if (g_QuietLoad == 0) {
    platform::Host().MessageBox(std::string("Report to ") + kSupportEmail, "QMT Unrecoverable Error",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  // Only a quiet load puts the spectrum defaults back here; g_Busy is cleared on both paths, since
  // the load is over either way.
  if (g_QuietLoad > 0) ResetSpectrumDefaults();
  g_Busy = 0;
}

void KeepListModeSamples() {
  constexpr int kChartSampleWarning = 149000;
  g_ListModeSampleCount = g_TimeBinChartCount;
  // The count is kept whatever its size; the limit only decides on the warning. 148999 samples
  // return silently, 149000 bring the box unless the load is quiet.
  if (g_ListModeSampleCount < kChartSampleWarning) return;
  CloseProgressWindow();
  if (g_QuietLoad == 0) {
    platform::Host().MessageBox("Count Rate Chart cannot display more than 41 hours!", "Vantorel Error",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
}
