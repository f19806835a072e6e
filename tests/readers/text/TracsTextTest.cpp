// The TRACS Type 1 and Type 2 text readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ReaderTestBase.h"
#include "support/TracsTextLayout.h"

namespace {

class TracsType1Test : public ReaderTestBase<&SpectrumReader::ReadTracsType1> {};
class TracsType2Test : public ReaderTestBase<&SpectrumReader::ReadTracsType2> {};

// Each field ends with a comma, the last one too, so `count` is also the number of commas.
std::string Fields(int count, const std::string& field = "5") {
  std::string line;
  for (int i = 0; i < count; ++i) line += field + ",";
  return line;
}

TEST_F(TracsType1Test, ReadsTimeCalibrationAndCounts) {
  TracsTextLayout tracs;
  tracs.channels = 300;
  ASSERT_EQ(Open(Write(tracs.Text(), "t.dat")), 1);
  EXPECT_EQ(g_ScanRecordPositions.Get(1), 0);
  Call(READER_INFO, path_);
  EXPECT_STREQ(g_ReadInstrumentInfo, "TRACS Text File: Type 1");
  // A Type 1 read returns 3 on success whatever the number of channels, here 300; the channel
  // count has to be taken from g_ReadChannelCount.
  ASSERT_EQ(Read(1), 3);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.0);
  // The heading line has only one time, the live time, so the real time stays at 0.02.
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], -2.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.94);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.0001);
  ASSERT_EQ(g_ReadChannelCount, 300);
  for (int c : {0, 1, 150, 299}) EXPECT_EQ(Counts()[c], TracsTextLayout::CountOf(c)) << c;
  EXPECT_EQ(g_ReadStartDate, "NA");
}

TEST_F(TracsType1Test, ProbeRefusals) {
  const std::string head = "300.0 -2.5 2.94 0.0001\r\n";
  EXPECT_TRUE(Claims(Write(head + "0 5\n1 6\n2 7\n", "a.DAT")));
  // The name only has to end in "dat", in either case; the dot is not needed.
  EXPECT_TRUE(Claims(Write(head + "0 5\n1 6\n2 7\n", "aDAT")));
  EXPECT_FALSE(Claims(Write(head + "0 5\n1 6\n2 7\n", "a.txt")));
  // From here each file breaks one thing: numbers without a decimal point, a comma after a count,
  // two spaces, a channel number out of sequence, and only two data lines.
  EXPECT_FALSE(Claims(Write("300 -2 2.94 0.0001\n0 5\n1 6\n2 7\n", "a.dat")));
  EXPECT_FALSE(Claims(Write(head + "0 5,\n1 6\n2 7\n", "a.dat")));
  EXPECT_FALSE(Claims(Write(head + "0  5\n1 6\n2 7\n", "a.dat")));
  EXPECT_FALSE(Claims(Write(head + "0 5\n2 6\n2 7\n", "a.dat")));
  EXPECT_FALSE(Claims(Write(head + "0 5\n1 6\n", "a.dat")));
}

TEST_F(TracsType1Test, AnEmptyLineEndsTheData) {
  ASSERT_EQ(Open(Write("10.0 1.0 2.0 3.0\n0 5\n1 6\n2 7\n\n3 8\n", "a.dat")), 1);
  // This 3 is the success value again, not the number of channels, which happens to be the same;
  // the counts below prove that "3 8" was left out.
  ASSERT_EQ(Read(1), 3);
  EXPECT_EQ(Counts(), (std::vector<double>{5, 6, 7}));
}

TEST_F(TracsType2Test, ReadsTheCountLine) {
  TracsTextLayout tracs;
  tracs.type = 2;
  ASSERT_EQ(Open(Write(tracs.Text(), "t.dat")), 1);
  Call(READER_INFO, path_);
  EXPECT_STREQ(g_ReadInstrumentInfo, "TRACS Text File: Type 2");
  // Unlike Type 1, a Type 2 read returns the number of channels.
  ASSERT_EQ(Read(1), 1024);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.94);
  EXPECT_EQ(Counts()[1023], TracsTextLayout::CountOf(1023));
}

TEST_F(TracsType2Test, ProbeWantsShortFields) {
  const std::string head = "300.0\t-2.5\t2.94\t0.0001\n";
  EXPECT_TRUE(Claims(Write(head + Fields(52), "a.dat")));
  EXPECT_FALSE(Claims(Write(head + Fields(50), "a.dat")));
  // Nine digits still pass. The next line has 53 fields, more than enough, so it is the ten-digit
  // one that refuses it.
  EXPECT_TRUE(Claims(Write(head + "123456789," + Fields(51), "a.dat")));
  EXPECT_FALSE(Claims(Write(head + "5," + "1234567890," + Fields(51), "a.dat")));
  // The same numbers parted by spaces are refused; Type 2 wants tabs in the heading.
  EXPECT_FALSE(Claims(Write("300.0 -2.5 2.94 0.0001\n" + Fields(52), "a.dat")));
}

TEST_F(TracsType2Test, FieldsTable) {
  const std::string head = "300.0\t-2.5\t2.94\t0.0001\n";
  // An empty field counts as 0 and ends the line, so "5,,7" gives two channels. Fractions are cut
  // off (12.9 gives 12), a negative count is kept, and eleven nines stop at the largest 32-bit
  // integer. A last field counts with or without its comma.
  const struct {
    std::string line;
    std::vector<double> counts;
  } cases[] = {
      {"5,6,7,", {5, 6, 7}},
      {"5,,7", {5, 0}},
      {"12.9,-3,4", {12, -3, 4}},
      {std::string(11, '9') + ",8", {2147483647, 8}},
      // A field beyond 1e30 keeps its value (of its first 99 digits), which the load refuses.
      {std::string(150, '7') + ",8", {std::stod(std::string(99, '7')), 8}},
  };
  for (const auto& c : cases) {
    // These lines have far fewer fields than the probe asks for, so the file is opened without a
    // claim.
    OpenUnclaimed(Write(head + c.line + "\n", "f.dat"));
    ASSERT_EQ(Read(1), static_cast<int>(c.counts.size())) << c.line;
    EXPECT_EQ(Counts(), c.counts) << c.line;
  }
  // The heading alone gives no channels, and the read returns 0.
  OpenUnclaimed(Write(head, "f.dat"));
  EXPECT_EQ(Read(1), 0);
}

}  // namespace
