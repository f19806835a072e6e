// The Radware 1D and $GH100 readers on files written by their generators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utime.h>

#include "load/LoadTestSupport.h"
#include "platform/LocalTime.h"
#include "support/ReaderTestBase.h"
#include "support/SmallBinaryLayouts.h"
#include "support/UtcZoneGuard.h"

namespace {

// Binds the harness to ReadRadware1d. The format carries no date, so Save gives each file a fixed
// time from which the read takes its start date and clock text.
class RadwareTest : public ReaderTestBase<&SpectrumReader::ReadRadware1d> {
 protected:
  std::string Save(const RadwareLayout& layout, const std::string& name = "run.spe") {
    const std::string path = Write(layout.Build().Data(), name);
    const utimbuf times{kFileTime, kFileTime};
    EXPECT_EQ(utime(path.c_str(), &times), 0);
    return path;
  }
  static constexpr time_t kFileTime = 1426325213;  // 2015-03-14 09:26:53 UTC
  // Held as a member, so it spans the whole test: the file time is turned into text in the local
  // zone.
  UtcZoneGuard utc_;
};

TEST_F(RadwareTest, ClaimNeedsTheNameTheFirstLengthAndPlainNameBytes) {
  RadwareLayout good;
  EXPECT_TRUE(Claims(Save(good)));
  EXPECT_TRUE(Claims(Save(good, "RUN.SPE ")));
  EXPECT_FALSE(Claims(Save(good, "run.dat")));
  RadwareLayout oddName;
  // The byte 7F is not plain text, and one such byte in the name is enough to refuse the file. The
  // literal is broken up so that 137 does not join the hex escape.
  oddName.name = "cs\x7F" "137";
  EXPECT_FALSE(Claims(Save(oddName)));
  std::string notFramed = good.Build().Data();
  // Changes the length in front of the first block, leaving the name and all the rest valid.
  notFramed[0] = 25;
  EXPECT_FALSE(Claims(Write(notFramed, "other.spe")));
}

TEST_F(RadwareTest, ReadTakesNameCountsAndTheFileTime) {
  RadwareLayout layout;
  // Only the first two channels are given; the layout fills the others with half the channel
  // number, hence 127.5 in channel 255.
  layout.counts = {1.5f, 2.0f};
  const std::string path = Save(layout);
  EXPECT_EQ(Call(READER_INFO, path), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Radware 1D Spectrum File.");
  ASSERT_EQ(Open(path), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "cs137run");
  ASSERT_EQ(g_ReadChannelCount, 256);
  EXPECT_EQ(Counts()[0], 1.5);
  EXPECT_EQ(Counts()[255], 127.5);
  EXPECT_EQ(g_ReadStartDate, "03/14/2015");
  EXPECT_EQ(g_ReadStartTime, "09:26:53 AM");
  EXPECT_EQ(Read(7), 7);  // the record number asked for
  // This reader takes no part in second spectra: both calls return 0.
  EXPECT_EQ(Call(READER_OPEN_SECOND, path), 0);
  EXPECT_EQ(Call(READER_READ_SECOND, path, 1), 0);
}

TEST_F(RadwareTest, ZeroChannelsFailAndACutFileKeepsNoOldCount) {
  RadwareLayout empty;
  empty.channels = 0;
  Open(Save(empty));
  EXPECT_EQ(Read(1), 0);

  SoilCounts();
  const std::string full = RadwareLayout{}.Build().Data();
  // The counts are 4-byte floats from byte 36 on, so ten are left, channels 0 to 9. The channel
  // count still says 256, and the rest must read as 0.
  Open(Write(full.substr(0, 36 + 4 * 10), "cut.spe"));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts()[9], 4.5);
  EXPECT_EQ(Counts()[10], 0);
  EXPECT_EQ(Counts()[255], 0);
}

// Binds the harness to ReadGh100Binary, which goes by the signature at the file's start; the files
// need no special name.
class Gh100Test : public ReaderTestBase<&SpectrumReader::ReadGh100Binary> {};

TEST_F(Gh100Test, ClaimNeedsTheWholeSignature) {
  EXPECT_TRUE(Claims(Write(Gh100Layout{}.Build().Data())));
  Gh100Layout other;
  // It starts with $GH100 like a good file, but the bytes after those letters differ, and that
  // must be enough to refuse it.
  other.signature = std::string("$GH100\x02\x01\x04", 9);
  EXPECT_FALSE(Claims(Write(other.Build().Data())));
}

TEST_F(Gh100Test, ReadStepsOverTheTextBlock) {
  Gh100Layout gh;
  const std::string path = Write(gh.Build().Data());
  ASSERT_EQ(Open(path), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Unknown Spectrum File");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadStartDate, "03/14/15");
  EXPECT_EQ(g_ReadStartTime, "09:26:53");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 60.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 61.0);
  EXPECT_FLOAT_EQ(g_ReadCalibCoeffs[4], 0.5f);
  EXPECT_FLOAT_EQ(g_ReadCalibCoeffs[3], 3.0f);
  EXPECT_FLOAT_EQ(g_ReadCalibCoeffs[2], 0.001f);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  // The layout puts c + 2 into channel c, so 1025 in the last channel shows that the text block
  // was stepped over by the right length.
  EXPECT_EQ(Counts()[1023], 1025.0);
  EXPECT_EQ(Call(READER_OPEN_SECOND, path), 0);
  // A second open returns 0, yet a second read delivers the record, unlike the Radware reader,
  // which refuses both.
  EXPECT_EQ(Call(READER_READ_SECOND, path, 1), 1);
}

TEST_F(Gh100Test, HugeTextLengthOrCutFileReadsZeros) {
  Gh100Layout gh;
  std::string bytes = gh.Build().Data();
  // Byte 61 is the high byte of the little-endian length. The counts would then start far past the
  // file's end, and the read has to return zeros without failing.
  bytes[61] = '\x7F';  // a text block of about 2 GB: nothing after it
  SoilCounts();
  Open(Write(bytes));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[0], 0);
  EXPECT_EQ(g_ReadStartDate, "NA");

  const std::string full = gh.Build().Data();
  // Cuts 1000 channels of 8 bytes each off the end, which leaves channels 0 to 23.
  Open(Write(full.substr(0, full.size() - 8 * 1000), "cut.dat"));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts()[23], 25.0);
  EXPECT_EQ(Counts()[24], 0);
}

// Runs both formats through the loader's chain of readers.
class SmallBinaryLoad : public LoadFixture {};

TEST_F(SmallBinaryLoad, Gh100AndRadwareLoadThroughTheChain) {
  Load(Write("one.dat", Gh100Layout{}.Build().Data()));
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(g_LoadedCounts.Get(1), 3);
  // Loaded over the first file: the channel count must drop from 1024 to 256.
  Load(Write("one.spe", RadwareLayout{}.Build().Data()));
  EXPECT_EQ(g_LoadedByRadware1d, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 256);
}

}  // namespace
