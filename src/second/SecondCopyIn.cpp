/*
 * Moves a spectrum that has been read into the second spectrum's globals and decides which
 * calibration it shows. The sources are a module record (CopyRecordToSecond), the shared read
 * result (CopyReadSpectrumToSecond and CopyReadBySecondCode) and a kit record, which
 * KitRecordToReadResult first turns into a read result. The copying paths fill counts, times and
 * g_SecondCalibration, then call SaveSecondFileCalibration and ChooseSecondCalibration in that
 * order, because the choice may replace the file's calibration with the primary's. Read-result
 * counts start at element 1, the second spectrum's at element 0.
 */
#include "second/SecondCopyIn.h"

#include <algorithm>
#include <string>

#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/DeviationPairEnds.h"
#include "load/QSR_Records.h"
#include "load/ReadDeviationPairs.h"
#include "load/SpectrumRecord.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using Term = EnergyCalibration::Term;
constexpr double kTimeFloor = 0.021;
constexpr int kZeroedTail = 100;
constexpr int kSam940Code = 11;

int PrimaryChannelCount() { return g_PrimaryChannelCount; }

// Channel c of the read result is at element c + 1; the 100 channels after the last are zeroed.
void CopyCounts(int channels) {
  for (int c = 0; c < channels; ++c) g_SecondCounts[c] = g_ReadCounts[c + 1];
  const int tailEnd = std::min(channels + kZeroedTail, kSecondCountsCapacity);
  std::fill(g_SecondCounts + std::max(channels, 0), g_SecondCounts + tailEnd, 0.0);
}

// Negative neutron counts become 0. The floor, when asked for, applies to live and real time but
// not to the neutron time.
void CopyTimes(bool floorTimes) {
  g_SecondLiveTime = g_ReadLiveTime;
  g_SecondRealTime = g_ReadRealTime;
  if (floorTimes) {
    if (g_SecondLiveTime < kTimeFloor) g_SecondLiveTime = 0.0;
    if (g_SecondRealTime < kTimeFloor) g_SecondRealTime = 0.0;
  }
  g_SecondNeutronCounts = std::max(g_ReadNeutronCounts, 0.0);
  g_SecondNeutronTime = g_ReadNeutronTime;
}

// The read table for the channels taken, never longer than the channel count or the store; the
// entry beyond the last is extrapolated or set 100 keV above it.
void CopyReadTable(int channels, bool extrapolate) {
  ChannelEnergyTable& table = g_SecondCalibration.table;
  const int count = std::clamp(std::min({g_ReadChannelEnergyCount, channels, kChannelEnergyCapacity}), 0,
                               kReadChannelEnergyCapacity);
  // The boundary mark is meaningful only with a table, so it is cleared along with an empty one.
  table.boundary = count > 0 ? g_ReadBoundaryEnergies : 0;
  table.count = count;
  for (int k = 0; k < count; ++k) table[k] = g_ReadChannelEnergies[k];
  // Extrapolation continues the last step: entries ending 2997, 3000 get 3003 beyond them, where
  // the other branch gives 3100. A single entry has no step to continue and takes the second
  // branch; an empty table gets nothing.
  if (count >= 2 && extrapolate) {
    table[count] = 2.0f * table[count - 1] - table[count - 2];
  } else if (count >= 1) {
    table[count] = table[count - 1] + 100.0f;
  }
}

void CopyReadPairs() {
  DeviationPairs& pairs = g_SecondCalibration.pairs;
  pairs.on = g_ReadDeviationPairsOn;
  pairs.count = 0;
  if (g_ReadDeviationPairsOn <= 0) return;
  ReadDeviationPairsInto(pairs);
}

// Counts and switches are cleared while the stored entries stay, so readers of the calibration
// must go by the counts.
void DropTableAndPairs() {
  g_SecondCalibration.table.count = 0;
  g_SecondCalibration.table.boundary = 0;
  g_SecondCalibration.pairs.on = 0;
  g_SecondCalibration.pairs.count = 0;
}

