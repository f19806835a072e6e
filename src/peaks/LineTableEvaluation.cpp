#include "peaks/LineTableEvaluation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "peaks/PeakAnalysisEngine.h"

namespace {

constexpr int kMaxBlocks = 297;
constexpr int kRatioBase = 1000;
constexpr double kPi = 3.1415926535;

double Param(std::span<const double> params, int i) { return i < static_cast<int>(params.size()) ? params[i] : 0.0; }

void Put(std::span<double> summary, int i, double v) {
  if (i >= 0 && i < static_cast<int>(summary.size())) summary[i] = v;
}
double Get(std::span<const double> summary, int i) {
  return i >= 0 && i < static_cast<int>(summary.size()) ? summary[i] : 0.0;
}

void PutLabel(std::span<std::string> labels, int i, const std::string& text) {
  if (i >= 0 && i < static_cast<int>(labels.size())) labels[i] = text;
}

// Plutonium is weighed in grams, and its many weak lines lie next to those of ordinary sources: a
// line of it near one peak is no evidence of it (Pu-239's 129.3 keV line on the side peak of a
// 140 keV peak).  Such a block scores only when its lines matched two separate peaks, and only
// from its lines of at least a tenth of its strongest: dozens of Pu-239 lines of 1e-8 to 1e-6 per
// decay each find one of the broad peaks of a Ba-133 NaI spectrum read 3 % off in energy and sum
// more than Ba-133's own lines, while its 38.7 and 51.6 keV lines only graze a peak.
bool NeedsTwoPeaks(std::span<const std::string> labels, int block) {
  return block >= 0 && block < static_cast<int>(labels.size()) && labels[block].starts_with("Pu-");
}

// Whether the counted lines of a block, each with the peak it matched and its expected intensity,
// show two separate peaks.  Only lines of at least a tenth of `strongest`, the block's strongest
// line in the spectrum's range, take part: a line of 3e-7 per decay beside lines of 6e-5 says
// nothing of the block, yet it matched the 140 keV peak next to the 128 keV side peak its strong
// neighbour took.  The measure is the block's strongest line, matched or not: on a Ba-133
// spectrum none of Pu-239's strong lines (38.7, 51.6, 129.3 keV) met a peak, and its 375 and
// 203.5 keV lines, a twentieth of them and less, took two Ba-133 peaks.  Two peaks are
// separate only when their centroids lie more than a FWHM apart: a side peak within the width of
// its main peak belongs to that peak.
bool MatchedTwoSeparatePeaks(const std::vector<std::pair<int, double>>& matches, double strongest) {
  for (const auto& [a, ia] : matches) {
    if (!(ia >= 0.1 * strongest)) continue;
    for (const auto& [b, ib] : matches) {
      if (b == a || !(ib >= 0.1 * strongest)) continue;
      const FitPeak& pa = g_FitPeakTable[a];
      const FitPeak& pb = g_FitPeakTable[b];
      if (std::fabs(pa.centroid - pb.centroid) > std::max(pa.fwhm, pb.fwhm)) return true;
    }
  }
  return false;
}

}  // namespace

double CalibrationEnergyAt(std::span<const double> params, double x) {
  return Param(params, 30) + x * (Param(params, 31) + x * (Param(params, 32) + x * (Param(params, 33) + x * Param(params, 34))));
}

double LineEfficiency(std::span<const double> params, double energy) {
  const double l = std::log(std::max(energy, Param(params, 28)) / 1000.0);
  double sum = 0.0;
  for (int k = 6; k >= 0; --k) sum = sum * l + Param(params, 20 + k);
  return std::exp(sum) / Param(params, 27);
}

double MatchTaper(double lineEnergy, double peakEnergy, double peakFwhm) {
  const double u = (peakEnergy - lineEnergy) / peakFwhm;
  if (u >= -0.1 && u < 0.1) return 1.0;
  const double a = std::fabs(u);
  if (a >= 0.1 && a <= 0.5) return (1 + std::cos(kPi * (a - 0.1) / 0.4)) / 2;
  return 0.0;
}

