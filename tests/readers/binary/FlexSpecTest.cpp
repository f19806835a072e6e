// The FlexSpec Mobile reader on files written by the FlexSpec generator: the claim, the record
// size check, the detector blocks' scales, the open's series, the re-binned sum of a read and the
// chart's window rates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "platform/Random.h"
#include "stores/BinaryStores.h"
#include "stores/ChartStores.h"
#include "support/ReaderTestBase.h"
#include "support/TimeSeriesLayouts.h"

namespace {

// Runs the FlexSpec reader on generated runs of three records, each with a block 0 and the
// detector blocks 1 to 4.
class FlexSpecTest : public ReaderTestBase<&SpectrumReader::ReadFlexSpecMobile> {
 protected:
  void SetUp() override {
    ReaderTestBase::SetUp();
    // Start times are compared as text, so the zone must be fixed: west of Greenwich, time 0 would
    // read as 31 Dec 69. The C library takes up the changed variable at tzset.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  std::string Save(const FlexSpecLayout& fs, const std::string& name = "run.dat") { return Write(fs.Build().Data(), name); }
};

TEST_F(FlexSpecTest, ClaimNeedsTheSignatureAndANulEighthByte) {
  FlexSpecLayout fs;
  EXPECT_TRUE(Claims(Save(fs)));
  fs.signature = "btifs";
  EXPECT_TRUE(Claims(Save(fs)));
  // Eight characters fill the whole signature, so the eighth byte is '2' instead of NUL. The
  // lower-case form above passes because case does not count.
  fs.signature = "BTIFS012";
  EXPECT_FALSE(Claims(Save(fs)));
  fs.signature = "BTIF";
  EXPECT_FALSE(Claims(Save(fs)));
}

TEST_F(FlexSpecTest, RecordSizeOutsideTheFileOrBelowTheLastBlockOpensNothing) {
  FlexSpecLayout fs;
  const int64_t whole = fs.recordBytes * 3;
  // A record needs 514 bytes of header and five blocks of 4156, which makes 21294. The sizes tried
  // are zero, one byte below that minimum and one byte more than the whole file.
  for (const int64_t size : {int64_t{0}, int64_t{21293}, whole + 1}) {
    fs.sizeField = size;
    EXPECT_EQ(Open(Save(fs)), 0) << size;
  }
  fs.sizeField = 21294;  // the smallest record that holds the last block: the walk stops at record 2
  EXPECT_EQ(Open(Save(fs)), 1);
}

TEST_F(FlexSpecTest, OpenNamesTheDetectorsAndFillsTheSeries) {
  FlexSpecLayout fs;
  // One microsecond short of a second: the whole seconds come to 0, yet the series must hold 1.0
  // for this detector.
  fs.records[0].blocks[2].realMicroseconds = 999999;
  // Without neutrons in any record, detector 4 must end up with its neutron channel off.
  for (auto& r : fs.records) r.blocks[4].neutrons = 0, r.blocks[2].name = "LaBr";
  ASSERT_EQ(Open(Save(fs)), 3);
  EXPECT_STREQ(g_ReadInstrumentInfo, "FlexSpec Mobile: Binary Data File");
  EXPECT_EQ(g_ReadDevicePath, "BTI/FLEXSPEC/");
  // Positions are indexed from 1, so record 3 starts after two whole records.
  EXPECT_EQ(positions_[3], 2 * fs.recordBytes);
  EXPECT_EQ(g_GammaDetectorNames[2], "LaBr");
  EXPECT_EQ(g_NeutronDetectorNames[1], "NaI-1-Neut");
  EXPECT_EQ(g_GammaSumFlags[4], 1);
  EXPECT_EQ(g_NeutronDetectorOn[1], 1);
  EXPECT_EQ(g_NeutronDetectorOn[4], 0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 2, 1), 1.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 1), 2.0);
  double sum = 0;
  for (int c = 0; c < 2048; ++c) sum += SeriesCount(2, 3, c);
  // The series holds rates: the counts of all 2048 channels divided by the 2 seconds of the block.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 3, 2), sum / 2.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 1.5);
  // The zero lies at channel 2 and potassium at channel 502, so 1460.83 keV spans 500 channels.
  // Energy 0 at channel 2 makes the offset minus two gains.
  EXPECT_NEAR(g_FlexSpecFileCalib.gain, 1460.83 / 500, 1e-12);
  EXPECT_NEAR(g_FlexSpecFileCalib.offset, -2 * 1460.83 / 500, 1e-12);

