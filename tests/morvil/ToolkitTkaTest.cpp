#include "SmallFormatsTestSupport.h"
#include "morvil/ToolkitTka.h"
#include "support/TkaLayout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, TkaKeepsEachCountOnItsLineNumber) {
  TkaLayout tka;
  tka.counts = 1024;  // 1,026 lines
  Read(ReadToolkitTka, tka.Text(), "a.tka");
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "Canberra \"Toolkit\" TKA");
  EXPECT_EQ(s.ChannelCount, 1026);
  EXPECT_EQ(s.Counts[1], 0.0f);
  EXPECT_EQ(s.Counts[2], 0.0f);
  EXPECT_EQ(s.Counts[3], TkaLayout::CountOf(0));
  EXPECT_EQ(s.Counts[1026], TkaLayout::CountOf(1023));
  EXPECT_EQ(s.LiveTime, 3385.54);
  EXPECT_EQ(s.TrueTime, 3403.67);
  EXPECT_EQ(s.CalibrationValid, 0);
}

TEST_F(SmallFormatReaderTest, TkaTimesAndBadLines) {
  const struct {
    std::string live, real;
    int counts;
    std::string tail;
    int channels;
    bool ok;
  } cases[] = {
      {"x", "3403.67", 300, "", 8, false},
      {"20", "10", 300, "", 8, false},  // live above real
      // A blank last line ends the counts as a channel of 0.
      {"10", "20", 300, "7\r\n\r\n", 304, true},
  };
  for (const auto& c : cases) {
    TkaLayout tka;
    tka.live = c.live;
    tka.real = c.real;
    tka.counts = c.counts;
    Read(ReadToolkitTka, tka.Text() + c.tail, "a.tka");
    EXPECT_EQ(s.ChannelCount, c.channels) << c.live;
    EXPECT_EQ(s.ReadOk, c.ok) << c.live;
  }
  EXPECT_EQ(s.Counts[303], 7.0f);
  EXPECT_EQ(s.Counts[304], 0.0f);
  // Any other line that is no count refuses the file: read as 0, it dropped the counts after it
  // ("abc" before a 9) or read a damaged last count as 0.
  for (const char* tail : {"7\r\nabc\r\n9\r\n", "7\r\n\r\n9\r\n", "1 5\r\n"}) {
    TkaLayout tka;
    tka.live = "10";
    tka.real = "20";
    Read(ReadToolkitTka, tka.Text() + tail, "a.tka");
    EXPECT_EQ(s.ReadOk, 0) << tail;
    EXPECT_TRUE(ReadRefused()) << tail;
  }
}
