/*
 * Checks the TALMIR PCC reader on small files built in memory by PccLayout. Each test changes a
 * few layout fields, builds the bytes and reads them through the fixture, then looks at the shared
 * spectrum s. Covered are the choice of record, the scaling of counts, a file cut short and files
 * that must not read.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/TalmirPcc.h"
#include "support/PccLayout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, PccReadsTheAskedRecordWithSignedCountsTimesTheMultiplier) {
  PccLayout pcc;
  pcc.records[1].title = "  Second  ";
  // Counts are signed 16-bit, so 40000 reads as -25536 and the multiplier makes it -51072.
  // Channels not listed here hold (channel - 1) % 13.
  pcc.records[1].counts = {7, 40000};
  pcc.records[1].multiplier = 2.0f;
  pcc.records[1].live = 50.0f;
  pcc.records[1].real = 60.0f;
  Read(ReadTalmirPcc, pcc.Build().Data(), "a.pcc", 2);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "Varnes TALMIR PCC");
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.Title, "Second");
  EXPECT_EQ(s.ChannelCount, 128);
  EXPECT_EQ(s.Counts[1], 14.0f);
  EXPECT_EQ(s.Counts[2], (40000.0f - 65536.0f) * 2.0f);
  EXPECT_EQ(s.Counts[128], 2.0f * (127 % 13));
  EXPECT_EQ(s.LiveTime, 50.0);
  EXPECT_EQ(s.TrueTime, 60.0);
  EXPECT_EQ(s.DateTimeText, "3/14/2010 09:08:07");
  EXPECT_EQ(s.PcfTagChar, 'T');
  // A record past the last reads the last.
  Read(ReadTalmirPcc, pcc.Build().Data(), "a.pcc", 9);
  EXPECT_EQ(s.RecordNumber, 2);
}

TEST_F(SmallFormatReaderTest, PccPartialLastRecordCountsAndIsPadded) {
  PccLayout pcc;
  // The 100 bytes are a 64-byte head and 18 counts of two bytes.
  pcc.cutTo = 32 + 320 + 100;  // record 2 holds its head and 18 counts
  Read(ReadTalmirPcc, pcc.Build().Data(), "a.pcc", 2);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.Counts[18], 17 % 13);
  EXPECT_EQ(s.Counts[19], 0.0f);
  // One byte past a whole record is no record.
  pcc.cutTo = 32 + 320 + 320 + 1;
  Read(ReadTalmirPcc, pcc.Build().Data(), "a.pcc");
  EXPECT_EQ(s.RecordCount, 2);
}

TEST_F(SmallFormatReaderTest, PccDamagedFiles) {
  std::string other = PccLayout().Build().Data();
  other[2] = '3';
  Read(ReadTalmirPcc, other, "a.pcc");
  EXPECT_EQ(s.ReadOk, 0);
  // A foreign file sets no error.
  EXPECT_EQ(s.ErrorFlag, 0);
  PccLayout empty;
  empty.blocks = 0;
  PccLayout tiny;
  tiny.blocks = 1;  // a record too short for its own head
  tiny.cutTo = 40;
  // The added zeros make both files long, so length alone cannot be why they fail.
  for (const PccLayout& bad : {empty, tiny}) {
    Read(ReadTalmirPcc, bad.Build().Data() + std::string(600, '\0'), "a.pcc");
    EXPECT_EQ(s.ReadOk, 0);
  }
  Read(ReadTalmirPcc, empty.Build().Data(), "a.pcc");
  EXPECT_EQ(s.ErrorMessage, "Error reading TALMIR PCC format");
}