int BuildExpectedLines(std::span<const double> params, GammaLineTableView table, std::span<std::string> labels) {
  const double top = CalibrationEnergyAt(params, Param(params, 0) - 1);
  const int count = table.records ? table.count : 0;
  auto energyAt = [&](int t) { return t < count ? table.records[t].energy : 0.0; };
  int lines = 0;
  auto add = [&](double energy, double intensity, int strongest) {
    if (lines >= kExpectedLineCapacity) return false;
    g_ExpectedLines[lines++] = {energy, intensity, strongest};
    return true;
  };
  if (!add(0.0, 0.0, 0)) return -1;
  int blocks = 0;
  int t = 1;  // record 0 opens the first block
  while (t < count && energyAt(t) != 0.0) {
    if (blocks >= kMaxBlocks) return -1;
    // The block's name; a block whose lines all lie above the top energy stays as an empty entry.
    PutLabel(labels, blocks, table.records[t].nuclide);
    ++blocks;
    while (energyAt(t) > top) ++t;
    const int opening = lines;
    while (energyAt(t) != 0.0) {
      const double e = energyAt(t);
      double intensity = table.records[t].yield * LineEfficiency(params, e);
      ++t;
      while (t < count && energyAt(t) == e) {
        intensity += table.records[t].yield * LineEfficiency(params, e);
        ++t;
      }
      int strongest = lines;
      if (lines > opening) {
        const int before = g_ExpectedLines[lines - 1].strongest;
        if (!(intensity > g_ExpectedLines[before].intensity)) strongest = before;
      }
      if (!add(e, intensity, strongest)) return -1;
    }
    ++t;  // the separator after the block
    if (!add(0.0, 0.0, lines)) return -1;
  }
  if (!add(0.0, 0.0, lines)) return -1;  // two boundaries end the list
  return blocks;
}

void EvaluateLineTable(int peakCount, int blocks, std::span<const std::string> labels, std::span<double> summary) {
  const int n = peakCount;
  const ExpectedLine* e = g_ExpectedLines;
  auto boundary = [&](int i) { return i >= kExpectedLineCapacity || e[i].energy == 0.0; };
  auto P = [&](int k) -> const FitPeak& { return g_FitPeakTable[k]; };
  int block = -1, g = n - 1, lastBracket = -2, lastStrong = -1;
  double sum = 0.0, bestArea = 0.0, bestIntensity = 0.0;
  std::vector<std::pair<int, double>> matches;  // the peak each counted line matched best, its intensity
  int i = 0;
  double strongest = 0.0;  // the block's strongest line in the spectrum's range
  double strongSum = 0.0;  // what its lines of at least a tenth of that line added to `sum`
  auto finish = [&] {
    if (block < 0) return;
    if (NeedsTwoPeaks(labels, block)) sum = MatchedTwoSeparatePeaks(matches, strongest) ? strongSum : 0.0;
    Put(summary, block, sum);
    if (sum > 0) Put(summary, kRatioBase + block, bestIntensity > 0 ? 400 * bestArea / bestIntensity : 0.0);
  };
  while (i < kExpectedLineCapacity) {
    if (boundary(i)) {
      finish();
      if (block + 1 >= blocks) break;
      ++block;
      g = n - 1;
      sum = bestArea = bestIntensity = 0.0;
      lastBracket = -2;
      lastStrong = -1;
      matches.clear();
      ++i;
      strongest = strongSum = 0.0;
      for (int j = i; !boundary(j); ++j) strongest = std::max(strongest, e[j].intensity);
      continue;
    }
    if (n < 1) {
      ++i;
      continue;
    }
    if (e[i].energy > P(g).centroid) {
      while (!boundary(i) && e[i].energy > P(g).centroid) ++i;
      if (boundary(i)) continue;
      if (boundary(i - 1) || e[i - 1].strongest != i - 1) {
        while (!boundary(i) && e[i].strongest != i) ++i;
        if (boundary(i)) continue;
      } else {
        --i;
      }
    }
    const double line = e[i].energy;
    if (line < P(g).centroid) {
      while (g >= 0 && line < P(g).centroid) --g;
      if (g < n - 1) ++g;
    }
    // Below the lowest peak there is no lower peak: every line there lies above it, so a run of
    // weak lines there counts once, as it does between two peaks (an X-ray group of a dozen lines
    // under one low peak otherwise counted a dozen times).
    auto aboveLower = [&](double energy) { return g == 0 || energy > P(g - 1).centroid; };
    if (g == lastBracket && aboveLower(line) && e[i].strongest != i) {
      while (!boundary(i + 1) && aboveLower(e[i + 1].energy) && e[i + 1].strongest != i + 1) ++i;
    }
    const double w1 = MatchTaper(e[i].energy, P(g).centroid, P(g).fwhm);
    const double w2 = g > 0 ? MatchTaper(e[i].energy, P(g - 1).centroid, P(g - 1).fwhm) : 0.0;
    lastBracket = g;
    const bool ownStrongest = e[i].strongest == i;
    if (ownStrongest && w1 + w2 == 0) {
      // An unmatched strongest line voids its weaker followers.
      ++i;
      while (!boundary(i) && e[i].strongest != i) ++i;
      continue;
    }
    const bool counted = ownStrongest || e[i].strongest == lastStrong;
    if (counted && w1 + w2 > 0) matches.emplace_back(w1 >= w2 ? g : g - 1, e[i].intensity);
    if (ownStrongest) {
      if (w1 > w2 && P(g).area > bestArea) {
        bestArea = P(g).area;
        bestIntensity = e[i].intensity;
      } else if (w1 < w2 && P(g - 1).area > bestArea) {
        bestArea = P(g - 1).area;
        bestIntensity = e[i].intensity;
      }
      lastStrong = i;
    }
    if (counted) {
      sum += w1 + w2;
      if (e[i].intensity >= 0.1 * strongest) strongSum += w1 + w2;
    }
    ++i;
  }
}

