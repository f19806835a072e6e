// The copy-ins of a read record into the second spectrum, the calibration choice, and the library
// normalisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>
#include <string>

#include "calibration/CalibrationStore.h"
#include "load/ReadResult.h"
#include "load/QSR_Records.h"
#include "load/SpectrumRecord.h"
#include "second/SecondChain.h"
#include "second/SecondCopyIn.h"
#include "second/SecondTestSupport.h"

namespace {

using Term = EnergyCalibration::Term;

// Fills the read result by hand, runs a copy-in and checks what arrives in the second spectrum.
// The read result is global and is reset for each test. The primary gets 1024 channels and a gain
// of 3, while Read gives a gain of 1.5 unless told otherwise, so the gain found afterwards tells
// whose calibration was chosen.
class SecondCopyIn : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    ResetReadResult();
    g_PrimaryChannelCount = 1024;
    g_PrimaryCalibration.coeffs[Term::kGainTerm] = 3.0;
  }
  // A read result of `channels` channels, each count `level`, with gain `gain`.
  static void Read(int channels, double level, double gain = 1.5) {
    g_ReadChannelCount = channels;
    // The read counts start at index 1. The loop stops at the end of the array, so a test can
    // announce more channels than the read result has room for; the announced count stays as
    // given.
    for (int c = 0; c < channels && c + 1 < kReadCountsElements; ++c) g_ReadCounts[c + 1] = level;
    // A gain of 0 stands for a file that brings no calibration.
    g_ReadCalibCoeffs[Term::kGainTerm] = gain;
    g_ReadLiveTime = 100.0;
    g_ReadRealTime = 101.0;
  }
};

TEST_F(SecondCopyIn, EveryKindStaysInsideTheStoreWhatEverTheReaderHands) {
  struct Case {
    const char* name;
    SecondCodeRow row;
  } cases[] = {{"standard", {.copy = SecondCopy::Standard}},
               {"capped", {.copy = SecondCopy::Capped}},
               {"plain", {.copy = SecondCopy::Plain}},
               {"quadratic", {.copy = SecondCopy::Quadratic}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read(40000, 7.0);
    // A marker in the store's last element; it survives as long as the copy-in and its clearing
    // behind the last channel stop before it.
    g_SecondCounts[kSecondCountsCapacity - 1] = -1.0;
    CopyReadBySecondCode(c.row, 1);
    EXPECT_EQ(g_SecondChannelCount, kSecondChannelLimit);
    EXPECT_EQ(g_SecondCounts[kSecondChannelLimit - 1], 7.0);
    // The element right behind the last channel is cleared, so no count of a longer spectrum shows
    // there.
    EXPECT_EQ(g_SecondCounts[kSecondChannelLimit], 0.0);
    EXPECT_EQ(g_SecondCounts[kSecondCountsCapacity - 1], -1.0) << "nothing written beyond the tail";
  }
  // Read sets the count to 40000 anew in each round, so the value seen here is what the last row,
  // the quadratic one, left.
  EXPECT_EQ(g_ReadChannelCount, 40000) << "only the standard copy-in cuts the read result itself";
  Read(40000, 7.0);
  CopyReadSpectrumToSecond();
  EXPECT_EQ(g_ReadChannelCount, kSecondChannelLimit);
}

TEST_F(SecondCopyIn, TheEnergyTableIsCutAtTheChannelCount) {
  Read(1024, 1.0);
  g_ReadChannelEnergyCount = 5000;
  // Entry k is 2k, so the last entry kept for 1024 channels is entry 1023 with 2046.
  for (int k = 0; k < 5000; ++k) g_ReadChannelEnergies[k] = static_cast<float>(k * 2);
  CopyReadSpectrumToSecond();
  EXPECT_EQ(g_SecondCalibration.table.count, 1024);
  EXPECT_EQ(g_SecondCalibration.table[1023], 2046.0f);
  // Index 1024 lies behind the last entry; the step of 2 between the entries goes on, 2046 + 2 =
  // 2048.
  EXPECT_EQ(g_SecondCalibration.table[1024], 2048.0f) << "extrapolated";
  EXPECT_EQ(g_SecondFileCalibration.table.count, 1024);

  // Read touches neither the energies nor their count, so this second copy-in works on the table
  // from above.
  Read(1024, 1.0);
  CopyReadBySecondCode({.copy = SecondCopy::Plain, .energyTable = true}, 1);
  EXPECT_EQ(g_SecondCalibration.table.count, 1024);
  // The plain copy-in ends the table differently from the standard one: 2046 + 100 = 2146, not
  // 2048.
  EXPECT_EQ(g_SecondCalibration.table[1024], 2146.0f) << "100 keV beyond the last entry";
}

TEST_F(SecondCopyIn, AFileWithoutGainTakesThePrimarysCalibrationQuietly) {
  Read(1024, 1.0, 0.0);
  // A quadratic term alone does not make a calibration: without a gain the file's terms are not
  // used.
  g_ReadCalibCoeffs[Term::kQuadraticTerm] = 0.00005;
  CopyReadSpectrumToSecond();
  EXPECT_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], 3.0);
  EXPECT_FALSE(Posted("INFO> Second spectrum using calibration from file."));

  host_->ClearRecords();
  Read(1024, 1.0, 1.5);
  CopyReadSpectrumToSecond();
  EXPECT_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], 1.5);
  EXPECT_TRUE(Posted("INFO> Second spectrum using calibration from file."));
}