// A file without a positive gain or x^2 term carries no calibration: the primary's goes into the
// read result.  True when it did.
bool TakePrimaryWhenMissing(double x2Limit) {
  // The limit matters for tiny terms: with gain 0 and an x^2 term of 0.00005, a limit of 0.0001
  // takes the primary's calibration and a limit of 0.0 keeps the file's. The read result is
  // overwritten, so callers must copy its terms afterwards.
  if (g_ReadCalibCoeffs[Term::kGainTerm] > 0.0 || g_ReadCalibCoeffs[Term::kQuadraticTerm] > x2Limit) return false;
  std::copy(g_PrimaryCalibration.coeffs, g_PrimaryCalibration.coeffs + 5, g_ReadCalibCoeffs);
  g_ReadCalibForm = g_PrimaryCalibration.form;
  return true;
}

// The form follows from the terms alone: any nonzero cubic or quartic term makes it 5, otherwise
// it is quadratic.
void ApplyFormRule(EnergyCalibration& c) {
  c.form = (c.coeffs[Term::kCubicTerm] != 0.0 || c.coeffs[Term::kQuarticTerm] != 0.0) ? 5 : kQuadraticForm;
}

void CopyPrimaryCalibrationToSecond() {
  const EnergyCalibration& p = g_PrimaryCalibration;
  EnergyCalibration& s = g_SecondCalibration;
  std::copy(p.coeffs, p.coeffs + 5, s.coeffs);
  s.form = p.form;
  const int count = std::clamp(p.table.count, 0, kChannelEnergyCapacity);
  s.table.count = count;
  s.table.boundary = p.table.boundary;
  for (int k = 0; k < count; ++k) s.table[k] = p.table[k];
  // The entry beyond the last is made anew as 100 above it, not copied from the primary.
  if (count >= 1) s.table[count] = p.table[count - 1] + 100.0f;
  s.pairs.on = p.pairs.on > 0 ? 1 : 0;
  if (s.pairs.on == 1) {
    s.pairs.count = std::clamp(p.pairs.count, 0, kDeviationPairCapacity);
    std::copy(p.pairs.energies, p.pairs.energies + s.pairs.count, s.pairs.energies);
    std::copy(p.pairs.deviations, p.pairs.deviations + s.pairs.count, s.pairs.deviations);
  }
}

// The module's record keeps its terms offset first; the stores keep the highest power first.
void RecordTermsToStore(const SpectrumRecord& record, double coeffs[5]) {
  coeffs[Term::kOffsetTerm] = record.CalibCoeffs[0];
  coeffs[Term::kGainTerm] = record.CalibCoeffs[1];
  coeffs[Term::kQuadraticTerm] = record.CalibCoeffs[2];
  coeffs[Term::kCubicTerm] = record.CalibCoeffs[3];
  coeffs[Term::kQuarticTerm] = record.CalibCoeffs[4];
}
void StoreTermsToRecord(const double coeffs[5], SpectrumRecord& record) {
  record.CalibCoeffs[0] = coeffs[Term::kOffsetTerm];
  record.CalibCoeffs[1] = coeffs[Term::kGainTerm];
  record.CalibCoeffs[2] = coeffs[Term::kQuadraticTerm];
  record.CalibCoeffs[3] = coeffs[Term::kCubicTerm];
  record.CalibCoeffs[4] = coeffs[Term::kQuarticTerm];
}

}  // namespace