int EvaluateGammaLines(std::span<const double> params, std::span<std::string> labels, std::span<double> summary,
                       std::span<const SearchPeak> peaks) {
  const int n = std::clamp(TruncIndex(Param(params, 1)), 0,
                           std::min<int>(static_cast<int>(peaks.size()), kFitPeakTableSize - 1));
  for (int k = 0; k < n; ++k) {
    FitPeak& pk = g_FitPeakTable[k];
    pk.centroid = peaks[k].centroid;
    pk.height = peaks[k].height;
    pk.fwhm = peaks[k].fwhm;
    pk.area = peaks[k].area;
    pk.widthRatio = peaks[k].areaSigma;
  }
  g_FitPeakTable[n].centroid = kPeakTableEnd;
  const int blocks = BuildExpectedLines(params, g_GammaLineView, labels);
  if (blocks < 0) return -1;
  EvaluateLineTable(n, blocks, labels, summary);
  PutLabel(labels, blocks, "");
  Put(summary, blocks, -1.0);
  // Fold each inelastic-scattering block into the capture block before it.
  int count = blocks;
  for (int i = 1; i < count && i < static_cast<int>(labels.size()); ++i) {
    if (labels[i].find('\'') == std::string::npos) continue;
    const double before = Get(summary, i - 1), here = Get(summary, i);
    if (before != 0 && here != 0)
      Put(summary, kRatioBase + i - 1, (Get(summary, kRatioBase + i - 1) + Get(summary, kRatioBase + i)) / 2);
    else if (here != 0)
      Put(summary, kRatioBase + i - 1, Get(summary, kRatioBase + i));
    Put(summary, i - 1, before + here);
    for (int j = i; j < count && j + 1 < static_cast<int>(labels.size()); ++j) {
      labels[j] = labels[j + 1];
      Put(summary, j, Get(summary, j + 1));
      Put(summary, kRatioBase + j, Get(summary, kRatioBase + j + 1));
    }
    --count;
    ++i;  // the entry that moved into place is not examined
  }
  return 0;
}
