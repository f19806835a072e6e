/*
 * A generated Davidson text is read through the shared fixture, and both the spectrum record and
 * the scratch file left by the reader are checked. The failure cases separate a damaged file,
 * which sets a message, from one that is turned down without an error flag.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/DavidsonText.h"

using namespace morvil;

namespace {

// Each of the 32 lines carries 8 counts equal to their channel numbers from 1, so "CH 8:" is
// followed by 9 to 16.
std::string DavidsonFile(const std::string& date, const std::string& extraData = "") {
  std::string t = "DAVIDSON MCA\r\n\r\nACQ AT 12:34:56 " + date + "\r\nLIVE TIME= 100 S  REAL TIME= 110 S\r\n"
                  "STABILIZER= ON\r\n";
  for (int line = 0; line < 32; ++line) {
    t += "CH " + std::to_string(line * 8) + ":";
    for (int k = 1; k <= 8; ++k) t += " " + std::to_string(line * 8 + k);
    t += "\r\n   \r\n";
  }
  return t + extraData;
}

}  // namespace

TEST_F(SmallFormatReaderTest, DavidsonReadsBothDateFormsAndTheCountsAfterTheLabels) {
  for (const std::string date : {"05-Feb-10", "02/05/10"}) {
    Read(ReadDavidsonText, DavidsonFile(date), "a.txt");
    ASSERT_EQ(s.ReadOk, 1) << date;
    EXPECT_EQ(s.ParentFileType, "Davidson");
    EXPECT_EQ(s.DateTimeText, "2/5/2010 12:34:56") << date;
    EXPECT_EQ(s.LiveTime, 100.0);
    EXPECT_EQ(s.TrueTime, 110.0);
    EXPECT_EQ(s.ChannelCount, 256);
    EXPECT_EQ(s.Counts[1], 1.0f);
    EXPECT_EQ(s.Counts[256], 256.0f);
  }
  // The scratch text has lost the channel labels and the blank lines between rows.
  EXPECT_NE(morvil_test::ReadFile(work / "Scratch1.txt").find("STABILIZER= ON\r\n1 2 3 4 5 6 7 8\r\n"),
            std::string::npos);
}

TEST_F(SmallFormatReaderTest, DavidsonFailures) {
  // All 256 counts before this row are good, yet one bad value after them fails the read.
  Read(ReadDavidsonText, DavidsonFile("02/05/10", "CH 256: 1 x 3\r\n"), "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "Error reading the Davidson spectrum file");
  Read(ReadDavidsonText, "DAVIDSON MCA\r\n1 2 3\r\n", "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 0);
}
