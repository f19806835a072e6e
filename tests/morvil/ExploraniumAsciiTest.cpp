/*
 * Exploranium ASCII texts, mostly built by GrAsciiLayout, are read through the shared fixture, and
 * the resulting spectrum record is compared with the layout's own CountOf values. The channel
 * count decides the format name and the default calibration warning, while a checksum error is
 * reported without failing the read.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/ExploraniumAscii.h"
#include "support/GrAsciiLayout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, GrAsciiReadsOneColumnPerHeaderCell) {
  GrAsciiLayout gr;
  gr.channels = 256;
  Read(ReadExploraniumAscii, gr.Text(), "a.txt", 2);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.RecordCount, 3);
  EXPECT_EQ(s.ChannelCount, 256);
  // CountOf numbers its channels from 0 and Counts from 1, so layout channel 253 is expected in
  // Counts[254].
  EXPECT_EQ(s.Counts[1], GrAsciiLayout::CountOf(2, 0));
  EXPECT_EQ(s.Counts[254], GrAsciiLayout::CountOf(2, 253));
  EXPECT_EQ(s.Counts[255], 0.0f);  // the last two channels hold no gamma counts
  EXPECT_EQ(s.Counts[256], 0.0f);
  EXPECT_EQ(s.LiveTime, 102.5);
  EXPECT_EQ(s.DateTimeText, "1/12/2006 12:34:52");
  EXPECT_EQ(s.ErrorFlag, 0);
}

TEST_F(SmallFormatReaderTest, GrAsciiFormatFollowsTheChannelCount) {
  const struct {
    int channels;
    const char* type;
    const char* warning;
    bool ok;
  } cases[] = {
      {256, "Exploranium GR-130 ASCII",
       "Warning: Default GR-130 energy calibration for NaI has been assumed. Select others from the Calibration "
       "menu. ",
       true},
      {1024, "Exploranium GR-135 ASCII",
       "Warning: Default GR-135 energy calibration for NaI has been assumed. Select others from the Calibration "
       "menu. ",
       true},
      {1000, "Exploranium ASCII",
       "Warning: Bad number of channels. Default GR-135 energy calibration for NaI has been assumed. ", true},
      {200, "Exploranium ASCII",
       "Warning: Bad number of channels. Default GR-135 energy calibration for NaI has been assumed. ", false},
  };
  for (const auto& c : cases) {
    GrAsciiLayout gr;
    gr.channels = c.channels;
    // Without the neutron data, record 3 must still be found in its own column.
    gr.neutrons = false;
    Read(ReadExploraniumAscii, gr.Text(), "a.txt", 3);
    // The 200-channel file fails, but its type, warning, calibration and first count are still
    // expected, so these checks do not stop at ReadOk.
    EXPECT_EQ(s.ReadOk, c.ok) << c.channels;
    EXPECT_EQ(s.ParentFileType, c.type) << c.channels;
    EXPECT_EQ(s.WarningText, c.warning) << c.channels;
    EXPECT_EQ(s.CalibrationValid, 1);
    EXPECT_EQ(s.Counts[1], GrAsciiLayout::CountOf(3, 0));
  }
}

TEST_F(SmallFormatReaderTest, GrAsciiChecksumErrorsAndTheOtherDateForm) {
  GrAsciiLayout gr;
  // The error is put in the record that is read. Its date must still come through, and ReadOk
  // stays 1 beside the raised ErrorFlag.
  gr.checksumErrorIn = "2";
  Read(ReadExploraniumAscii, gr.Text(), "a.txt", 2);
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_EQ(s.ErrorMessage, "Checksum error reported");
  EXPECT_EQ(s.DateTimeText, "1/12/2006 12:34:52");
  // The date here is year, month, day with colons: 06:03:14 becomes 3/14/2006. The file has a
  // single column of 256 counts.
  std::string cpm = "Ch 06:03:14 09:08:07 cpm Live time (s) 60\r\n";
  for (int c = 0; c < 256; ++c) cpm += std::to_string(c) + "\r\n";
  Read(ReadExploraniumAscii, cpm, "a.txt");
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.DateTimeText, "3/14/2006 09:08:07");
  // A header without a usable live time must leave no channels from the successful read before it.
  Read(ReadExploraniumAscii, "Live time (s) none\r\n1\r\n", "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ChannelCount, 0);
}