TEST_F(SecondCopyIn, TheLockGivesASpectrumLikeThePrimaryThePrimarysCalibration) {
  g_KeepCalibration = 1;
  struct Case {
    int channels;
    // The gain expected afterwards. The file offers 1.5 in both cases: with 1024 channels, like
    // the primary, the lock gives the primary's 3.0, and with 2048 channels the file keeps its
    // own.
    double gain;
    const char* line;
  } cases[] = {{1024, 3.0, "INFO> Second spectrum using primary's calibration."},
               {2048, 1.5, "INFO> Second spectrum using calibration from file."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    host_->ClearRecords();
    Read(c.channels, 1.0, 1.5);
    CopyReadSpectrumToSecond();
    EXPECT_TRUE(Posted(c.line));
    EXPECT_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], c.gain);
  }
}

TEST_F(SecondCopyIn, OnTheChannelAxisThePrimaryRulesAndTheFilesCalibrationIsKeptAside) {
  g_StoredCalibrationChoice = 0;
  Read(2048, 1.0, 1.5);
  CopyReadSpectrumToSecond();
  EXPECT_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], 3.0);
  // The file's gain is not lost: it waits in the saved state of the axis toggle and also stands in
  // the file calibration.
  EXPECT_EQ(g_AxisToggleSaved.second.coeffs[Term::kGainTerm], 1.5);
  EXPECT_EQ(g_AxisToggleSaved.secondGivenIdentity, 1);
  EXPECT_EQ(g_SecondFileCalibration.coeffs[Term::kGainTerm], 1.5);
}

TEST_F(SecondCopyIn, SteppingUnderTheLockKeepsTheCalibrationOfBeforeTheStep) {
  g_KeepCalibration = 1;
  g_SecondStepping = 1;
  // 2.5 is neither the primary's 3.0 nor the file's 1.5, so the result can only be the calibration
  // from before the step.
  g_SecondCalibBeforeLoad.coeffs[Term::kGainTerm] = 2.5;
  // With 2048 channels the lock alone would take the file's calibration, as the test above shows;
  // stepping is what changes the outcome.
  Read(2048, 1.0, 1.5);
  CopyReadSpectrumToSecond();
  EXPECT_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], 2.5);
  EXPECT_TRUE(host_->Lines().empty()) << "no lines while stepping";
}

// The coefficients are converted in place. A full scale of 3000 over 1024 channels is a gain of
// 3000 / 1024 = 2.9296875 per channel, and the offset is half of that, 1.46484375.
TEST_F(SecondCopyIn, AFullScaleCalibrationConvertsToThePlainForm) {
  double abcd[4] = {0, 3000, 0, 0};
  FullScaleToPlain(abcd, 1024);
  EXPECT_DOUBLE_EQ(abcd[0], 1.46484375);
  EXPECT_DOUBLE_EQ(abcd[1], 2.9296875);
  EXPECT_EQ(abcd[2], 0.0);
  EXPECT_EQ(abcd[3], 0.0);
}

