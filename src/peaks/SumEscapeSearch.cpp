/*
 * Finds pairs of peaks that sum to a third, and peaks lying 511 or 1022 keV below a parent, then
 * turns the rows into list texts. The searches work only on their arguments, and both rely on the
 * peaks being in ascending energy. They share one row type: low and high hold the two energies of
 * a pair, or the double and single escape, where 0 means none was found.
 */
#include "peaks/SumEscapeSearch.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace {

constexpr double kSingleEscape = 511.0;
constexpr double kDoubleEscape = 1022.0;

// A pair already listed in the other order is the same pair; a peak paired with itself therefore
// stays with the first candidate it matched.
bool ListedReversed(const std::vector<SumToolResult>& rows, int j, int k) {
  return std::any_of(rows.begin(), rows.end(), [&](const SumToolResult& r) { return r.first == k && r.second == j; });
}

// The offset is expected minus found, so a plus sign means the peak lies too low: found 1592.0 for
// an expected 1592.5 gives "1592.0  (+0.50)". In SumRowTexts a plus sign means the sum lies above
// the candidate.
std::string EscapeCell(double found, double expected) {
  const double offset = expected - found;
  return offset < 0 ? platform::FormatPrintf("%.1f  (- %.2f)", found, std::fabs(offset))
                    : platform::FormatPrintf("%.1f  (+%.2f)", found, offset);
}

}  // namespace

SumSearchResult SearchSumPeaks(std::span<const SumToolPeak> peaks, double tolerance, double factor,
                               const SumToolSpecific& specific) {
  SumSearchResult out;
  const int n = static_cast<int>(peaks.size());
  if (n < 3) return out;
  double belowEnergy = 0.0, belowTolerance = 0.0;
  bool lastPass = false;
  for (int i = 0; i < n && !lastPass; ++i) {
    double target = peaks[i].energy, area = peaks[i].area, window = peaks[i].fwhm * tolerance;
    if (specific.mode != 0) {
      // In specific mode the peaks below the typed energy only leave their window behind. With
      // peaks at 500, 800 and 1200 and a typed 1000, the pass at 1200 searches for 1000 with 1.2
      // times the window of 800. The last peak is not skipped, so the search runs even when the
      // typed energy is above the whole list.
      if (i != n - 1 && specific.energy > peaks[i].energy) {
        belowEnergy = peaks[i].energy;
        belowTolerance = window;
        continue;
      }
      lastPass = true;
      // Without a peak below the typed energy there is no width to derive a window from, and no
      // pair could qualify either.
      if (belowEnergy == 0.0) break;
      target = specific.energy;
      window = 1.2 * belowTolerance;
      // A required area of 0 switches the area test off, so the efficiency factor has no effect
      // here.
      area = 0.0;
    }
    for (int j = 0; j < n; ++j) {
      if (!(peaks[j].energy < target && peaks[j].area * factor >= area)) continue;
      for (int k = 0; k < n; ++k) {
        if (!(peaks[k].energy < target && peaks[k].area * factor >= area)) continue;
        const double sum = peaks[j].energy + peaks[k].energy;
        if (!(sum > target - window && sum < target + window)) continue;
        if (ListedReversed(out.rows, j, k)) continue;
        out.rows.push_back({std::min(peaks[j].energy, peaks[k].energy), std::max(peaks[j].energy, peaks[k].energy),
                            target, sum - target, j, k});
        // Stopping at exactly the capacity keeps the rows within what ShowResults copies into
        // g_SumToolResults.
        if (static_cast<int>(out.rows.size()) == kSumToolResultCapacity) {
          out.limitReached = true;
          return out;
        }
      }
    }
  }
  return out;
}

SumSearchResult SearchEscapePeaks(std::span<const SumToolPeak> peaks, double tolerance,
                                  const SumToolSpecific& specific) {
  SumSearchResult out;
  const int n = static_cast<int>(peaks.size());
  if (n < 2) return out;
  for (int i = 0; i < n && !out.limitReached; ++i) {
    const SumToolPeak& parent = peaks[i];
    if (!(parent.energy > kDoubleEscape)) continue;
    SumToolResult row{0.0, 0.0, parent.energy, 0.0, 0, 0};
    const double window = parent.fwhm * tolerance;
    bool found = false;
    // Escapes lie below their parent, so only earlier entries are tested. Specific mode adds one
    // more pass, k == i, in which the typed energy stands in for the parent itself.
    const int last = specific.mode != 0 ? i : i - 1;
    for (int k = 0; k <= last; ++k) {
      double energy = peaks[k].energy, area = peaks[k].area;
      if (k == i) {
        energy = specific.energy;
        area = 0.0;
        // Matches among the real peaks stay in the row but no longer keep it: only a typed energy
        // that fits one of the two escapes does.
        found = false;
      }
      if (area > 3.0 * parent.area) continue;
      const double doubleAt = parent.energy - kDoubleEscape, singleAt = parent.energy - kSingleEscape;
      // A later match overwrites an earlier one, so of several peaks in the window the last in the
      // list is shown, not the nearest. For a parent at 2614.5 the windows are centred on 1592.5
      // and 2103.5.
      if (energy >= doubleAt - window && energy <= doubleAt + window) {
        row.low = energy;
        found = true;
      }
      if (energy >= singleAt - window && energy <= singleAt + window) {
        row.high = energy;
        found = true;
      }
    }
    if (!found) continue;
    out.rows.push_back(row);
    out.limitReached = static_cast<int>(out.rows.size()) == kSumToolResultCapacity;
  }
  // A single escape that is another row's double escape is explained by that row's parent.
  std::vector<SumToolResult>& rows = out.rows;
  for (size_t p = 0; p < rows.size(); ++p) {
    if (rows[p].high == 0.0) continue;
    const double single = rows[p].high;
    // Exact comparison works because both values are copies of the same peak or typed energy.
    const bool explained =
        std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(p) + 1, rows.end(),
                    [single](const SumToolResult& later) { return later.low == single; });
    if (explained) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p));
  }
  return out;
}

std::array<std::string, 3> SumRowTexts(const SumToolResult& row) {
  const std::string candidate =
      row.difference < 0 ? platform::FormatPrintf("%.1f   (- %.2f)      ", row.candidate, std::fabs(row.difference))
                         : platform::FormatPrintf("%.1f   (+%.2f)      ", row.candidate, row.difference);
  return {platform::FormatPrintf("%.1f", row.low), platform::FormatPrintf("%.1f", row.high), candidate};
}

std::array<std::string, 3> EscapeRowTexts(const SumToolResult& row) {
  std::array<std::string, 3> cells = {kNoEscapeText, kNoEscapeText, platform::FormatPrintf("%.1f ", row.candidate)};
  if (row.low != 0.0) cells[0] = EscapeCell(row.low, row.candidate - kDoubleEscape);
  if (row.high != 0.0) cells[1] = EscapeCell(row.high, row.candidate - kSingleEscape);
  return cells;
}
