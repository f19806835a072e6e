#include "nuclides/IdentPreparation.h"

#include "nuclides/IdentContinuum.h"
#include "nuclides/IdentPeakTable.h"
#include "peaks/PeakFinder.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"

namespace nuclides {

bool PrepareIdentificationPeaks() {
  const int busy = g_Busy;
  g_Busy = 1;
  g_FinderCalledByIdentification = 1;
  g_FinderForAnalysis = 1;
  FindPeaksAuto();
  g_Busy = busy;
  const bool found = g_FinderCalledByIdentification != -1 && g_SearchSummary[0] != 0.0;
  g_FinderCalledByIdentification = 0;
  g_FinderForAnalysis = 0;
  if (!found) return false;
  g_IdentFwhmCoeffs[0] = g_FwhmCurve.C0;
  g_IdentFwhmCoeffs[1] = g_FwhmCurve.C1;
  g_IdentFwhmCoeffs[2] = g_FwhmCurve.C2;
  CopySearchIntoIdentPeaks();
  EnsureIdentContinuum();
  return true;
}

void EnsureIdentContinuum() {
  if (g_IdentContinuum.valid == 0) FitContinuum();
  if (g_IdentContinuum.valid == 0) BuildSmoothedContinuum();
  g_IdentContinuum.shown = 1;
}

}  // namespace nuclides