// The caller's record is changed on the way: its channel count is clamped, a full-scale
// calibration is rewritten as a plain one, and missing terms are filled from the primary.
void CopyRecordToSecond(SpectrumRecord& record) {
  g_SecondExactEnergies = 0;
  record.ChannelCount = std::clamp(record.ChannelCount, 0, kSecondChannelLimit);
  const int channels = record.ChannelCount;
  g_SecondChannelCount = channels;
  g_SecondLoaded = channels >= 2 ? 1 : 0;
  // A record without a counts array gives zeros for its channels.
  for (int c = 0; c < channels; ++c) g_SecondCounts[c] = record.Counts != nullptr ? record.Counts[c] : 0.0;
  std::fill(g_SecondCounts + channels, g_SecondCounts + std::min(channels + kZeroedTail, kSecondCountsCapacity), 0.0);
  const bool live = record.LiveTime > kTimeFloor, real = record.RealTime > kTimeFloor;
  g_SecondLiveTime = live ? record.LiveTime : 0.0;
  g_SecondRealTime = real ? record.RealTime : 0.0;
  g_SecondNeutronTime = record.NeutronTime;
  g_SecondNeutronCounts = std::max(record.NeutronCounts, 0.0);
  const DeviationPairs& primaryPairs = g_PrimaryCalibration.pairs;
  // Tables are not compared with each other: one on either side is enough to count as a change.
  // Pairs are compared by number, not by value.
  const int changed = channels != PrimaryChannelCount() || (primaryPairs.on <= 0 && record.DeviationPairCount > 0) ||
                      (primaryPairs.on > 0 && record.DeviationPairCount != primaryPairs.count) ||
                      g_PrimaryCalibration.table.count > 0 || record.ChannelEnergyTableOn != 0;
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  // Has to precede the test for a missing calibration: the test expects terms per channel, and the
  // primary's terms put in by it must not be scaled again.
  if (record.CalibForm == SpectrumRecord::kFullScaleForm && channels > 0) {
    FullScaleToPlain(record.CalibCoeffs, channels);
    record.CalibCoeffs[4] = 0.0;
    record.CalibForm = SpectrumRecord::kPlainForm;
  }
  g_SecondUsesPrimaryCalibration = 0;
  if (record.CalibCoeffs[1] <= 0.0 && record.CalibCoeffs[2] <= 0.0001) {
    StoreTermsToRecord(g_PrimaryCalibration.coeffs, record);
    // Also keeps ChooseSecondCalibration from announcing a calibration from the file.
    g_SecondUsesPrimaryCalibration = 1;
  }
  EnergyCalibration& s = g_SecondCalibration;
  RecordTermsToStore(record, s.coeffs);
  ApplyFormRule(s);
  s.table.count = 0;
  s.table.boundary = 0;
  if (record.ChannelEnergyTableOn != 0 && record.ChannelEnergies != nullptr && channels > 0) {
    // The table carries the energies here; a gain of practically zero becomes 1.0, so the
    // polynomial beside it keeps a positive slope.
    if (s.coeffs[Term::kGainTerm] < 0.0001) s.coeffs[Term::kGainTerm] = 1.0;
    const int count = std::min(channels, kChannelEnergyCapacity);
    for (int k = 0; k < count; ++k) s.table[k] = record.ChannelEnergies[k];
    // Needs one element past the count, which at full size is the element at
    // kChannelEnergyCapacity.
    s.table[count] = s.table[count - 1] + 100.0f;
    s.table.count = count;
  }
  s.pairs.on = 0;
  s.pairs.count = 0;
  if (record.DeviationPairCount > 0 && record.DeviationEnergies != nullptr && record.Deviations != nullptr) {
    s.pairs.on = 1;
    SetRealDeviationPairs(s.pairs, record.DeviationEnergies, record.Deviations, record.DeviationPairCount);
  }
  SaveSecondFileCalibration();
  ChooseSecondCalibration(changed ? 1 : 0);
}