class LibraryNormalisation : public SecondCopyIn {
 protected:
  // Primary: 1024 channels of 3 keV, each count `primary`; second the same with `second`.
  static void Spectra(double primary, double second) {
    g_PrimaryChannelCount = 1024;
    // Starts from an empty calibration so that no pairs, table or higher terms from an earlier
    // load take part.
    g_PrimaryCalibration = EnergyCalibration{};
    g_PrimaryCalibration.coeffs[Term::kGainTerm] = 3.0;
    g_SecondCalibration = g_PrimaryCalibration;
    g_SecondChannelCount = 1024;
    for (int c = 0; c < 1024; ++c) {
      // The primary's counts start at index 1 and the second's at index 0, so the same channel has
      // two different indices here.
      g_PrimaryCounts[c + 1] = primary;
      g_SecondCounts[c] = second;
    }
    // Set back to 1 for each case, so a multiplier of 1.0 afterwards means that nothing was
    // scaled.
    g_SecondMultiplier = 1.0;
  }
};

// With r as primary over library, 10 / 40 = 0.25 and times 1.5 gives 0.375. For 10 / 15 the same
// factor gives 1, which leaves nothing to scale down, and a weaker library spectrum stays as it
// is.
TEST_F(LibraryNormalisation, ALibrarySpectrumIsOnlyEverScaledDown) {
  struct Case {
    double primary, second;
    int logY;
    bool scaled;
    double multiplier;
  } cases[] = {
      {10, 40, 0, true, 0.375},  // r = 0.25, times 1.5 on a linear axis
      {10, 40, 1, false, 1.0},   // between 0.1 and 10 on a logarithmic axis
      {10, 15, 0, false, 1.0},   // r = 0.67 becomes 1
      {10, 5, 0, false, 1.0},    // weaker: never up
      {0, 40, 0, false, 1.0},    // nothing in the primary's band: r = 0 scales nothing
      {10, 0, 0, false, 1.0},    // nothing in the library spectrum's band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.primary << " / " << c.second << " log " << c.logY);
    Spectra(c.primary, c.second);
    g_PlotLogY = c.logY;
    EXPECT_EQ(NormalizeLibrarySpectrum(), c.scaled);
    EXPECT_DOUBLE_EQ(g_SecondMultiplier, c.multiplier);
    // Holds for the empty spectra too: a multiplier of 0 would have no finite logarithm.
    EXPECT_TRUE(std::isfinite(g_SecondMultiplierLog10));
  }
  // The axis setting is global and is put back for later tests.
  g_PlotLogY = 0;
}

// A reader issue that lands later cannot forget the second spectrum: every reader of the primary
// chain has its second-chain entry.
TEST(SecondChainRows, EveryBuiltReaderHasItsSecondChainEntry) {
  std::set<std::string> secondNames;
  for (const SecondChainRow& row : SecondChainOrder()) secondNames.insert(row.reader);
  // Readers the second chain has no line for: the multi-sample Radiation Solutions files are
  // claimed by the single-measurement reader's line, which hands them on as an unsupported kind.
  const std::set<std::string> noLine = {"ReadN42RsiMulti"};
  for (const ProbeRow& row : BuiltProbeRows()) {
    SCOPED_TRACE(row.reader);
    if (noLine.count(row.reader) != 0) continue;
    if (row.form == RequestForm::Own) continue;  // the main window's own readers have no second line
    EXPECT_TRUE(secondNames.count(row.reader) != 0) << "no line in the second chain";
    // The reader's name must be found both in the chain's order and by the lookup.
    EXPECT_NE(SecondRowForReader(row.reader), nullptr) << "no second-chain entry";
  }
  int previous = 0;
  for (const SecondChainRow& row : SecondChainOrder()) {
    // Strictly rising numbers keep the rows in order and also rule out a number used twice.
    EXPECT_GT(row.number, previous) << row.reader;
    previous = row.number;
    if (row.call != nullptr && row.claim == SecondClaim::Load) {
      // Code 0 is the kind of a file that the conversion library reads, so a row that loads
      // through its own reader needs another one.
      EXPECT_NE(row.code, 0) << row.reader;
    }
  }
}


