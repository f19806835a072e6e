/*
 * Keeps the calibration points as parallel arrays in which index k describes one point, and
 * formats their values for display. PointAddRefusal gives the reason a point can't be added, or an
 * empty text, and AppendPoint then stores it. Searches and removal clamp the count to the capacity
 * before indexing.
 */
#include "calibration/CalibrationPointTable.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

using platform::FormatPrintf;

std::string PointEnergyText(double energy) {
  if (energy > 10000.0) return FormatPrintf("    %.1f", energy);
  if (energy > 1000.0) return FormatPrintf("    %.2f", energy);
  return FormatPrintf("    %.3f", energy);
}

std::string PointChannelText(double channel) { return FormatPrintf("%.1f", channel); }

// Thresholds sit just below 1 and 10 so rounding adds no digit: 0.9996 shows as +1.00, not +1.000.
std::string PointResidualText(double residual) {
  const double magnitude = std::fabs(residual);
  if (magnitude > 9.999) return FormatPrintf("%+.1f", residual);
  if (magnitude > 0.999) return FormatPrintf("%+.2f", residual);
  return FormatPrintf("%+.3f", residual);
}

int FindPointByEnergy(const CalibrationPoints& points, double energy) {
  for (int k = 0; k < std::clamp(points.count, 0, kCalibrationPointCapacity); ++k) {
    // Exact comparison: energies differing only in the last bit count as different points.
    if (points.energies[k] == energy) return k;
  }
  return -1;
}

int FindPointByChannel(const CalibrationPoints& points, double channel) {
  for (int k = 0; k < std::clamp(points.count, 0, kCalibrationPointCapacity); ++k) {
    if (points.channels[k] == channel) return k;
  }
  return -1;
}

std::string PointAddRefusal(const CalibrationPoints& points, double energy, double channel) {
  // Duplicates are tested before capacity, so a repeated energy in a full table reports the
  // duplicate.
  if (FindPointByEnergy(points, energy) >= 0) {
    return FormatPrintf("Selected energy (%.2f keV) is already listed in the calibration table.", energy);
  }
  if (FindPointByChannel(points, channel) >= 0) {
    return FormatPrintf("Selected channel (%.1f) is already listed in the calibration table.", channel);
  }
  if (points.count >= kCalibrationPointCapacity) return kPointLimitText;
  return {};
}

void AppendPoint(CalibrationPoints& points, double energy, double channel, const std::string& name) {
  // A full table drops the point without a message.
  if (points.count < 0 || points.count >= kCalibrationPointCapacity) return;
  const int k = points.count++;
  points.energies[k] = energy;
  points.channels[k] = channel;
  points.names[k] = name;
  points.residuals[k] = 0.0;
}

void RemovePoint(CalibrationPoints& points, int index) {
  const int n = std::clamp(points.count, 0, kCalibrationPointCapacity);
  if (index < 0 || index >= n) return;
  // All four arrays shift together: removing index 1 of 4 moves points 2 and 3 down, clears name 3
  // and leaves count 3.
  for (int k = index; k + 1 < n; ++k) {
    points.energies[k] = points.energies[k + 1];
    points.channels[k] = points.channels[k + 1];
    points.names[k] = points.names[k + 1];
    points.residuals[k] = points.residuals[k + 1];
  }
  points.names[n - 1].clear();
  points.count = n - 1;
}
