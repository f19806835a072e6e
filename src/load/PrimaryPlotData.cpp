/*
 * Packs the calibration terms, channel count and plot colour into one record and passes it to the
 * plot engine with the counts.
 */
#include "load/PrimaryPlotData.h"

#include <algorithm>
#include <span>

#include "plot/PlotServices.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"

void HandPrimaryToPlot() {
  const double* c = g_PrimaryCalibration.coeffs;
  // Channels start at element 1, so at most capacity - 1 of them fit. A negative count becomes 0
  // and gives an empty span.
  const int n = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  double record[kPlotDataRecordSize] = {1.0,
                                        static_cast<double>(n),
                                        c[EnergyCalibration::kOffsetTerm],
                                        c[EnergyCalibration::kGainTerm],
                                        c[EnergyCalibration::kQuadraticTerm],
                                        static_cast<double>(g_ColorPrefs[kColorPrefPlot1InEffect])};
  SetPrimaryPlotData(record, std::span<const double>(g_PrimaryCounts + 1, static_cast<size_t>(n)));
}