TEST_F(SecondCopyIn, AModuleAnswerWithAFullScaleCalibrationArrivesInThePlainForm) {
  std::vector<double> counts(1024, 4.0);
  SpectrumRecord record;
  record.Reset();
  record.ChannelCount = 1024;
  // The record holds a pointer into the vector, so the vector has to outlive the copy.
  record.Counts = counts.data();
  record.CalibForm = SpectrumRecord::kFullScaleForm;
  record.CalibCoeffs[1] = 3000.0;
  // A live time of 0.01 arrives as 0 while the real time of 5 is kept, and the neutron count of -1
  // set below arrives as 0.
  record.LiveTime = 0.01;
  record.RealTime = 5.0;
  record.NeutronCounts = -1.0;
  CopyRecordToSecond(record);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.coeffs[Term::kOffsetTerm], 1.46484375);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], 2.9296875);
  EXPECT_EQ(g_SecondLiveTime, 0.0);
  EXPECT_EQ(g_SecondRealTime, 5.0);
  EXPECT_EQ(g_SecondNeutronCounts, 0.0);
  EXPECT_EQ(g_SecondCounts[1023], 4.0);
  EXPECT_EQ(g_SecondLoaded, 1);

  std::vector<double> many(70000, 1.0);
  // More values than the 65536 channels announced, so the record's pointer is good for its whole
  // claimed length.
  record.Reset();
  record.ChannelCount = 65536;
  record.Counts = many.data();
  record.CalibCoeffs[1] = 1.0;
  CopyRecordToSecond(record);
  // The record is cut as well, not just the copy: the caller finds the lower channel count in its
  // own record.
  EXPECT_EQ(record.ChannelCount, kSecondChannelLimit);
  EXPECT_EQ(g_SecondChannelCount, kSecondChannelLimit);
}


TEST_F(SecondCopyIn, KitPairsGetTheirEndPairsAndNeverOverrunTheReadResult) {
  std::vector<double> counts(512, 2.0);
  QSR_Record_Data record;
  record.number_of_channels = 512;
  record.channel_data = counts.data();
  record.calib_coef[1] = 1.5;
  record.deviation_count = 3;
  const float energies[] = {100, 500, 1500}, deviations[] = {1, 2, 3};
  std::copy(energies, energies + 3, record.deviation_energy);
  std::copy(deviations, deviations + 3, record.deviation_value);
  KitRecordToReadResult(record);
  // The read result holds the real pairs only, as every reader leaves them.
  ASSERT_EQ(g_ReadDeviationPairCount, 3);
  EXPECT_EQ(g_ReadDeviationEnergies[0], 100.0);
  EXPECT_EQ(g_ReadDeviations[2], 3.0);
  // The second spectrum's calibration puts them between its two end entries.
  CopyReadSpectrumToSecond();
  // A reference to the global calibration, so after the second copy-in below it shows the new
  // pairs without being taken again.
  const DeviationPairs& pairs = g_SecondCalibration.pairs;
  EXPECT_EQ(pairs.on, 1);
  ASSERT_EQ(pairs.count, 5);
  // The end pairs lie at -100000 and 100000 and repeat the first and the last deviation, 1 and 3.
  // The three real pairs move to indices 1 to 3, so 500 is found at index 2.
  EXPECT_EQ(pairs.energies[0], -100000.0);
  EXPECT_EQ(pairs.deviations[0], 1.0);
  EXPECT_EQ(pairs.energies[2], 500.0);
  EXPECT_EQ(pairs.energies[4], 100000.0);
  EXPECT_EQ(pairs.deviations[4], 3.0);
  EXPECT_EQ(g_SecondFileCalibration.pairs.count, 5);

  // A record with more pairs than fit keeps its first 98 between the two end pairs.
  record.deviation_count = 100;
  for (int k = 0; k < 100; ++k) record.deviation_energy[k] = static_cast<float>(k * 10);
  KitRecordToReadResult(record);
  EXPECT_EQ(g_ReadDeviationPairCount, kMaxRealDeviationPairs);
  CopyReadSpectrumToSecond();
  ASSERT_EQ(pairs.count, kDeviationPairCapacity);
  // Of the energies 0, 10, 20 and so on, the first 98 end with 97 * 10 = 970. The end pair in
  // front moves that one to index 98, and the other end pair takes index 99.
  EXPECT_EQ(pairs.energies[98], 970.0);
  EXPECT_EQ(pairs.energies[99], 100000.0);
}

}  // namespace
