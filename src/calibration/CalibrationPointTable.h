// The calibration-point table (g_CalibrationPoints) as the page lists and edits it: the order of
// its rows, their texts, and adding and removing points.
#pragma once

#include <string>
#include <vector>

#include "calibration/CalibrationStore.h"

// One row of list 1253: "Energy (keV)", "Channel", "Fit  (+/- keV)".
struct CalibrationPointRow {
  int point = 0;  // entry of g_CalibrationPoints
  std::string energy;
  std::string channel;
  std::string fit;
};

// The rows top to bottom: points by rising energy; of points with equal energies one row only.
// `residual(k)` gives point k's ChannelToEnergy(channel) - energy, which is also written into the
// table's residuals.
template <typename Residual>
std::vector<CalibrationPointRow> CalibrationPointRows(CalibrationPoints& points, Residual residual);

// Row texts: energy "    %.3f" ("    %.2f" above 1000 keV, "    %.1f" above 10000 keV), channel
// "%.1f", residual "%+.3f" ("%+.2f" when |residual| > 0.999, "%+.1f" when > 9.999).
std::string PointEnergyText(double energy);
std::string PointChannelText(double channel);
std::string PointResidualText(double residual);

// Index of the point with exactly this energy, or channel; -1 none.
int FindPointByEnergy(const CalibrationPoints& points, double energy);
int FindPointByChannel(const CalibrationPoints& points, double channel);

// Why a point cannot be added; empty when it can.
inline constexpr const char* kPointWarningCaption = "Calibration Warning";
inline constexpr const char* kPointLimitText = "Sorry. There is a 100 calibration point maximum!";
std::string PointAddRefusal(const CalibrationPoints& points, double energy, double channel);
// Appends a point (the caller checked PointAddRefusal).
void AppendPoint(CalibrationPoints& points, double energy, double channel, const std::string& name);
// Removes point `index`, moving the later points down.
void RemovePoint(CalibrationPoints& points, int index);

// ---- Template body ------------------------------------------------------------------------------

template <typename Residual>
std::vector<CalibrationPointRow> CalibrationPointRows(CalibrationPoints& points, Residual residual) {
  std::vector<CalibrationPointRow> rows;
  const int n = points.count < 0 ? 0 : (points.count > kCalibrationPointCapacity ? kCalibrationPointCapacity : points.count);
  for (int k = 0; k < n; ++k) points.residuals[k] = residual(k);
  // From the highest energy down, each next point the highest strictly below the previous one;
  // every row goes in at the top.
  bool first = true;
  double previous = 0.0;
  while (true) {
    int best = -1;
    for (int k = 0; k < n; ++k) {
      if (!first && !(points.energies[k] < previous)) continue;
      if (best < 0 || points.energies[k] > points.energies[best]) best = k;
    }
    if (best < 0) break;
    first = false;
    previous = points.energies[best];
    rows.insert(rows.begin(), CalibrationPointRow{best, PointEnergyText(points.energies[best]),
                                                  PointChannelText(points.channels[best]),
                                                  PointResidualText(points.residuals[best])});
  }
  for (size_t r = 0; r < rows.size(); ++r) points.rowMap[r + 1] = rows[r].point;
  return rows;
}