// Fills the same globals that the readers fill, so CopyReadSpectrumToSecond or
// CopyReadBySecondCode can take the spectrum from there. The kit record itself is not changed: its
// terms are converted in a local copy.
void KitRecordToReadResult(const QSR_Record_Data& record) {
  double plain[5] = {};
  for (int k = 0; k < 5; ++k) plain[k] = record.calib_coef[k];
  const int n = record.number_of_channels;
  // Type 2 holds full-scale terms; without channels there is nothing to scale by, and the terms
  // are left as they are.
  if (record.energy_calib_type == 2 && n > 0) {
    FullScaleToPlain(plain, n);
    plain[4] = 0.0;
  }
  g_ReadCalibCoeffs[Term::kOffsetTerm] = plain[0];
  g_ReadCalibCoeffs[Term::kGainTerm] = plain[1];
  g_ReadCalibCoeffs[Term::kQuadraticTerm] = plain[2];
  g_ReadCalibCoeffs[Term::kCubicTerm] = plain[3];
  g_ReadCalibCoeffs[Term::kQuarticTerm] = plain[4];
  const int channels = std::min(n, kSecondChannelLimit);
  // A record without usable counts becomes an empty spectrum of the primary's size with the
  // primary's terms, replacing the terms stored just above.
  if (channels < 2 || record.channel_data == nullptr) {
    g_ReadChannelCount = std::clamp(g_PrimaryChannelCount, 0, kSecondChannelLimit);
    std::fill(g_ReadCounts, g_ReadCounts + g_ReadChannelCount + 1, 0.0);
    std::copy(g_PrimaryCalibration.coeffs, g_PrimaryCalibration.coeffs + 5, g_ReadCalibCoeffs);
  } else {
    g_ReadChannelCount = channels;
    for (int c = 0; c < channels; ++c) g_ReadCounts[c + 1] = record.channel_data[c];
  }
  g_ReadLiveTime = record.live_time < kTimeFloor ? 0.0 : record.live_time;
  g_ReadRealTime = record.real_time < kTimeFloor ? 0.0 : record.real_time;
  g_ReadNeutronCounts = record.neutron_counts;
  g_ReadNeutronTime = record.neutron_count_time;

  g_ReadChannelEnergyCount = 0;
  g_ReadBoundaryEnergies = 0;
  const int kind = record.energy_calib_type;
  if ((kind == kQsrExactEnergies || kind == kQsrBorderEnergies) && record.channel_energies != nullptr && channels >= 2) {
    const int entries = std::min(channels, kReadChannelEnergyCapacity);
    for (int c = 0; c < entries; ++c) {
      // Borders are turned into channel middles: borders 10 and 12 give 11. This reads the entry
      // after the channel, so a border table must hold one entry more than the channels taken.
      g_ReadChannelEnergies[c] = kind == kQsrExactEnergies
                                     ? record.channel_energies[c]
                                     : 0.5f * (record.channel_energies[c] + record.channel_energies[c + 1]);
    }
    g_ReadChannelEnergyCount = entries;
    g_ReadBoundaryEnergies = kind == kQsrBorderEnergies ? 1 : 0;
    // With a table present, missing terms become the identity, offset 0 and gain 1, so the later
    // test for a missing calibration does not bring in the primary's.
    if (g_ReadCalibCoeffs[Term::kGainTerm] <= 0.0 && g_ReadCalibCoeffs[Term::kQuadraticTerm] <= 0.0) {
      g_ReadCalibCoeffs[Term::kOffsetTerm] = 0.0;
      g_ReadCalibCoeffs[Term::kGainTerm] = 1.0;
    }
  }
  // The read result takes the real pairs only, as every reader leaves them; the end entries
  // come with the copy into a calibration.  A calibration holds at most 98 real pairs.
  g_ReadDeviationPairsOn = 0;
  g_ReadDeviationPairCount = 0;
  // A negative count becomes 0 and leaves the pairs switched off.
  const int pairs = std::clamp(record.deviation_count, 0, kMaxRealDeviationPairs);
  if (pairs > 0) {
    std::copy(record.deviation_energy, record.deviation_energy + pairs, g_ReadDeviationEnergies);
    std::copy(record.deviation_value, record.deviation_value + pairs, g_ReadDeviations);
    g_ReadDeviationPairsOn = 1;
    g_ReadDeviationPairCount = pairs;
  }
}

// Rewrites a polynomial in the fraction x = (channel + 0.5) / channels as one in the channel
// number, by expanding the powers of x. With 1024 channels, a = 0 and b = 3072, the offset becomes
// 3072 / 2048 = 1.5 and the gain 3. The channel count must be positive. Just four terms are
// handled; callers with a fifth set it to 0 themselves.
void FullScaleToPlain(double abcd[4], int channels) {
  const double n = channels;
  const double a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];
  abcd[0] = a + b / (2 * n) + c / (4 * n * n) + d / (8 * n * n * n);
  abcd[1] = b / n + c / (n * n) + 3 * d / (4 * n * n * n);
  abcd[2] = c / (n * n) + 3 * d / (2 * n * n * n);
  abcd[3] = d / (n * n * n);
}

