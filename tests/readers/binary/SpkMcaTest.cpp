// The SPK and MCA readers on files written by their generators.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "support/ReaderTestBase.h"
#include "support/SmallBinaryLayouts.h"

namespace {

// Checks two small single-spectrum formats, SPK and MCA, from the claim of a file to its counts,
// times and calibration. Each test writes a generated file, opens it as one record and reads that
// record into the shared globals. The two claims differ: SPK goes by the file name alone, MCA by
// name and exact length. The last test sends both formats through the whole load.
class SpkTest : public ReaderTestBase<&SpectrumReader::ReadSpkBinary> {
 protected:
  // expected is what the read returns: 1, or 0 for a file without channels. A failed ASSERT leaves
  // only this helper, and the calling test goes on.
  void ReadOne(const SpkLayout& spk, int expected = 1) {
    ASSERT_EQ(Open(Write(spk.Build().Data(), "x.spk")), 1);
    ASSERT_EQ(Read(1), expected);
  }
};

TEST_F(SpkTest, ClaimedByNameAlone) {
  EXPECT_TRUE(Claims(Write("anything", "x.spk")));
  EXPECT_TRUE(Claims(Write("anything", "X.SPK ")));
  EXPECT_FALSE(Claims(Write("anything", "x.spc")));
  Open(Write("anything", "x.spk"));
  EXPECT_STREQ(g_ReadInstrumentInfo, "SPK Binary File");
}

TEST_F(SpkTest, LabelsGiveDateTimeAndLiveTime) {
  ReadOne(SpkLayout{});
  EXPECT_EQ(g_ReadRemark, "Sample description");
  EXPECT_EQ(g_ReadStartDate, "12.03.2015");
  EXPECT_EQ(g_ReadStartTime, "10:20:30");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.5);

  SpkLayout bare;
  // Without labels the date and time become NA and the live time a small 0.02 s rather than 0; the
  // counts are still read.
  bare.labels = false;
  ReadOne(bare);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(g_ReadStartTime, "NA");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
  EXPECT_EQ(Counts()[0], 3);
}

TEST_F(SpkTest, ChannelCountFollowsTheNonZeroCounts) {
  SpkLayout spk;
  spk.entries.assign(2048, 0);
  // Only the low 16 bits of an entry are the count, so 0x00012345 reads as 0x2345.
  spk.entries[0] = 0x00012345;
  ReadOne(spk);
  // The last non-zero channel picks the size: channel 0 gives 512, channel 700 gives 1024 and
  // channel 1500 gives 2048. Only the 512 size gets the built-in calibration.
  EXPECT_EQ(g_ReadChannelCount, 512);
  EXPECT_EQ(Counts()[0], 0x2345);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], -12.2156);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.81529);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.00068966);

  spk.entries[700] = 1;
  ReadOne(spk);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 0.0);

  spk.entries[1500] = 1;
  ReadOne(spk);
  EXPECT_EQ(g_ReadChannelCount, 2048);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 0.0);
}

TEST_F(SpkTest, HeaderOnlyFileHasNoChannelAndACutOneKeepsNoOldCount) {
  SpkLayout spk;
  spk.entries.clear();
  ReadOne(spk, 0);
  SoilCounts();
  // Ten entries still make a spectrum of 512 channels; those after the tenth read as 0.
  spk.entries.assign(10, 5);
  ReadOne(spk);
  EXPECT_EQ(Counts()[9], 5);
  EXPECT_EQ(Counts()[10], 0);
  EXPECT_EQ(Counts()[511], 0);
}

class McaTest : public ReaderTestBase<&SpectrumReader::ReadMcaBinary> {};

TEST_F(McaTest, ClaimedAtTheExactLength) {
  const std::string good = McaLayout{}.Build().Data();
  // A 128-byte header and 1024 counts of 4 bytes: 128 + 4096 = 4224.
  ASSERT_EQ(good.size(), 4224u);
  EXPECT_TRUE(Claims(Write(good, "a.mca")));
  EXPECT_FALSE(Claims(Write(good + "x", "a.mca")));
  EXPECT_FALSE(Claims(Write(good, "a.mcb")));
}

TEST_F(McaTest, ReadsTimesAndChannels) {
  McaLayout mca;
  // Counts are signed, so -1 must come back as -1. Channels not listed here keep the generator's
  // pattern, channel number modulo 7.
  mca.counts = {-1, 5};
  ASSERT_EQ(Open(Write(mca.Build().Data(), "a.mca")), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "MCA Binary File.  ");
  ASSERT_EQ(Read(1), 1);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 310.0);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[0], -1);
  EXPECT_EQ(Counts()[1023], 1023 % 7);
}

TEST_F(McaTest, CutCopyReadAsSecondSpectrumKeepsNoOldCount) {
  const std::string full = McaLayout{}.Build().Data();
  SoilCounts();
  // 40 bytes after the header hold ten counts, channels 0 to 9. The length is no longer exact, so
  // the file is opened without a claim.
  ASSERT_EQ(OpenUnclaimed(Write(full.substr(0, 128 + 40), "cut.mca"), READER_OPEN_SECOND), 1);
  ASSERT_EQ(Read(1, READER_READ_SECOND), 1);
  EXPECT_EQ(Counts()[9], 9 % 7);
  EXPECT_EQ(Counts()[10], 0);
  EXPECT_EQ(Counts()[1023], 0);
}

class SpkMcaLoad : public LoadFixture {};

TEST_F(SpkMcaLoad, BothLoadThroughTheChain) {
  Load(Write("one.mca", McaLayout{}.Build().Data()));
  EXPECT_EQ(g_LoadedByMcaBinary, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  Load(Write("one.spk", SpkLayout{}.Build().Data()));
  EXPECT_EQ(g_LoadedBySpkBinary, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 512);
}

}  // namespace
