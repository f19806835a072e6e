// The RSV reader on files written by the RSV generator: the claim, the time series of the open in
// both record layouts, the summed read, the chart's window rates and a load through the chain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "load/LoadTestSupport.h"
#include "stores/ChartStores.h"
#include "support/ReaderTestBase.h"
#include "support/TimeSeriesLayouts.h"

namespace {

// Builds RSV files in memory, writes them to disk and checks what the reader makes of them. A test
// edits an RsvLayout, saves it, opens it and then reads a record by number; the open yields the
// record count, the record positions and the time series, and a read yields one record summed over
// the selected detectors. Results come back in globals such as g_TimeSeries, g_ReadLiveTime and
// the detector sum flags, so a read is checked right after it is made. Detector and record numbers
// count from 1 in the globals and from 0 in the layout's arrays.
class RsvTest : public ReaderTestBase<&SpectrumReader::ReadRsvBinary> {
 protected:
  void SetUp() override {
    ReaderTestBase::SetUp();
    // The expected start time is a fixed text, so the zone must not depend on the machine. tzset
    // makes the C library take up the changed TZ.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  std::string Save(const RsvLayout& rsv, const std::string& name = "run.rsv") { return Write(rsv.Build().Data(), name); }
  // Sum of channels first .. end - 1 of detector d (1 to 4) of record r.
  static double Sum(int r, int d, int first, int end) {
    double sum = 0;
    for (int c = first; c < end; ++c) sum += SeriesCount(r, d, c);
    return sum;
  }
};

TEST_F(RsvTest, ClaimByNameAndSignature) {
  const std::string bytes = RsvLayout{}.Build().Data();
  EXPECT_TRUE(Claims(Write(bytes, "run.rsv")));
  EXPECT_TRUE(Claims(Write(bytes, "RUN.RSV  ")));
  EXPECT_FALSE(Claims(Write(bytes, "run.rsx")));
  // The name fits here but the first three bytes do not, so the claim needs both.
  EXPECT_FALSE(Claims(Write("RSX" + bytes.substr(3), "other.rsv")));
}

TEST_F(RsvTest, OpenCountsWholeRecordsAndFillsTheSeries) {
  RsvLayout rsv;
  rsv.records[0].detectors[1].realMicroseconds = 0;   // gamma detector 2 absent
  rsv.records[0].detectors[3].neutron = false;        // neutron detector 4 absent
  rsv.records[1].detectors[0].liveMicroseconds = 20000;  // 0.02 s, below layout A's floor
  const std::string full = rsv.Build().Data();
  // The file lacks the last half of record 3, so only the two whole records count.
  ASSERT_EQ(Open(Write(full.substr(0, full.size() - RsvLayout::kLayoutA / 2), "run.rsv")), 2);
  EXPECT_STREQ(g_ReadInstrumentInfo, "RSV Detector");
  EXPECT_EQ(g_ReadDevicePath, "RSI/RSV");
  EXPECT_EQ(positions_[2], 1423 + 23553);
  EXPECT_EQ(g_GammaDetectorCount, 4);
  EXPECT_EQ(g_GammaDetectorNames[4], "Gamma #4");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neutron #1");
  // The flag covers the whole file: one record with the detector is enough, although record 1
  // lacks it.
  EXPECT_EQ(g_GammaDetectorOn[2], 1);  // present in record 2
  EXPECT_EQ(g_NeutronDetectorOn[4], 1);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 1), 0.0);
  // The stored rate is the sum of channels 1 to 1022 over the live time of 0.9 s; channels 0 and
  // 1023 stay out.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), Sum(1, 1, 1, 1023) / 0.9);
  // Layout A stores 1.0 s in place of the 0.02 s set above; layout B below keeps the short time.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 2), 1.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 4, 1), 0.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 3, 1), 7.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 3, 1), 1.0);

