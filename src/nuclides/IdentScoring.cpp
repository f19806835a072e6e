#include "nuclides/IdentScoring.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calibration/EnergyConversion.h"
#include "nuclides/DetectorModel.h"
#include "peaks/FwhmCurveAt.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"

namespace nuclides {

namespace {

using QualityTable = std::array<std::array<double, kMatchOffsetColumns>, kMatchRatioRows>;

double Truncate4(double x) { return std::floor(x * 10000.0 + 1e-9) / 10000.0; }

// The cells the table was designed with; every other cell follows the rule in BuildTable.
constexpr double kRow0[] = {0.9999, 0.9062, 0.8138, 0.7239, 0.6376, 0.556, 0.4799, 0.4098, 0.3462, 0.2893, 0.239};
constexpr double kRow1[] = {0.4999, 0.4999, 0.4897, 0.4585, 0.4159, 0.3695, 0.3229, 0.2782, 0.2366, 0.1987, 0.1648};

// Row r (ratio r + 1) starts at 1/(r + 1) and follows the two-sided gaussian tail
// erfc(sqrt(ln 2) x / 10) of the offset x in tenths of a FWHM, moved right by
// 1 + 1.3 ln(r + 1) columns: a peak much larger than expected (another line under it) keeps its
// full value over a wider offset.  Values are cut to 4 decimals, never rise along a row and
// reach 0 at 3.0 FWHM.
QualityTable BuildTable() {
  QualityTable t{};
  for (int r = 0; r < kMatchRatioRows; ++r) {
    const double start = r == 0 ? 0.9999 : r == 1 ? 0.4999 : Truncate4(1.0 / (r + 1));
    const double shift = r == 0 ? 0.0 : 1.0 + 1.3 * std::log(r + 1.0);
    for (int k = 0; k < kMatchOffsetColumns; ++k) {
      const double x = std::max(k - shift, 0.0);
      t[r][k] = Truncate4(start * std::erfc(std::sqrt(std::log(2.0)) * x / 10.0));
    }
    t[r][0] = start;
  }
  for (int k = 0; k < 11; ++k) {
    t[0][k] = kRow0[k];
    t[1][k] = kRow1[k];
  }
  t[0][29] = 0.0006;
  t[1][29] = 0.0004;
  for (int k = 0; k <= 6; ++k) t[99][k] = 0.01;
  t[99][7] = 0.0099;
  t[99][8] = 0.0097;
  t[99][29] = 0.0001;
  for (auto& row : t) {
    row[kMatchOffsetColumns - 1] = 0.0;
    for (int k = 1; k < kMatchOffsetColumns; ++k) row[k] = std::min(row[k], row[k - 1]);
  }
  return t;
}

const QualityTable& Table() {
  static const QualityTable table = BuildTable();
  return table;
}

double FwhmAt(double channel) {
  return FwhmCurveAt(g_FwhmCurve, std::max(channel, 0.0));
}

double Weight(char digit) { return digit >= '0' && digit <= '9' ? (digit - '0') / 10.0 : 0.0; }

// Channels and widths of the collected lines, and shares divided by `sum`.
void FinishLines(double sum) {
  const int saved = g_PreciseInverseLines;
  g_PreciseInverseLines = 1;
  for (int i = 0; i < g_IdentLines.count; ++i) {
    IdentLines::Line& l = g_IdentLines.lines[i];
    l.channel = EnergyToChannel(l.energy);
    l.fwhm = FwhmAt(l.channel);
    l.share = l.share / sum;
  }
  g_PreciseInverseLines = saved;
}

bool ValidEntry(int entry) {
  if (entry < 0 || entry >= static_cast<int>(g_Lib3Nuclides.size())) return false;
  const Lib3Nuclide& n = g_Lib3Nuclides[entry];
  return n.firstLine >= 0 && n.lineCount >= 0 &&
         static_cast<size_t>(n.firstLine) + static_cast<size_t>(n.lineCount) <= g_Lib3Lines.size();
}

int Column() { return std::clamp(g_Lib3DetectorColumn, 0, kLib3DetectorColumns - 1); }

}  // namespace

double MatchQuality(int row, int column) {
  if (row < 0 || row >= kMatchRatioRows || column < 0 || column >= kMatchOffsetColumns) return 0.0;
  return Table()[row][column];
}

double InterpolateTable2D(double offset, double observed, double expected) {
  const double tenths = std::fabs(offset) * 10.0;
  if (!(tenths < 30.0)) return 0.0;
  const int k = static_cast<int>(tenths);
  if (k > 29) return 0.0;
  const double f = std::max(observed, expected) / std::min(observed, expected);
  if (!std::isfinite(f) || f < 1.0) return 0.0;
  const int lo = static_cast<int>(f) - 1;
  const int hi = static_cast<int>(f + 1.0) - 1;
  if (hi >= kMatchRatioRows) return 0.0;
  const double t = f - std::trunc(f);
  return (1.0 - t) * Table()[lo][k] + t * Table()[hi][k];
}

void CollectLibraryLines(int entry) {
  g_IdentLines.count = 0;
  const int col = Column();
  if (!ValidEntry(entry) || entry >= kLib3EntryCapacity || g_Lib3KeyLineFlags[col][entry] == 0) return;
  const Lib3Nuclide& n = g_Lib3Nuclides[entry];
  double keySum = 0.0;
  for (int j = 0; j < n.lineCount && g_IdentLines.count < kIdentLineCapacity; ++j) {
    const Lib3Line& src = g_Lib3Lines[n.firstLine + j];
    const char letter = src.codes[2 * col];
    if (letter == '*' || letter == 0) continue;
    IdentLines::Line& l = g_IdentLines.lines[g_IdentLines.count++];
    l.code = letter;
    l.weight = Weight(src.codes[2 * col + 1]);
    l.energy = src.energy;
    l.intensity = src.intensity;
    l.share = src.intensity * DetectorEfficiencyAt(src.energy);
    if (letter == 'M' || letter == 'A') keySum += l.share;
  }
  // Shielding that stops every key line leaves nothing to share by: the entry has no usable
  // lines rather than lines of infinite share.
  if (!(keySum > 0.0)) {
    g_IdentLines.count = 0;
    return;
  }
  FinishLines(keySum);
}

void CollectFallbackLines(int entry, double minimumKeV) {
  g_IdentLines.count = 0;
  if (!ValidEntry(entry)) return;
  const int col = Column();
  const Lib3Nuclide& n = g_Lib3Nuclides[entry];
  double sum = 0.0;
  for (int j = 0; j < std::min(n.lineCount, 10); ++j) {
    const Lib3Line& src = g_Lib3Lines[n.firstLine + j];
    if (src.codes[2 * col] != '*' || src.energy < minimumKeV) continue;
    IdentLines::Line& l = g_IdentLines.lines[g_IdentLines.count++];
    l.code = '*';
    l.weight = Weight(src.codes[2 * col + 1]);
    l.energy = src.energy;
    l.intensity = src.intensity;
    l.share = src.intensity * DetectorEfficiencyAt(src.energy);
    sum += l.share;
  }
  if (!(sum > 0.0)) {
    g_IdentLines.count = 0;
    return;
  }
  FinishLines(sum);
}

namespace {

// The peak a line meets: within 3 FWHM of its channel, the nearest in energy; -1 for none.
int PeakOfLine(const IdentLines::Line& l) {
  const IdentPeaks& peaks = g_IdentPeaks;
  int match = -1;
  double nearest = 0.0;
  for (int p = 0; p < peaks.count; ++p) {
    if (!(std::fabs(peaks.centroid[p] - l.channel) < 3.0 * l.fwhm)) continue;
    const double d = std::fabs(peaks.energy[p] - l.energy);
    if (match < 0 || d < nearest) {
      match = p;
      nearest = d;
    }
  }
  return match;
}

double LineMatch(const IdentLines::Line& l, int p, double scale) {
  const IdentPeaks& peaks = g_IdentPeaks;
  return InterpolateTable2D(std::fabs(l.channel - peaks.centroid[p]) / l.fwhm, peaks.area[p], l.share * scale);
}

}  // namespace

void ScoreNuclide() {
  NuclideScore& s = g_NuclideScore;
  s = NuclideScore{};
  const IdentPeaks& peaks = g_IdentPeaks;
  const int n = std::clamp(g_IdentLines.count, 0, kIdentLineCapacity);
  int match[kIdentLineCapacity];
  int best = -1;
  for (int i = 0; i < n; ++i) {
    const IdentLines::Line& l = g_IdentLines.lines[i];
    match[i] = PeakOfLine(l);
    if (match[i] >= 0 && (best < 0 || l.share >= g_IdentLines.lines[best].share)) best = i;
  }
  if (best < 0) return;
  const IdentLines::Line& b = g_IdentLines.lines[best];
  const double bestArea = peaks.area[match[best]];
  s.scale = bestArea / b.share;
  s.activity = bestArea / b.intensity / DetectorEfficiencyAt(b.energy);
  for (int i = 0; i < n; ++i) {
    const IdentLines::Line& l = g_IdentLines.lines[i];
    const int p = match[i];
    double q = 0.0;
    if (p < 0) {
      if (l.code != 'M') continue;
    } else {
      q = LineMatch(l, p, s.scale);
    }
    if (l.code == 'N') {
      if (q > l.weight) {
        s.total = 0.0;
        return;
      }
      continue;
    }
    if (l.code == 'M' && q <= l.weight) {
      s.total = 0.0;
      return;
    }
    s.total += l.share * q;
    s.heightSum += peaks.area[p] * q;
    if (s.accepted < kScoredLineCapacity) {
      s.peakEnergy[s.accepted] = peaks.energy[p];
      s.peakIndex[s.accepted] = p;
      s.lineScore[s.accepted] = q;
      ++s.accepted;
    }
  }
}

bool LineWithinHalfChannelOnPeak(double channel, int peak) {
  const int n = std::clamp(g_IdentLines.count, 0, kIdentLineCapacity);
  for (int i = 0; i < n; ++i) {
    const IdentLines::Line& l = g_IdentLines.lines[i];
    if (std::fabs(l.channel - channel) <= 0.5 && PeakOfLine(l) == peak) return true;
  }
  return false;
}

double StrongestLineMatchAwayFrom(int awayFrom) {
  const int n = std::clamp(g_IdentLines.count, 0, kIdentLineCapacity);
  int strongest = -1, peak = -1;
  for (int i = 0; i < n; ++i) {
    const int p = PeakOfLine(g_IdentLines.lines[i]);
    if (p < 0 || p == awayFrom) continue;
    if (strongest >= 0 && !(g_IdentLines.lines[i].share > g_IdentLines.lines[strongest].share)) continue;
    strongest = i, peak = p;
  }
  return strongest < 0 ? 0.0 : LineMatch(g_IdentLines.lines[strongest], peak, g_NuclideScore.scale);
}

StrongestLine StrongestMatchedLine() {
  const int n = std::clamp(g_IdentLines.count, 0, kIdentLineCapacity);
  StrongestLine out;
  int strongest = -1;
  for (int i = 0; i < n; ++i) {
    const int p = PeakOfLine(g_IdentLines.lines[i]);
    if (p < 0 || (strongest >= 0 && g_IdentLines.lines[i].share < g_IdentLines.lines[strongest].share)) continue;
    strongest = i, out.peak = p;
  }
  if (strongest >= 0) out.quality = LineMatch(g_IdentLines.lines[strongest], out.peak, g_NuclideScore.scale);
  return out;
}

bool LineOnAnotherPeak(int awayFrom, double fraction, const std::function<bool(int peak)>& counts) {
  const int n = std::clamp(g_IdentLines.count, 0, kIdentLineCapacity);
  double strongest = 0.0;
  for (int i = 0; i < n; ++i)
    if (PeakOfLine(g_IdentLines.lines[i]) >= 0) strongest = std::max(strongest, g_IdentLines.lines[i].share);
  for (int i = 0; i < n; ++i) {
    const int p = PeakOfLine(g_IdentLines.lines[i]);
    if (p >= 0 && p != awayFrom && g_IdentLines.lines[i].share >= fraction * strongest && counts(p)) return true;
  }
  return false;
}

}  // namespace nuclides
