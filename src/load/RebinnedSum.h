// The stage of SpectrumReader::AddRebinnedSpectrum: the portal and multi-detector readers put one
// detector's spectrum (the source) and the running sum here, each with its energy calibration,
// and the call adds the source into the sum, re-binned onto the sum's channels by the overlap of
// channel edges.  Counts split in proportion to the overlap, except a channel holding exactly one
// count, which lands whole in one of the sum channels it overlaps, drawn with the C library's
// generator (the callers seed it, so a record is summed the same way each time it is shown).
//
// The source content below the sum's lowest edge is not carried over; the walk stops where either
// scale falls, at the top of either spectrum, and at the sum's last channel.  A stage whose channel
// counts are not 1 .. kRebinChannelCapacity adds nothing.
#pragma once

inline constexpr int kRebinChannelCapacity = 33000;
inline constexpr int kRebinPairCapacity = 100;

struct RebinStage {
  int source_form = 0;  // 5 quartic, 3 quadratic; recomputed by AddRebinnedSpectrum
  int sum_form = 0;
  double source_deviations[kRebinPairCapacity] = {};          // keV, pair k
  double source_deviation_energies[kRebinPairCapacity] = {};  // keV, pair k
  int source_deviation_count = 0;
  int source_deviations_on = 0;  // pairs applied when above 0
  double source_coeffs[5] = {};  // x^4, x^3, x^2, gain, offset
  double sum_deviations[kRebinPairCapacity] = {};
  double sum_deviation_energies[kRebinPairCapacity] = {};
  int sum_deviation_count = 0;
  int sum_deviations_on = 0;
  double sum_coeffs[5] = {};
  int source_channels = 0;
  int sum_channels = 0;
  double source_counts[kRebinChannelCapacity] = {};  // source channel j at element j
  double sum_counts[kRebinChannelCapacity] = {};     // sum channel i at element i; grows
};
extern RebinStage g_RebinStage;

// One event of the walk along both scales, in source-channel units.  The other re-binning
// routines use the same table as scratch.
struct RebinEdge {
  double position = 0.0;    // source-channel units
  double sumChannel = 0.0;  // the sum channel the following stretch lies in
  double kind = 0.0;        // kSourceEdge or kSumEdge
};
inline constexpr double kSourceEdge = 2.0;
inline constexpr double kSumEdge = 1.0;
inline constexpr int kRebinEdgeRows = 2 * kRebinChannelCapacity + 3;
extern RebinEdge g_RebinEdges[kRebinEdgeRows];
