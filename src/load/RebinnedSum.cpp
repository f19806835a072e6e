#include "load/RebinnedSum.h"

#include <algorithm>
#include <cmath>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/CalibrationLoan.h"
#include "load/SpectrumReader.h"
#include "platform/Random.h"
#include "stores/SecondStores.h"

CalibrationLoan::Kept::Kept(const EnergyCalibration& c)
    : form(c.form), tableCount(c.table.count), tableBoundary(c.table.boundary), pairs(c.pairs) {
  std::copy(c.coeffs, c.coeffs + 5, coeffs);
}

void CalibrationLoan::Kept::RestoreTo(EnergyCalibration& c) const {
  std::copy(coeffs, coeffs + 5, c.coeffs);
  c.form = form;
  c.table.count = tableCount;
  c.table.boundary = tableBoundary;
  c.pairs = pairs;
}

CalibrationLoan::CalibrationLoan()
    : primary_(g_PrimaryCalibration), second_(g_SecondCalibration), secondChannels_(g_SecondChannelCount) {}

CalibrationLoan::~CalibrationLoan() {
  primary_.RestoreTo(g_PrimaryCalibration);
  second_.RestoreTo(g_SecondCalibration);
  g_SecondChannelCount = secondChannels_;
}

namespace {

// Installs a stage calibration (no table) and returns its form.
int Install(EnergyCalibration& c, const double coeffs[5], int on, int count, const double* energies,
            const double* deviations) {
  std::copy(coeffs, coeffs + 5, c.coeffs);
  c.form = FormForTerms(c);
  c.table.count = 0;
  c.pairs.on = on;
  c.pairs.count = std::clamp(count, 0, kDeviationPairCapacity);
  if (on > 0) {
    std::copy(energies, energies + c.pairs.count, c.pairs.energies);
    std::copy(deviations, deviations + c.pairs.count, c.pairs.deviations);
  }
  return c.form;
}

// The source channel an event lies in (its position truncated); -1 for none.
int SourceChannelOf(double position) {
  return position >= 0.0 && position < 1e9 ? static_cast<int>(position) : -1;
}

// Walks both scales upward and records where each source edge and each sum edge falls, in
// source-channel units.  D(i) is the lower edge of sum channel i, S(j) that of source channel j.
// Returns the number of events (0 when no sum edge reaches the source's lowest edge).
int WalkEdges(const RebinStage& stage) {
  const int sumChannels = stage.sum_channels;
  const int sourceChannels = stage.source_channels;
  const double lowestSource = SecondChannelToEnergy(0);
  int i = 0;
  while (i <= sumChannels && !(ChannelToEnergy(i) >= lowestSource)) ++i;
  if (i > sumChannels) return 0;
  const double firstSum = ChannelToEnergy(i);
  int j = 0;
  while (j < sourceChannels && SecondChannelToEnergy(j + 1) <= firstSum) ++j;

  int events = 0;
  auto record = [&](double position, int sumChannel, double kind) {
    if (events < kRebinEdgeRows)
      g_RebinEdges[events++] = RebinEdge{position, static_cast<double>(sumChannel), kind};
  };
  record(j, i - 1, kSourceEdge);
  double lastSumEdge = -1000000.0;
  while (i <= sumChannels && j <= sourceChannels) {
    const double d = ChannelToEnergy(i);
    const double s = SecondChannelToEnergy(j);
    const double s1 = SecondChannelToEnergy(j + 1);
    if (!std::isfinite(d) || !std::isfinite(s) || !std::isfinite(s1)) break;
    if (s1 < s || d < lastSumEdge) break;  // a scale that falls ends the walk
    lastSumEdge = d;
    if (s1 <= d) {
      ++j;
      record(j, i - 1, kSourceEdge);
    } else {
      record(j + (d - s) / (s1 - s), i, kSumEdge);
      ++i;
    }
  }
  return events;
}

// Adds the source into the sum, segment by segment.  Segment k runs from event k to event k + 1;
// segment 0 lies below the first sum edge and is not carried over.
void Distribute(RebinStage& stage, int events) {
  const int lastSegment = events - 2;
  auto sourceOf = [](int k) { return SourceChannelOf(g_RebinEdges[k].position); };
  auto sumOf = [](int k) { return static_cast<int>(g_RebinEdges[k].sumChannel); };
  auto widthOf = [](int k) { return g_RebinEdges[k + 1].position - g_RebinEdges[k].position; };

  int k = 1;
  while (k <= lastSegment) {
    const int i = sumOf(k);
    if (i >= stage.sum_channels) break;
    const int j = sourceOf(k);
    const double counts = (j >= 0 && j < stage.source_channels) ? stage.source_counts[j] : 0.0;
    if (counts != 1.0) {
      if (i >= 0) stage.sum_counts[i] += widthOf(k) * counts;
      ++k;
      continue;
    }
    // A single count is not split: it lands whole in one sum channel, chosen with a probability
    // proportional to the overlap.
    const double r = platform::WinRand() / 32768.0;
    double running = widthOf(k);
    int target = i;
    int m = k;
    while (r > running && m < lastSegment && sourceOf(m + 1) == j) {
      ++m;
      running += widthOf(m);
      target = sumOf(m);
    }
    if (r <= running) {
      if (target >= 0 && target < stage.sum_channels) stage.sum_counts[target] += 1.0;
      do {
        ++m;
      } while (m <= lastSegment && sourceOf(m) == j);
      k = m;
    } else if (m < lastSegment) {
      k = m + 1;  // the next segment belongs to another source channel: this count is not placed
    } else {
      break;  // the walk ends before the count found its place: it is dropped
    }
  }
}

bool FitsStage(int channels) { return channels >= 1 && channels <= kRebinChannelCapacity; }

}  // namespace

