#include "load/RebinnedSum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/CalibrationLoan.h"
#include "load/ChannelMergeWalk.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Random.h"
#include "stores/ReadResultStores.h"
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

// Set while RebinToCalibrationByWalk runs: the same-scale shortcut is left out.
bool s_walkOnly = false;

bool FitsStage(int channels) { return channels >= 1 && channels <= kRebinChannelCapacity; }

// The re-binning both entries share, once each has lent the working calibrations to the two
// scales: the edge walk from the source's scale (the second calibration) onto the target's (the
// primary), and the transfer of the source's counts, single counts placed whole.
void WalkAndSpread(int targetChannels, int sourceChannels, const double* sourceCounts,
                   std::function<void(int target, double counts)> add) {
  const int entries =
      WalkChannelEdges(MergeScales{targetChannels, sourceChannels, &ChannelToEnergy, &SecondChannelToEnergy});
  PieceSpread spread;
  spread.targetChannels = targetChannels;
  spread.sourceChannels = sourceChannels;
  spread.sourceCounts = sourceCounts;
  spread.firstPiece = 1;
  spread.singleCountsWhole = true;
  spread.add = std::move(add);
  SpreadPieces(spread, entries);
}

// Whether the two calibrations give bit for bit the same energy at every channel: the same terms,
// and the same deviation pairs where either applies them (neither has a table here).
bool SameScale(const EnergyCalibration& a, const EnergyCalibration& b) {
  if (a.form != b.form || std::memcmp(a.coeffs, b.coeffs, sizeof a.coeffs) != 0) return false;
  if ((a.pairs.on > 0) != (b.pairs.on > 0)) return false;
  if (a.pairs.on <= 0) return true;
  const int n = a.pairs.count;
  return n == b.pairs.count && std::memcmp(a.pairs.energies, b.pairs.energies, n * sizeof(double)) == 0 &&
         std::memcmp(a.pairs.deviations, b.pairs.deviations, n * sizeof(double)) == 0;
}

// What the walk does on a scale laid over itself: whether every edge 0 .. channels is finite and
// rises (so each source channel is exactly one sum channel), and whether the edge above the last
// one gives the walk its closing piece.  Kept for the last scale judged: a file's records share
// their calibration, so each is judged once rather than at every detector of every record.
struct SelfWalk {
  bool rising = false;
  bool closingPiece = false;
};

SelfWalk JudgeSelfWalk(const EnergyCalibration& c, int channels) {
  static EnergyCalibration judged;
  static int judgedChannels = -1;
  static SelfWalk verdict;
  if (channels == judgedChannels && SameScale(c, judged)) return verdict;
  verdict = SelfWalk{};
  double below = ChannelToEnergy(0);
  bool rising = std::isfinite(below);
  for (int k = 1; rising && k <= channels; ++k) {
    const double e = ChannelToEnergy(k);
    rising = std::isfinite(e) && e > below;
    below = e;
  }
  verdict.rising = rising;
  if (rising) {
    const double above = ChannelToEnergy(channels + 1);
    verdict.closingPiece = std::isfinite(above) && above >= below;
  }
  judged = c;
  judgedChannels = channels;
  return verdict;
}

// The walk's own result where source and sum share one rising scale, without the walk: each
// source channel gives its counts to the same sum channel, and the zero-width piece where its
// lower edge meets the sum channel below gives that channel nothing but its 0 x counts (a count
// that is not a number stays one).  A single count draws its place as the walk draws it, and a
// draw of 0 lands on the zero-width piece, the channel below, as there.
void SpreadOntoTheSameScale(int channels, const double* sourceCounts, bool closingPiece, double* sum) {
  for (int j = 0; j < channels; ++j) {
    const double counts = sourceCounts[j];
    if (counts == 1.0) {
      const double r = platform::WinRand() / 32768.0;
      sum[j >= 1 && r <= 0.0 ? j - 1 : j] += 1.0;
      continue;
    }
    if (j >= 1) sum[j - 1] += 0.0 * counts;
    sum[j] += counts;
  }
  if (closingPiece) sum[channels - 1] += 0.0;
}

