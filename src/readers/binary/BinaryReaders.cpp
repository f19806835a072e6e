/*
 * Resets the detector tables for a new time series: the caller gives both detector counts, the
 * chart's time-bin fields become 0, and entries from 1 up are cleared, leaving entry 0 alone.
 */
#include "readers/binary/BinaryReaders.h"

#include "stores/AppStores.h"
#include "stores/ChartStores.h"

void StartDetectorTables(int gamma, int neutron) {
  g_GammaDetectorCount = gamma;
  g_NeutronDetectorCount = neutron;
  g_TimeBinChartFlag = 0;
  g_TimeBinChartCount = 0;
  for (int d = 1; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaSumFlags[d] = g_NeutronSumFlags[d] = 0;
    g_ChartGammaSelected[d] = g_ChartNeutronSelected[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
}
