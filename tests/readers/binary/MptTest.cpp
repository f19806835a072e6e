// The MPT reader on files written by the MPT generator: the claim by name and length, skipped
// records, the time series, the read with its delayed position, the chart rates, and a load
// through the probe chain with its warning.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "load/LoadTestSupport.h"
#include "stores/ChartStores.h"
#include "support/ReaderTestBase.h"
#include "support/TimeSeriesLayouts.h"

namespace {

// Binds the harness to ReadMptBinary. Each file is saved with a fixed file time, then opened,
// which numbers the usable records and fills the series, and read by those numbers.
class MptTest : public ReaderTestBase<&SpectrumReader::ReadMptBinary> {
 protected:
  void SetUp() override {
    ReaderTestBase::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
  }
  std::string Save(const MptLayout& mpt, const std::string& name = "run.mpt") {
    const std::string path = Write(mpt.Build().Data(), name);
    // The start date and time of a read come from the file's modification time, so it is set to a
    // known moment; otherwise the expected texts would change with each run.
    const utimbuf times{kFileTime, kFileTime};
    EXPECT_EQ(utime(path.c_str(), &times), 0);
    return path;
  }
  static constexpr time_t kFileTime = 1426325213;  // 2015-03-14 09:26:53 UTC
};

TEST_F(MptTest, ClaimByNameAndWholeRecords) {
  const std::string three = MptLayout{}.Build().Data();
  EXPECT_TRUE(Claims(Write(three, "a.mpt")));
  EXPECT_TRUE(Claims(Write(three, "A.MPT ")));
  // One byte too many: the length is no longer a multiple of the 2296-byte record.
  EXPECT_FALSE(Claims(Write(three + "x", "b.mpt")));
  EXPECT_FALSE(Claims(Write(three, "a.mpx")));
  // A length of 0 is a multiple too, so an empty file is claimed by its name, and its open finds 0
  // records.
  EXPECT_TRUE(Claims(Write("", "empty.mpt")));
  EXPECT_EQ(OpenUnclaimed(path_ = folder_ / "empty.mpt"), 0);
}

TEST_F(MptTest, OpenSkipsEmptyRecordsAndFillsTheSeries) {
  MptLayout mpt;
  mpt.records.resize(5);
  mpt.records[1].liveTicks = 0;
  mpt.records[2].gammaTotal = 0;
  // A missing real time, unlike a missing live time or gamma total, does not drop the record.
  // Records 1, 4 and 5 remain and are renumbered 1 to 3.
  mpt.records[4].realTicks = 0;
  ASSERT_EQ(Open(Save(mpt)), 3);
  EXPECT_EQ(g_ReadZeroRecordCount, 2);
  EXPECT_EQ(positions_[2], 3 * 2296);
  // One entry past the last kept record holds the end of the file.
  EXPECT_EQ(g_ScanRecordPositions.Get(4), 5 * 2296);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_NeutronDetectorCount, 2);
  EXPECT_EQ(g_NeutronSumFlags[2], 1);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 10000.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 1), 0.5);
  // Neutron rates divide by the real time of 1 s, gamma rates by the live time of 0.5 s.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 12.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 2, 2), 30.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 2, 3), 0.0);  // no real time
  EXPECT_EQ(g_ReadCalibCoeffs[3], 2.922);

  for (auto& r : mpt.records) r.liveTicks = 0;
  EXPECT_EQ(OpenUnclaimed(Save(mpt)), 0);
  // The count starts afresh with each open: 5, not 2 + 5.
  EXPECT_EQ(g_ReadZeroRecordCount, 5);
}

TEST_F(MptTest, ReadTakesTheSpectrumTimesAndThePositionThreeRecordsOn) {
  MptLayout mpt;
  mpt.records.resize(6);
  // Index 3 is the fourth record, whose sentence serves record 1. Its 4807.038 is degrees and
  // minutes, 48 + 7.038 / 60, and W makes the longitude negative.
  mpt.records[3].sentence = "$GPGGA,123519,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,*47";
  mpt.records[4].sentence = "$GPGGA,0,4807.038,S,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47 and more text";
  mpt.records[5].sentence = "$GPGGA,123519,3330.000,S,15100.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  ASSERT_EQ(Open(Save(mpt)), 6);
  g_NeutronSumFlags[2] = 0;
  ASSERT_EQ(Read(1), 1);
  EXPECT_NEAR(g_ReadGpsLatitude, 48.0 + 7.038 / 60, 1e-12);
  EXPECT_NEAR(g_ReadGpsLongitude, -(11.0 + 31.0 / 60), 1e-12);
  // Detector 2 is switched off in the sum, so its 30 counts are left out.
  EXPECT_EQ(g_ReadNeutronCounts, 12);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[1023], SeriesCount(1, 1, 1023));
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.5);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 1.0);
  EXPECT_EQ(g_ReadSourceType, 3);
  EXPECT_EQ(g_ReadStartDate, "03/14/2015");
  EXPECT_EQ(g_ReadStartTime, "09:26:53 AM");
  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(g_ReadGpsLatitude, 0.0);  // a time of 0: no position
  ASSERT_EQ(Read(3), 3);
  EXPECT_NEAR(g_ReadGpsLatitude, -33.5, 1e-12);
  EXPECT_NEAR(g_ReadGpsLongitude, 151.0, 1e-12);
  // Three records further on lies beyond the file. These records have sentences of their own, and
  // those must not be used in place of the missing ones.
  for (int r = 4; r <= 6; ++r) {
    ASSERT_EQ(Read(r), r);
    EXPECT_EQ(g_ReadGpsLatitude, 0.0) << r;
  }
  // With the only gamma detector out of the sum the counts are 0, while the channel count and live
  // time are still handed to the sum slot.
  g_GammaSumFlags[1] = 0;
  ASSERT_EQ(Read(2, READER_READ_FOR_SUM), 2);
  EXPECT_EQ(Counts()[5], 0);
  EXPECT_EQ(g_SumSlotChannels[1], 1024);
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 0.5);
}