// Keeps the file's own calibration apart from the one in use. It must run before
// ChooseSecondCalibration, after which g_SecondCalibration may hold the primary's.
void SaveSecondFileCalibration() {
  const EnergyCalibration& s = g_SecondCalibration;
  EnergyCalibration& f = g_SecondFileCalibration;
  std::copy(s.coeffs, s.coeffs + 5, f.coeffs);
  f.form = s.form;
  f.pairs.on = s.pairs.on;
  f.pairs.count = s.pairs.count;
  if (s.pairs.on > 0) {
    std::copy(s.pairs.energies, s.pairs.energies + s.pairs.count, f.pairs.energies);
    std::copy(s.pairs.deviations, s.pairs.deviations + s.pairs.count, f.pairs.deviations);
  }
  f.table.count = s.table.count;
  f.table.boundary = s.table.boundary;
  // The entry beyond the last channel goes with them.
  const int entries = std::min(s.table.count + 1, kChannelEnergyCapacity + 1);
  for (int k = 0; k < entries && s.table.count > 0; ++k) f.table[k] = s.table[k];
}

// Expects the second spectrum's channel count, file kind and calibration to be set already. The
// later blocks outrank the earlier ones: a calibration restored while stepping is still
// overwritten when the primary's is taken at the end.
void ChooseSecondCalibration(int changed) {
  // When just one of the two spectra comes from the SAM940 reader, the calibrations count as
  // different even if the caller found no change.
  if ((g_LoadedByN42Sam940 == 1) != (g_SecondFileKind == kSam940Code)) changed = 1;
  bool usePrimary = false;
  if (g_SecondStepping != 1) {
    // Keeping the primary's calibration needs both the setting and an unchanged layout.
    if (g_KeepCalibration == 1 && changed == 0) {
      PostMessageLine("INFO> Second spectrum using primary's calibration.");
      usePrimary = true;
    } else if (g_SecondUsesPrimaryCalibration != 1) {
      PostMessageLine("INFO> Second spectrum using calibration from file.");
    }
  }
  if (g_StoredCalibrationChoice == 0) {
    // Channel view: the second spectrum follows the primary until the axis goes back to energy,
    // which puts this copy back.
    usePrimary = true;
    // Saved before the copy at the end replaces these values.
    AxisToggleSaved::Spectrum& kept = g_AxisToggleSaved.second;
    std::copy(g_SecondCalibration.coeffs, g_SecondCalibration.coeffs + 5, kept.coeffs);
    kept.pairsOn = g_SecondCalibration.pairs.on;
    kept.tableCount = g_SecondCalibration.table.count;
    g_AxisToggleSaved.secondGivenIdentity = 1;
  }
  // While stepping through records with the calibration kept, the one in use before this load
  // returns in place of the record's own.
  if (g_SecondStepping == 1 && g_KeepCalibration == 1) {
    const EnergyCalibration& before = g_SecondCalibBeforeLoad;
    std::copy(before.coeffs, before.coeffs + 5, g_SecondCalibration.coeffs);
    g_SecondCalibration.pairs.on = before.pairs.on;
    g_SecondCalibration.table.count = before.table.count;
    g_SecondCalibration.table.boundary = before.table.boundary;
    ApplyFormRule(g_SecondCalibration);
  }
  if (g_CalibrationTarget == 3 || usePrimary) {
    // A primary table fits only its own channel count: with target 3, a primary table and 1024
    // against 512 channels, the second spectrum keeps its calibration. The test is not made for
    // any other target.
    const bool tableMismatch = g_CalibrationTarget == 3 && g_PrimaryCalibration.table.count > 0 &&
                               g_PrimaryChannelCount != g_SecondChannelCount;
    if (!tableMismatch) CopyPrimaryCalibrationToSecond();
  }
}

