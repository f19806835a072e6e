#include "SmallFormatsTestSupport.h"
#include "morvil/BtiText.h"

using namespace morvil;

namespace {

std::string BtiFile(const std::string& pairs) {
  return "BTI spectrum export 2.1\r\nRun started at: Mon Feb 08 10:11:12 2010\r\nDuration (s): 100\r\n"
         "Dead Time (per cent): 10\r\nCalibration : zero (ch) 1.5\r\nCalibration : gain (keV/ch) 3.0\r\n" +
         pairs;
}

std::string Pairs(int first, int last) {
  std::string t;
  for (int i = first; i <= last; ++i) t += std::to_string(i) + ":" + std::to_string(i * 3 + 1) + (i % 8 == 7 ? "\r\n" : " ");
  return t + "\r\n";
}

}  // namespace

TEST_F(SmallFormatReaderTest, BtiReadsItsKeyedHeaderAndIndexedCounts) {
  Read(ReadBtiText, BtiFile(Pairs(0, 255)), "a.txt");
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "BTI spectrum export 2.1");
  EXPECT_EQ(s.DateTimeText, "2/8/2010 10:11:12");
  EXPECT_EQ(s.TrueTime, 100.0);
  EXPECT_DOUBLE_EQ(s.LiveTime, 90.0);  // 10 % dead
  EXPECT_EQ(s.EnergyCoefficients[0], 1.5);
  EXPECT_EQ(s.EnergyCoefficients[1], 3.0);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_EQ(s.ChannelCount, 256);
  EXPECT_EQ(s.Counts[1], 1.0f);
  EXPECT_EQ(s.Counts[256], 255 * 3 + 1);
  Read(ReadBtiText, "no such line\r\n" + Pairs(0, 255), "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
}

TEST_F(SmallFormatReaderTest, BtiIndexesPlaceCountsAndAreBounded) {
  const struct {
    std::string pairs;
    int channels;
    std::vector<std::pair<int, float>> counts;
  } cases[] = {
      {"0:12 1:15\r\n", 2, {{1, 12.0f}, {2, 15.0f}}},
      // A gap in the indexes leaves its channels empty; the last count is the last channel.
      {Pairs(0, 9) + "20:99\r\n", 21, {{10, 28.0f}, {11, 0.0f}, {20, 0.0f}, {21, 99.0f}}},
  };
  for (const auto& c : cases) {
    std::fill(std::begin(s.Counts), std::end(s.Counts), 5.0f);
    s.InputPath = Write("a.txt", BtiFile(c.pairs));
    ReadBtiText(s);
    EXPECT_EQ(s.ChannelCount, c.channels) << c.pairs;
    for (const auto& [channel, count] : c.counts) EXPECT_EQ(s.Counts[channel], count) << c.pairs << channel;
  }
  // A field that is not an index and its count (digits not right before a colon, a count split
  // in two or emptied, an index not above the one before) refuses the file: the scan read on across
  // it and moved counts.
  for (const char* pairs : {"7 :5 3:4\r\n", "0:1 1:1 5 2:3\r\n", "0:1 1: 2:3\r\n", "0:1 1:x 2:3\r\n", "0:1 1:2 1:3\r\n"}) {
    Read(ReadBtiText, BtiFile(pairs), "a.txt");
    EXPECT_EQ(s.ReadOk, 0) << pairs;
    EXPECT_TRUE(ReadRefused()) << pairs;
  }
  Read(ReadBtiText, BtiFile("0:1 4000000000:1\r\n"), "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "The spectrum has more than the 65536 channels that can be converted");
}