TEST_F(MptTest, ChartRatesRaiseANegativeLowBoundAndCutTheEnd) {
  MptLayout mpt;
  ASSERT_EQ(Open(Save(mpt)), 3);
  g_RecordPositions.Set(2, positions_[2]);
  g_ChartSumChannelLow = -5, g_ChartSumChannelEnd = 5000;
  // The end is exclusive, so the norm window covers channels 3 and 4.
  g_ChartNormChannelLow = 3, g_ChartNormChannelEnd = 5;
  g_ChartEnergyWindows.norm_mode = 2, g_ChartEnergyWindows.applied = 1;
  ASSERT_EQ(Read(2, READER_READ_FOR_CHART), 2);
  // The lowest channel is 0 here, since channel 0 carries real counts in this format.
  EXPECT_EQ(g_ChartSumChannelLow, 0);
  EXPECT_EQ(g_ChartSumChannelEnd, 1024);
  double all = 0;
  for (int c = 0; c < 1024; ++c) all += SeriesCount(2, 1, c);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), all / 0.5);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::GammaNorm, 1, 2), (SeriesCount(2, 1, 3) + SeriesCount(2, 1, 4)) / 0.5);
}

TEST_F(MptTest, CutRecordAfterAFullOneLeavesNoOldChannel) {
  MptLayout mpt;
  const std::string full = mpt.Build().Data();
  ASSERT_EQ(Open(Save(mpt)), 3);
  ASSERT_EQ(Read(3), 3);
  // The counts are 16-bit words from byte 20 on, so 820 bytes keep channels 0 to 399. The full
  // read of record 3 before this leaves values that channel 400 would show if it were not cleared.
  const std::string cut = Write(full.substr(0, 20 + 2 * 400), "cut.mpt");
  // Called directly at position 0, because 820 bytes are not a whole record and the claim would
  // turn the file down.
  ASSERT_EQ(Call(READER_READ, cut, 1, 0), 1);
  EXPECT_EQ(Counts()[399], SeriesCount(1, 1, 399));
  EXPECT_EQ(Counts()[400], 0);
  EXPECT_EQ(g_ReadLiveTime, 0.0);
}

// Loads through the full program path, so the checks look at the loaded globals and the host's
// windows, not at the reader's own results.
class MptLoad : public LoadFixture {};

TEST_F(MptLoad, FiveRecordsThreeEmptyWarnAndLoadTwo) {
  MptLayout mpt;
  mpt.records.resize(5);
  // Records 2 and 5 are left, which is why the first position below is 2296 and the one after the
  // last is the file's end.
  for (int r : {0, 2, 3}) mpt.records[static_cast<size_t>(r)].gammaTotal = 0;
  const std::string path = Write("walk.mpt", mpt.Build().Data());
  Load(path);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Warning");
  EXPECT_EQ(host_->Boxes()[0].text,
            "Found 3 records with 0 livetime or 0 gamma counts! \n\nVantorel will ignore these records.");
  EXPECT_EQ(g_LoadedByMptBinary, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_SystemType, 26);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_STREQ(g_FileInstrumentInfo, "TRACS Backpack (MPT)");
  EXPECT_EQ(g_GammaDetectorNames[2], "Gam #2");
  EXPECT_EQ(g_RecordPositions.Get(1), 2296);
  EXPECT_EQ(g_RecordPositions.Get(3), 5 * 2296);
  // The window comes to the top after each further tenth of the file and leaves it at the end.
  ASSERT_EQ(host_->ProgressWindows().size(), 1u);
  const auto& progress = host_->ProgressWindows()[0];
  EXPECT_EQ(progress->topmost, (std::vector<bool>{true, true, true, true, false}));
  // Each of the 5 records adds 20 percent, the skipped ones included.
  EXPECT_EQ(progress->steps, (std::vector<int>{20, 40, 60, 80, 100}));
}

}  // namespace