void SpectrumReader::AddRebinnedSpectrum() {
  RebinStage& stage = g_RebinStage;
  if (!FitsStage(stage.sum_channels) || !FitsStage(stage.source_channels)) return;

  CalibrationLoan loan;
  stage.sum_form = Install(g_PrimaryCalibration, stage.sum_coeffs, stage.sum_deviations_on,
                           stage.sum_deviation_count, stage.sum_deviation_energies, stage.sum_deviations);
  stage.source_form =
      Install(g_SecondCalibration, stage.source_coeffs, stage.source_deviations_on,
              stage.source_deviation_count, stage.source_deviation_energies, stage.source_deviations);
  Distribute(stage, WalkEdges(stage));
}

void RebinToCalibration(const RebinScale& target, std::vector<double>& targetCounts, const RebinScale& source,
                        const std::vector<double>& sourceCounts) {
  RebinStage& stage = g_RebinStage;
  auto fill = [](const RebinScale& scale, double* coeffs, int& on, int& count, double* energies,
                 double* deviations) {
    std::copy(scale.coeffs, scale.coeffs + 5, coeffs);
    on = scale.pairs.on;
    count = std::clamp(scale.pairs.count, 0, kRebinPairCapacity);
    std::copy(scale.pairs.energies, scale.pairs.energies + count, energies);
    std::copy(scale.pairs.deviations, scale.pairs.deviations + count, deviations);
  };
  fill(target, stage.sum_coeffs, stage.sum_deviations_on, stage.sum_deviation_count, stage.sum_deviation_energies,
       stage.sum_deviations);
  fill(source, stage.source_coeffs, stage.source_deviations_on, stage.source_deviation_count,
       stage.source_deviation_energies, stage.source_deviations);
  // Channels the caller's arrays do not hold count as empty.
  stage.sum_channels = target.channels;
  stage.source_channels = source.channels;
  if (!FitsStage(target.channels) || !FitsStage(source.channels)) return;
  auto load = [](const std::vector<double>& from, int channels, double* to) {
    const int held = std::clamp(static_cast<int>(from.size()), 0, channels);
    std::copy(from.begin(), from.begin() + held, to);
    std::fill(to + held, to + channels, 0.0);
  };
  load(sourceCounts, source.channels, stage.source_counts);
  load(targetCounts, target.channels, stage.sum_counts);
  g_SpectrumReader.AddRebinnedSpectrum();
  targetCounts.assign(stage.sum_counts, stage.sum_counts + target.channels);
}