  fs.records[0].blocks[4].realMicroseconds = 999999;  // the read's times are the last block's
  ASSERT_EQ(Open(Save(fs)), 3);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 4, 1), 1.0);
  ASSERT_EQ(Read(1), 1);
  // A read keeps the 0 whole seconds as they are, while the series above raised them to 1.0.
  EXPECT_EQ(g_ReadRealTime, 0.0);
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadRealTime, 2.0);
  EXPECT_EQ(g_ReadStartDate, "14 Mar 10");
  EXPECT_EQ(g_ReadStartTime, "09:08:07 AM");
}

TEST_F(FlexSpecTest, FirstBlockWithoutAUsableScaleGivesTheFixedOne) {
  struct Case {
    int32_t a, b, c, d;
    const char* why;
  };
  // The potassium channel is p[3] / p[2], and p[0] = 1 with p[1] = 64 puts the zero at channel 2.
  // So 2 / 1 leaves no distance between them, 1 / 1 makes the gain negative, and 122 / 1 with the
  // zero at 0 gives 1460.83 / 122, about 11.97 keV.
  const Case cases[] = {{0, 0, 0, 0, "zero-filled"}, {1, 64, 0, 5020, "no potassium channel"},
                        {0, 64, 10, 5020, "no zero channel"}, {1, 64, 1, 2, "equal channels"},
                        {1, 0, 1, 122, "12 keV per channel"}, {1, 64, 1, 1, "negative gain"}};
  for (const Case& k : cases) {
    FlexSpecLayout fs;
    for (auto& r : fs.records) {
      int32_t* p = r.blocks[1].points;
      p[0] = k.a, p[1] = k.b, p[2] = k.c, p[3] = k.d;
    }
    // An unusable scale does not refuse the file: all three records still open, on 1.41 keV per
    // channel from 0.
    ASSERT_EQ(Open(Save(fs)), 3) << k.why;
    EXPECT_EQ(g_FlexSpecFileCalib.gain, 1.41) << k.why;
    EXPECT_EQ(g_FlexSpecFileCalib.offset, 0.0) << k.why;
    ASSERT_EQ(Read(2), 1) << k.why;
    EXPECT_EQ(g_ReadCalibCoeffs[3], 1.41) << k.why;
  }
}

