/*
 * Checks ReadRangerTxt on text built by RangerRecord: picking one record of several, the curvature
 * term, and input that is foreign or cut short.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/RangerTxt.h"

using namespace morvil;

namespace {

// The file number is worked into the collect time and the counts, so a value tells which record it
// came from: group 256 of file 2 holds 2256.
std::string RangerRecord(int file, const std::string& curvature, int groups = 256) {
  std::string t = "FILE# " + std::to_string(file) + "\r\nCOLLECT TIME  " + std::to_string(100 * file) +
                  ".0 PLEASE WAIT\r\nnot read\r\nOffset  -3.5  Slope  2.9  1/Curvature  " + curvature +
                  "\r\nADC COUNTS =\r\n";
  for (int k = 1; k <= groups; ++k) t += std::to_string(k) + " " + std::to_string(file * 1000 + k) + " 0\r\n";
  return t;
}

}  // namespace

TEST_F(SmallFormatReaderTest, RangerReadsTheAskedFileRecord) {
  Read(ReadRangerTxt, "Quantrad export\r\n" + RangerRecord(1, "0") + RangerRecord(2, "2000"), "a.txt", 2);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "Quantrad Ranger TXT");
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.TrueTime, 200.0);
  EXPECT_EQ(s.ChannelCount, 256);
  EXPECT_EQ(s.Counts[1], 2001.0f);
  EXPECT_EQ(s.Counts[256], 2256.0f);
  EXPECT_EQ(s.EnergyCoefficients[0], -3.5);
  EXPECT_EQ(s.EnergyCoefficients[1], 2.9);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[2], 1.0 / 2000);
}

TEST_F(SmallFormatReaderTest, RangerCurvatureAndFailures) {
  // The file gives the reciprocal of the curvature, so zero or a word must yield a coefficient of
  // 0 and not a division by zero.
  for (const std::string curvature : {"0", "none"}) {
    Read(ReadRangerTxt, RangerRecord(1, curvature), "a.txt");
    EXPECT_EQ(s.ReadOk, 1) << curvature;
    EXPECT_EQ(s.EnergyCoefficients[2], 0.0) << curvature;
  }
  // Text without a record heading is not read, yet raises no error; a record that begins but has
  // only 100 groups does.
  Read(ReadRangerTxt, "1 2 3\r\n4 5 6\r\n", "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 0);
  Read(ReadRangerTxt, RangerRecord(1, "0", 100), "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "Error reading an Quantrad Ranger TXT spectrum");
}