  rsv.recordBytes = RsvLayout::kLayoutB;
  ASSERT_EQ(Open(Save(rsv)), 3);
  EXPECT_NEAR(g_TimeSeries.Time(SeriesKind::Gamma, 1, 2), 0.02, 1e-7);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 3, 1), 7.0);

  // A record size that belongs to neither layout opens as no records. 23552 is one byte less than
  // the 23553 between the record positions above.
  for (const int32_t size : {23552, 0}) {
    rsv.recordBytes = size;
    EXPECT_EQ(OpenUnclaimed(Save(rsv)), 0) << size;
  }
  // The record size is valid again, so it is the header's count of zero that gives no records.
  rsv.recordBytes = RsvLayout::kLayoutA, rsv.headerRecords = 0;
  EXPECT_EQ(OpenUnclaimed(Save(rsv)), 0);
}

TEST_F(RsvTest, PositionsAreWestNegative) {
  RsvLayout rsv;
  // 40 N 100 W, 40 N 30 E, and a fix with x = 0.
  const double places[3][3] = {{-849609.758609763, -4818376.377773341, 4077985.572200376},
                               {4237209.074952145, 2446353.8000363456, 4077985.572200376},
                               {0.0, 5000000.0, 4000000.0}};
  for (int i = 0; i < 3; ++i) {
    rsv.records[static_cast<size_t>(i)].gpsState = 0;
    for (int k = 0; k < 3; ++k) rsv.records[static_cast<size_t>(i)].xyz[k] = places[i][k];
  }
  ASSERT_EQ(Open(Save(rsv)), 3);
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLatitude, 1), 40.0, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLongitude, 1), -100.0, 1e-6);
  // East longitudes are stored less a full turn: 30 - 360 = -330, while 100 W is simply -100.
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLongitude, 2), -330.0, 1e-6);
  // x = 0 counts as no position. Worked out from y and z the latitude would be near 39 degrees,
  // but exactly 0 is stored.
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 3), 0.0);
  ASSERT_EQ(Read(1), 1);
  EXPECT_NEAR(g_ReadGpsLongitude, -100.0, 1e-6);
  EXPECT_NEAR(g_ReadGpsElevation, 0.0, 0.01);
}

TEST_F(RsvTest, ReadSumsTheSelectedDetectorsAndAveragesTheirTimes) {
  RsvLayout rsv;
  rsv.records[1].detectors[2].liveMicroseconds = 500000;
  rsv.records[1].detectors[2].realMicroseconds = 600000;
  ASSERT_EQ(Open(Save(rsv)), 3);
  // Detectors 1 and 3 go into the gamma sum and no detector into the neutron sum.
  for (int d = 1; d <= 4; ++d) g_GammaSumFlags[d] = d == 1 || d == 3, g_NeutronSumFlags[d] = 0;
  // With the buffer soiled first, the zeros in the end channels must come from the read itself.
  SoilCounts();
  ASSERT_EQ(Read(2), 1);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  const auto counts = Counts();
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1023], 0);
  EXPECT_EQ(counts[5], SeriesCount(2, 1, 5) + SeriesCount(2, 3, 5));
  // Counts add up but times are averaged, because the detectors count side by side: (0.9 + 0.5) /
  // 2 = 0.7 s.
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, (0.9 + 0.5) / 2);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, (1.0 + 0.6) / 2);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, g_ReadRealTime);
  // -1 says that no neutron detector was selected, which differs from a count of 0.
  EXPECT_EQ(g_ReadNeutronCounts, -1);
  EXPECT_EQ(g_ReadStartDate, "14-Mar-10");
  EXPECT_EQ(g_ReadStartTime, "09:08:07 AM");
  EXPECT_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_EQ(g_ReadCalibCoeffs[4], -3.0);

  // Two detectors with 7 neutrons each give the 14 expected below.
  g_NeutronSumFlags[2] = g_NeutronSumFlags[4] = 1;
  ASSERT_EQ(Read(2, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_ReadNeutronCounts, 14);
  EXPECT_EQ(g_SumSlotChannels[1], 1024);
  // Channel 0 of a slot lies two places after the slot's start, so channel 5 is at start + 2 + 5.
  EXPECT_EQ(g_SumSlotSpectra[g_SumSlotStart[1] + 2 + 5], counts[5]);
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 0.7);
  EXPECT_EQ(g_SumSlotNeutronCounts, 14);

  rsv.channels = 64;
  Open(Save(rsv));
  EXPECT_EQ(Read(1), 0);
  rsv.channels = 4000;  // more than a detector block holds
  Open(Save(rsv));
  // The channel count is cut to 1025 instead of running on past the block.
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1025);
}