void CopyReadSpectrumToSecond() {
  // The shared count itself is cut, so later users of the read result see the reduced number too.
  g_ReadChannelCount = std::min(g_ReadChannelCount, kSecondChannelLimit);
  const int channels = std::max(g_ReadChannelCount, 0);
  g_SecondChannelCount = channels;
  g_SecondLoaded = channels >= 2 ? 1 : 0;
  CopyCounts(channels);
  CopyTimes(true);
  const int changed = (channels != PrimaryChannelCount() || g_PrimaryCalibration.pairs.on != g_ReadDeviationPairsOn ||
                       g_PrimaryCalibration.table.count != g_ReadChannelEnergyCount)
                          ? 1
                          : 0;
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  CopyReadTable(channels, true);
  CopyReadPairs();
  // Must run before the terms are copied on the next line, since it repairs them in the read
  // result.
  g_SecondUsesPrimaryCalibration = TakePrimaryWhenMissing(0.0001) ? 1 : 0;
  std::copy(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, g_SecondCalibration.coeffs);
  ApplyFormRule(g_SecondCalibration);
  SaveSecondFileCalibration();
  ChooseSecondCalibration(changed);
}

// The row decides how much of the read result is believed: how many channels, whether its table
// and pairs count, and which terms survive. Standard rows take the full copy and do nothing after
// a result of 0 or less.
void CopyReadBySecondCode(const SecondCodeRow& row, int readResult) {
  if (row.copy == SecondCopy::Standard) {
    if (readResult > 0) CopyReadSpectrumToSecond();
    return;
  }
  const bool guarded = row.copy == SecondCopy::Capped || row.guarded;
  // A row that is neither capped nor guarded goes on even when the reader reported nothing.
  if (guarded && readResult <= 0) return;
  const bool capped = row.copy == SecondCopy::Capped || row.capped;
  // Every kind stays inside the store: a reader that hands more channels than it holds is cut.
  const int limit = capped ? std::min(row.cap, kSecondChannelLimit) : kSecondChannelLimit;
  const int channels = std::clamp(g_ReadChannelCount, 0, limit);
  g_SecondChannelCount = channels;
  g_SecondLoaded = (capped ? channels >= 2 : true) ? 1 : 0;
  CopyCounts(channels);
  // No floor here: a live time of 0.01 stays 0.01, where the standard copy would make it 0.
  CopyTimes(false);
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  // Cleared first, so a row that takes no table or pairs does not keep those of the spectrum
  // before.
  DropTableAndPairs();
  if (row.energyTable) CopyReadTable(channels, false);
  if (row.pairs) CopyReadPairs();
  const bool primaryTaken = TakePrimaryWhenMissing(0.0);
  if (primaryTaken) g_SecondUsesPrimaryCalibration = 1;
  EnergyCalibration& s = g_SecondCalibration;
  std::copy(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, s.coeffs);
  // Dropped before the form rule runs, so that the form comes out quadratic.
  if (row.copy == SecondCopy::Quadratic) {
    s.coeffs[Term::kCubicTerm] = 0.0;
    s.coeffs[Term::kQuarticTerm] = 0.0;
  }
  ApplyFormRule(s);
  int changed = 0;
  // Capped rows compare what the file offered, the others what was really taken. A file with a
  // table, read by an uncapped row that ignores it, therefore still matches a primary without one.
  if (capped) {
    changed = channels != PrimaryChannelCount() || g_PrimaryCalibration.pairs.on != g_ReadDeviationPairsOn ||
              g_PrimaryCalibration.table.count != g_ReadChannelEnergyCount || g_SecondIsLibraryFile == 1;
  } else {
    changed = channels != PrimaryChannelCount() || g_PrimaryCalibration.pairs.on != s.pairs.on ||
              g_PrimaryCalibration.table.count != s.table.count;
  }
  SaveSecondFileCalibration();
  ChooseSecondCalibration(changed);
  // Cleared after the choice, because ChooseSecondCalibration reads this flag to decide on its
  // message.
  if (row.marksPrimary) g_SecondUsesPrimaryCalibration = 0;
}
