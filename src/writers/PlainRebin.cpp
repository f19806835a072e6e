/*
 * Shares a list of channel counts out over a quadratic energy scale by walking the source and
 * target channels side by side. The target polynomial is placed in the second spectrum's
 * calibration store, so each scale has its own conversion function during the call. An optional
 * first pass totals what the target range leaves out; the walk that places the counts does not use
 * those totals.
 */
#include "writers/PlainRebin.h"

#include <algorithm>
#include <cmath>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/CalibrationLoan.h"
#include "stores/SecondStores.h"

std::vector<double> RebinToPlainCalibration(const std::vector<double>& source, const CalibrationPolynomial& target,
                                            int targetChannels, RebinOutside* outside) {
  if (targetChannels <= 0) return {};
  std::vector<double> out(static_cast<size_t>(targetChannels), 0.0);
  const int sourceChannels = static_cast<int>(source.size());
  if (sourceChannels == 0) return out;

  // The loan must exist before the stores below are overwritten, because callers count on both
  // calibrations being unchanged after the call.
  CalibrationLoan loan;
  // The target is evaluated as the second spectrum's calibration for the length of the call.
  EnergyCalibration& second = g_SecondCalibration;
  second.SetPolynomial(CalibrationPolynomial{target.offset, target.gain, target.second, 0.0, 0.0});
  second.table.count = 0;
  second.table.boundary = 0;
  second.pairs.on = 0;
  g_SecondChannelCount = targetChannels;

  // A lower-edge table needs no case of its own: the conversion already puts entry q at
  // position q - 0.5, so these edges are its entries q and q + 1.
  auto sourceLow = [](int q) { return ChannelToEnergy(q - 0.5); };
  auto sourceHigh = [](int q) { return ChannelToEnergy(q + 0.5); };
  auto targetLow = [](int r) { return SecondChannelToEnergy(r - 0.5); };
  auto targetHigh = [](int r) { return SecondChannelToEnergy(r + 0.5); };

  if (outside != nullptr) {
    *outside = {};
    outside->sourceLow = sourceLow(0);
    outside->sourceHigh = sourceHigh(sourceChannels - 1);
    outside->targetLow = targetLow(0);
    outside->targetHigh = targetHigh(targetChannels - 1);
    // For target channels 3 keV wide the slack is 0.000003 keV, so edges that differ only by
    // rounding name no loss.
    const double slack = 1e-6 * std::fabs(targetHigh(0) - targetLow(0));
    const double low = outside->targetLow - slack, high = outside->targetHigh + slack;
    for (int k = 0; k < sourceChannels; ++k) {
      const double sl = sourceLow(k), sh = sourceHigh(k), c = source[static_cast<size_t>(k)];
      if (!(sh > sl) || c == 0.0) continue;
      if (sl < low) {
        // The min caps the share at the whole channel: 10 counts over 2 to 4 keV against a target
        // starting at 3 keV give 10 * (3 - 2) / 2 = 5 below.
        outside->below += c * (std::min(sh, outside->targetLow) - sl) / (sh - sl);
        outside->anyBelow = true;
      }
      if (sh > high) {
        outside->above += c * (sh - std::max(sl, outside->targetHigh)) / (sh - sl);
        outside->anyAbove = true;
      }
    }
  }

  int q = 0;
  int r = 0;
  const double firstSource = sourceLow(0);
  while (r < targetChannels && firstSource > targetHigh(r)) ++r;
  if (r < targetChannels) {
    const double firstTarget = targetLow(r);
    while (q < sourceChannels && firstTarget > sourceHigh(q)) ++q;
  }

  // Each pass advances either q or r, or breaks, so the walk ends. With 9 counts over 0 to 3 keV
  // and targets 2 keV wide, the first target gets 9 * 2 / 3 = 6 and the next 9 * 1 / 3 = 3.
  while (r < targetChannels && q < sourceChannels) {
    const double tl = targetLow(r);
    const double th = targetHigh(r);
    const double sl = sourceLow(q);
    const double sh = sourceHigh(q);
    if (!std::isfinite(tl) || !std::isfinite(th) || !std::isfinite(sl) || !std::isfinite(sh)) break;
    if (!(th > tl) || !(sh > sl)) break;  // a falling or flat channel: the scales cannot be matched
    const double c = source[static_cast<size_t>(q)];
    const double width = sh - sl;
    if (tl >= sl && th <= sh) {
      out[static_cast<size_t>(r)] += c * (th - tl) / width;
      ++r;
    } else if (tl < sl && th > sl && th <= sh) {
      out[static_cast<size_t>(r)] += c * (th - sl) / width;
      ++r;
    } else if (tl >= sl && tl < sh && th > sh) {
      out[static_cast<size_t>(r)] += c * (sh - tl) / width;
      ++q;
    } else if (tl < sl && th > sh) {
      out[static_cast<size_t>(r)] += c;
      ++q;
    } else if (tl >= sh) {
      ++q;
    } else {  // th <= sl
      ++r;
    }
  }
  return out;
}