TEST_F(RsvTest, ChartModeFillsNormRatesOnlyWithTheWindowsApplied) {
  RsvLayout rsv;
  ASSERT_EQ(Open(Save(rsv)), 3);
  struct Case {
    int applied, mode;
    bool norm;
  };
  // Norm rates need both applied = 1 and mode 2; the other two cases each break one condition.
  for (const Case c : {Case{1, 2, true}, Case{0, 2, false}, Case{1, 1, false}}) {
    // -1 is no possible rate, so finding it afterwards proves that the read did not write this
    // value.
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, 2, 3, -1);
    // Both limits lie outside the spectrum, and the read writes the clamped 1 and 1023 back. They
    // are therefore set anew in each pass.
    g_ChartSumChannelLow = -3, g_ChartSumChannelEnd = 2000;
    g_ChartNormChannelLow = 10, g_ChartNormChannelEnd = 20;
    g_ChartEnergyWindows.applied = c.applied, g_ChartEnergyWindows.norm_mode = c.mode;
    // A chart read goes through the whole file and returns the number of records, whichever record
    // is asked for; the checks look at record 3.
    EXPECT_EQ(Read(1, READER_READ_FOR_CHART), 3);
    EXPECT_EQ(g_ChartSumChannelLow, 1);
    EXPECT_EQ(g_ChartSumChannelEnd, 1023);
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 3), Sum(3, 2, 1, 1023) / 0.9);
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::GammaNorm, 2, 3), c.norm ? Sum(3, 2, 10, 20) / 0.9 : -1.0)
        << c.applied << c.mode;
  }
}

TEST_F(RsvTest, CutRecordAfterAFullOneLeavesNoOldChannel) {
  RsvLayout rsv;
  const std::string full = rsv.Build().Data();
  ASSERT_EQ(Open(Write(full, "run.rsv")), 3);
  // This read fills the buffer with a whole spectrum, which the read of the cut file must not
  // leave behind.
  ASSERT_EQ(Read(3), 1);
  // Record 1 cut inside detector 1's channels: what is missing reads 0.
  const std::string cut = Write(full.substr(0, 1423 + 642 + 4 * 300), "cut.rsv");
  // The cut comes before the blocks of detectors 2 to 4, so only detector 1 is summed.
  for (int d = 2; d <= 4; ++d) g_GammaSumFlags[d] = 0;
  // An open counts whole records only and would not offer this one, so its position, 1423, is
  // passed by hand.
  ASSERT_EQ(Call(READER_READ, cut, 1, 1423, "RSI/RSV"), 1);
  // The cut leaves 300 channels of 4 bytes, 0 to 299, so 299 is the last with a value.
  EXPECT_EQ(Counts()[299], SeriesCount(1, 1, 299));
  EXPECT_EQ(Counts()[300], 0);
  EXPECT_EQ(Counts()[700], 0);
}

class RsvLoad : public LoadFixture {};

TEST_F(RsvLoad, HeaderOfThreeRecordsWithTwoAndAHalfLoadsTwo) {
  RsvLayout rsv;
  const std::string full = rsv.Build().Data();
  Load(Write("walk.rsv", full.substr(0, full.size() - RsvLayout::kLayoutA / 2)));
  EXPECT_EQ(g_LoadedByRsvBinary, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_SystemType, 99);
  EXPECT_EQ(g_GammaDetectorCount, 4);
  EXPECT_EQ(g_NeutronDetectorCount, 4);
  EXPECT_EQ(g_FileDevicePath, "RSI/RSV");
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
}

}  // namespace
