#include "SmallFormatsTestSupport.h"
#include "morvil/PagerXText.h"
#include "support/PagerXLayout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, PagerXReadsTheAskedRecordWithTheLibrarysCalibration) {
  for (bool dateAfterEquals : {false, true}) {
    PagerXLayout pager;
    pager.dateAfterEquals = dateAfterEquals;
    Read(ReadPagerXText, pager.Text(), "a.txt", 2);
    ASSERT_EQ(s.ReadOk, 1) << dateAfterEquals;
    EXPECT_EQ(s.ParentFileType, "STE Pager-X");
    EXPECT_EQ(s.RecordCount, 2);
    EXPECT_EQ(s.DateTimeText, "1/16/2006 12:34:56") << dateAfterEquals;
    EXPECT_EQ(s.Title, "BKG");
    EXPECT_EQ(s.LiveTime, 310.0);
    EXPECT_EQ(s.ChannelCount, 256);
    EXPECT_EQ(s.Counts[1], PagerXLayout::CountOf(2, 1));
    EXPECT_EQ(s.Counts[256], PagerXLayout::CountOf(2, 256));
    EXPECT_EQ(s.EnergyCoefficients[1], 11.8149);
    EXPECT_EQ(s.EnergyCoefficients[2], 0.0);
    EXPECT_EQ(s.WarningText, "A default energy calibration for the Pager-X has been applied to this spectrum");
  }
}

TEST_F(SmallFormatReaderTest, PagerXCountsEndAtTheFirstLineThatIsNotThem) {
  PagerXLayout pager;
  pager.records = 1;
  std::string text = pager.Text();
  // A field that is not a count refuses the record: dropping the rest of its line moved every later
  // count down.
  text.replace(text.find("1100,"), 5, "1100,x,");
  Read(ReadPagerXText, text, "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_TRUE(ReadRefused());
  // A line that does not start with a digit ends the counts; one after the counts is no count line.
  text = pager.Text() + "end of export\r\n";
  Read(ReadPagerXText, text, "a.txt");
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 256);
  Read(ReadPagerXText, "no header\r\n1,2,3\r\n", "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
}
