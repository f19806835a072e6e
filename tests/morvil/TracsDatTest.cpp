#include "SmallFormatsTestSupport.h"
#include "morvil/TracsDat.h"
#include "support/TracsTextLayout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, TracsDatTakesTheFirstLineAsTimeAndCalibration) {
  for (int type : {1, 2}) {
    TracsTextLayout tracs;
    tracs.type = type;
    Read(ReadTracsDat, tracs.Text(), "a.dat");
    ASSERT_EQ(s.ReadOk, 1) << type;
    EXPECT_EQ(s.ParentFileType, "TRACS DAT");
    EXPECT_EQ(s.TrueTime, 300.0);
    EXPECT_EQ(s.EnergyCoefficients[0], -2.5);
    EXPECT_EQ(s.EnergyCoefficients[1], 2.94);
    EXPECT_EQ(s.EnergyCoefficients[2], 0.0001);
    EXPECT_EQ(s.ChannelCount, 1024) << type;
    EXPECT_EQ(s.Counts[1], TracsTextLayout::CountOf(0));
    EXPECT_EQ(s.Counts[1024], TracsTextLayout::CountOf(1023)) << type;
  }
}

TEST_F(SmallFormatReaderTest, PrecheckDatFileWantsFourNumbersAndThreeSeparators) {
  const std::string body = "\r\n" + std::string(600, '1');
  const struct {
    std::string stream;
    bool passes;
  } cases[] = {
      {"300.0 2.5 2.94 0.0001" + body, true},
      {"300.0\t2.5\t2.94\t0.0001" + body, true},
      {"300.0 0 2.94 0" + body, true},
      {"300.0  2.5 2.94 0.0001" + body, false},  // four separators
      {"300.0 -2.5 2.94 0.0001" + body, false},
      {"0 2.5 2.94 0.0001" + body, false},
      {"300.0 2.5 0 0.0001" + body, false},
      {"300.0 2.5 2.94 abc" + body, false},
      {"300.0 2.5 2.94 0.0001\r\n", false},  // shorter than any spectrum file
      {std::string(600, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(PrecheckDatFile(c.stream), c.passes) << c.stream.substr(0, 24);
  EXPECT_EQ(morvil_test::ReadFile(work / "Scratch1.txt"), "300.0 2.5 2.94 abc\r\n");
}

TEST_F(SmallFormatReaderTest, UnknownTextTakesEveryNumberOfItsNumericLines) {
  const auto rows = [](int lines) {
    std::string t;
    for (int i = 0; i < lines; ++i) t += std::to_string(i) + " " + std::to_string(1000 + i) + "\r\n";
    return t;
  };
  const auto indexed = [&rows](int lines) { return "Spectrum of something\r\nchannel count\r\n" + rows(lines); };
  const struct {
    std::string text;
    int channels;
    float first, last;
  } cases[] = {
      {indexed(1024), 1024, 1000.0f, 2023.0f},
      // Numeric lines before the index column are no counts.
      {"5\r\n7 8\r\n" + indexed(1024), 1024, 1000.0f, 2023.0f},
      // Too short a run to be an index column: channel numbers and counts alternate.
      {indexed(100) + "5 5\r\n", 202, 0.0f, 5.0f},
      // A first number far past any channel index: the lines are read as they stand.
      {"1e20 4\r\n" + rows(300), 602, 1e20f, 1299.0f},
      {"header\r\n" + std::string("5\r\n7,8\r\n") + [] {
         std::string t;
         for (int i = 0; i < 300; ++i) t += "3\r\n";
         return t;
       }(),
       303, 5.0f, 3.0f},
  };
  for (const auto& c : cases) {
    Read(ReadUnknownText, c.text, "a.txt");
    EXPECT_EQ(s.ParentFileType, "Unknown text format");
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.Counts[1], c.first);
    EXPECT_EQ(s.Counts[c.channels], c.last);
  }
}

// Lines of words among the numbers read as counts (an SPE whose data key was damaged, its header's
// times, range and the sections after its counts all numbers) make them a layout's fields: the text
// is refused, not read as one spectrum of all its numbers.  Words before the counted numbers (a
// title, or a header of numbers before an index column) and after them are no such lines.
TEST_F(SmallFormatReaderTest, UnknownTextWithWordsAmongItsCountedNumbersIsRefused) {
  std::string counts;
  for (int i = 0; i < 300; ++i) counts += std::to_string(i % 7) + "\r\n";
  for (const std::string& text : {"$MEAS_TIM:\r\n300 300\r\n$DAT#:\r\n0 299\r\n" + counts + "$ROI:\r\n0\r\n",
                                  counts + "$ROI:\r\n0\r\n", "1e20 4\r\nSpectrum of something\r\n" + counts}) {
    Read(ReadUnknownText, text, "a.txt");
    EXPECT_EQ(s.ReadOk, 0) << text.substr(0, 40);
    EXPECT_TRUE(ReadRefused()) << text.substr(0, 40);
  }
  Read(ReadUnknownText, "A title\r\n" + counts + "End of the export\r\n", "a.txt");
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 300);
}

TEST_F(SmallFormatReaderTest, UnknownTextLongerThanTheRecordIsRefused) {
  std::string numbers;
  for (int i = 0; i < 7000; ++i) numbers += "1 2 3 4 5 6 7 8 9 10\r\n";
  Read(ReadUnknownText, numbers, "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "The spectrum has more than the 65536 channels that can be converted");
}