// Five coefficients of a summing slot, memory order x^4 .. offset.
void SlotCoefficients(int slot, double out[5]) {
  for (int k = 0; k < 5; ++k) out[k] = g_SumSlotCalibCoeffs[k][slot];
}

// Whether slot s's channels lie within the summing buffer.
bool SlotFits(int slot) {
  if (slot < 0 || slot >= kSumSlotCount) return false;
  const int start = g_SumSlotStart[slot], channels = g_SumSlotChannels[slot];
  return FitsStage(channels) && start >= 0 && start <= kSumSlotElements - 2 - channels;
}

}  // namespace

void SpectrumReader::AddRebinnedSpectrum() {
  RebinStage& stage = g_RebinStage;
  if (!FitsStage(stage.sum_channels) || !FitsStage(stage.source_channels)) return;
  // A detector whose calibration has a term that is not finite or lies beyond the bound places its
  // counts nowhere: the sum holds a count that is not a number, so the load refuses the record.
  if (!std::all_of(stage.source_coeffs, stage.source_coeffs + 5, IsReadableFileValue)) {
    stage.sum_counts[0] = std::nan("");
    return;
  }

  CalibrationLoan loan;
  stage.sum_form = Install(g_PrimaryCalibration, stage.sum_coeffs, stage.sum_deviations_on,
                           stage.sum_deviation_count, stage.sum_deviation_energies, stage.sum_deviations);
  stage.source_form =
      Install(g_SecondCalibration, stage.source_coeffs, stage.source_deviations_on,
              stage.source_deviation_count, stage.source_deviation_energies, stage.source_deviations);
  // Detectors of one record mostly share the sum's calibration and channel count.
  if (!s_walkOnly && stage.sum_channels == stage.source_channels &&
      SameScale(g_PrimaryCalibration, g_SecondCalibration)) {
    const SelfWalk walk = JudgeSelfWalk(g_PrimaryCalibration, stage.sum_channels);
    if (walk.rising) {
      SpreadOntoTheSameScale(stage.sum_channels, stage.source_counts, walk.closingPiece, stage.sum_counts);
      return;
    }
  }
  WalkAndSpread(stage.sum_channels, stage.source_channels, stage.source_counts,
                [&](int target, double counts) { stage.sum_counts[target] += counts; });
}

void SpectrumReader::AddDetectorSpectrumRebinned(int target, int source) {
  // Reseeded at every call, so a detector adds the same way each time its sample is read.
  platform::WinSrand(1);
  if (!SlotFits(target) || !SlotFits(source)) return;
  const int targetChannels = g_SumSlotChannels[target], sourceChannels = g_SumSlotChannels[source];
  // The source is copied first: the target slot may overlap it in the buffer.
  const double* first = g_SumSlotSpectra + g_SumSlotStart[source] + 2;
  const std::vector<double> sourceCounts(first, first + sourceChannels);

  CalibrationLoan loan;
  const int primaryChannels = g_PrimaryChannelCount;
  // The read result holds the running sum's channel count, the file's own: the display's, which
  // the reads after the file is shown would give the same, is still the previous file's while the
  // file opens.
  g_ReadChannelCount = targetChannels;
  double coeffs[5];
  SlotCoefficients(target, coeffs);
  std::copy(coeffs, coeffs + 5, g_PrimaryCalibration.coeffs);
  g_PrimaryCalibration.form = FormForTerms(g_PrimaryCalibration);
  SlotCoefficients(source, coeffs);
  std::copy(coeffs, coeffs + 5, g_SecondCalibration.coeffs);
  g_SecondCalibration.form = FormForTerms(g_SecondCalibration);
  g_PrimaryChannelCount = targetChannels;
  g_SecondChannelCount = sourceChannels;

  double* sum = g_SumSlotSpectra + g_SumSlotStart[target] + 2;
  WalkAndSpread(targetChannels, sourceChannels, sourceCounts.data(),
                [sum](int channel, double counts) { sum[channel] += counts; });
  g_PrimaryChannelCount = primaryChannels;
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

void RebinToCalibrationByWalk(const RebinScale& target, std::vector<double>& targetCounts, const RebinScale& source,
                              const std::vector<double>& sourceCounts) {
  s_walkOnly = true;
  RebinToCalibration(target, targetCounts, source, sourceCounts);
  s_walkOnly = false;
}