TEST_F(FlexSpecTest, ReadAddsTheSelectedDetectorsOnTheFileScale) {
  FlexSpecLayout fs;
  // Detector 3 has twice the file's gain (potassium at channel 252).
  for (auto& r : fs.records) r.blocks[3].points[3] = 2520;
  // Status A marks a valid fix. The position is degrees followed by minutes, so 4807.038 is 48
  // degrees 7.038 minutes, and W makes the longitude negative.
  fs.records[1].sentence = "$GPRMC,123519,A,4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W*6A";
  ASSERT_EQ(Open(Save(fs)), 3);
  // Gamma and neutron detectors are chosen separately: the spectrum adds detectors 1 and 3, while
  // the neutron count comes from detector 2 alone.
  for (int d = 1; d <= 4; ++d) g_GammaSumFlags[d] = d == 1 || d == 3, g_NeutronSumFlags[d] = d == 2;
  // Both reads of record 2 start from the same seed, so their sums can be compared exactly.
  platform::WinSrand(1);
  SoilCounts();
  ASSERT_EQ(Read(2), 1);
  const std::vector<double> first = Counts();
  ASSERT_EQ(first.size(), 2048u);
  EXPECT_NEAR(g_ReadGpsLatitude, 48.0 + 7.038 / 60, 1e-12);
  EXPECT_NEAR(g_ReadGpsLongitude, -(11.0 + 31.0 / 60), 1e-12);
  EXPECT_EQ(g_ReadNeutronCounts, 3);
  EXPECT_NEAR(g_ReadCalibCoeffs[3], 1460.83 / 500, 1e-12);
  // Detector 1 lands channel for channel; detector 3's channel c spreads over channels 2c-2, 2c-1.
  EXPECT_NEAR(first[100], SeriesCount(2, 1, 100) + SeriesCount(2, 3, 51) / 2.0, 1e-9);
  const double total = std::accumulate(first.begin(), first.end(), 0.0);
  double expected = 0;
  // Detector 3's channel 0 would land below channel 0 of the sum. Channel 1024 fills 2046 and
  // 2047, the last two, and all above it falls off the end.
  for (int c = 0; c < 2048; ++c) expected += SeriesCount(2, 1, c) + (c >= 1 && c <= 1024 ? SeriesCount(2, 3, c) : 0);
  EXPECT_NEAR(total, expected, 10.0);

  platform::WinSrand(1);
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(Counts(), first);  // the same record, the same sum

  g_GammaSumFlags[1] = g_GammaSumFlags[3] = 0;
  // With no gamma detector selected the read still succeeds and reports 2048 channels, all that
  // was summed before being gone. Record 3 has no valid fix, so the earlier latitude must be
  // cleared too.
  ASSERT_EQ(Read(3, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(Counts()[7], 0);
  EXPECT_EQ(g_SumSlotChannels[1], 2048);
  EXPECT_EQ(g_ReadGpsLatitude, 0.0);
}

TEST_F(FlexSpecTest, PositionOnlyWithAValidFixAndTheEpochStart) {
  FlexSpecLayout fs;
  // Status V marks the fix as not valid, so the coordinates in the sentence must be ignored.
  fs.records[0].sentence = "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  fs.records[0].startNanoseconds = 0;
  ASSERT_EQ(Open(Save(fs)), 3);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadGpsLatitude, 0.0);
  EXPECT_EQ(g_ReadStartDate, "01 Jan 70");
}

TEST_F(FlexSpecTest, ChartModeRecomputesEveryRecord) {
  FlexSpecLayout fs;
  ASSERT_EQ(Open(Save(fs)), 3);
  // The pass without applied windows comes second, so its 0 shows that the old normalising rate is
  // overwritten.
  for (const int applied : {1, 0}) {
    // The read writes the clamped limits back, so they are set anew in each pass. The end is
    // exclusive: 1 to 2047 sums channels 1 to 2046, and 4 to 6 takes channels 4 and 5.
    g_ChartSumChannelLow = -2, g_ChartSumChannelEnd = 9000;
    g_ChartNormChannelLow = 4, g_ChartNormChannelEnd = 6;
    g_ChartEnergyWindows.applied = applied, g_ChartEnergyWindows.norm_mode = 2;
    EXPECT_EQ(Read(1, READER_READ_FOR_CHART), 3);
    EXPECT_EQ(g_ChartSumChannelLow, 1);
    EXPECT_EQ(g_ChartSumChannelEnd, 2047);
    double sum = 0;
    for (int c = 1; c < 2047; ++c) sum += SeriesCount(3, 4, c);
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 4, 3), sum / 2.0);
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::GammaNorm, 4, 3),
                     applied ? (SeriesCount(3, 4, 4) + SeriesCount(3, 4, 5)) / 2.0 : 0.0);
  }
}

TEST_F(FlexSpecTest, CutRecordAfterAFullOneLeavesNoOldChannel) {
  FlexSpecLayout fs;
  const std::string full = fs.Build().Data();
  ASSERT_EQ(Open(Save(fs)), 3);
  // Fills the buffers from a whole record first, so leftovers would show in the cut reads.
  ASSERT_EQ(Read(3), 1);
  // Record 1 cut inside detector 4's channels: the sum holds detector 1's and nothing old.
  const std::string cut = Write(full.substr(0, 514 + 4 * 4156 + 60 + 2 * 100), "cut.dat");
  for (int d = 2; d <= 4; ++d) g_GammaSumFlags[d] = 0;
  ASSERT_EQ(Call(READER_READ, cut, 1, 0), 1);
  ASSERT_EQ(g_ReadChannelCount, 2048);
  EXPECT_NEAR(Counts()[1500], SeriesCount(1, 1, 1500), 1e-9);
  g_GammaSumFlags[1] = 0, g_GammaSumFlags[4] = 1;
  ASSERT_EQ(Call(READER_READ, cut, 1, 0), 1);
  // Channels start 60 bytes into a block and take 2 bytes each. The cut leaves 200 bytes of them,
  // so channel 99 is the last one present.
  EXPECT_NEAR(Counts()[99], SeriesCount(1, 4, 99), 1e-9);
  EXPECT_EQ(Counts()[1500], 0);
}

class FlexSpecLoad : public LoadFixture {};

TEST_F(FlexSpecLoad, LoadsThroughTheChain) {
  // Goes through the loader, so the file must be claimed by its content before the reader opens
  // it.
  Load(Write("drive.dat", FlexSpecLayout{}.Build().Data()));
  EXPECT_EQ(g_LoadedByFlexSpecMobile, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_SystemType, 99);
  EXPECT_EQ(g_FileDevicePath, "BTI/FLEXSPEC/");
  EXPECT_EQ(g_PrimaryChannelCount, 2048);
}

}  // namespace
