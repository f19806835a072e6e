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
  text.replace(text.find("1100,"), 5, "1100,x,");  // the rest of that line is dropped
  Read(ReadPagerXText, text, "a.txt");
  EXPECT_EQ(s.ChannelCount, 256 - 12);
  EXPECT_EQ(s.Counts[100], PagerXLayout::CountOf(1, 100));
  EXPECT_EQ(s.Counts[101], PagerXLayout::CountOf(1, 113));
  Read(ReadPagerXText, "no header\r\n1,2,3\r\n", "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
}
