#include "load/RebinnedSum.h"

#include <algorithm>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/ChannelMergeWalk.h"
#include "load/SpectrumReader.h"

namespace {

// What the re-binning borrows of one spectrum's calibration: it evaluates the stage's edges
// through ChannelToEnergy and SecondChannelToEnergy, so it installs the stage's calibrations in
// place of the spectra's and puts the spectra's back afterwards.
struct BorrowedCalibration {
  double coeffs[5] = {};
  int form = 0;
  int tableCount = 0;
  DeviationPairs pairs;

  explicit BorrowedCalibration(const EnergyCalibration& c)
      : form(c.form), tableCount(c.table.count), pairs(c.pairs) {
    std::copy(c.coeffs, c.coeffs + 5, coeffs);
  }
  void RestoreTo(EnergyCalibration& c) const {
    std::copy(coeffs, coeffs + 5, c.coeffs);
    c.form = form;
    c.table.count = tableCount;
    c.pairs = pairs;
  }
};

class CalibrationLoan {
 public:
  CalibrationLoan() : primary_(g_PrimaryCalibration), second_(g_SecondCalibration) {}
  ~CalibrationLoan() {
    primary_.RestoreTo(g_PrimaryCalibration);
    second_.RestoreTo(g_SecondCalibration);
  }
  CalibrationLoan(const CalibrationLoan&) = delete;
  CalibrationLoan& operator=(const CalibrationLoan&) = delete;

 private:
  BorrowedCalibration primary_;
  BorrowedCalibration second_;
};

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
  const int entries = WalkChannelEdges(
      MergeScales{stage.sum_channels, stage.source_channels, &ChannelToEnergy, &SecondChannelToEnergy});
  PieceSpread spread;
  spread.targetChannels = stage.sum_channels;
  spread.sourceChannels = stage.source_channels;
  spread.sourceCounts = stage.source_counts;
  spread.firstPiece = 1;
  spread.singleCountsWhole = true;
  spread.add = [&stage](int target, double counts) { stage.sum_counts[target] += counts; };
  SpreadPieces(spread, entries);
}
