/*
 * Checks the reader of files of fixed-size binary records, using files built in memory. The
 * expected result is one spectrum, the channel-by-channel sum of the whole records, whichever
 * record is asked for.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/TracsMpt.h"
#include "support/LayoutBuilder.h"

using namespace morvil;

namespace {

// Channel k + 1 of record r holds r + 1 + k, so three records give 1 + 2 + 3 = 6 in channel 1.
std::string MptFile(int records, size_t extra = 0) {
  LayoutBuilder b;
  for (int r = 0; r < records; ++r) {
    for (int k = 0; k < 1024; ++k) b.Le<uint16_t>(r * kMptRecordBytes + 10 + 2 * k, static_cast<uint16_t>(r + 1 + k));
    b.SizeTo(static_cast<size_t>((r + 1) * kMptRecordBytes));
  }
  b.SizeTo(records * kMptRecordBytes + extra);
  return b.Data();
}

}  // namespace

TEST_F(SmallFormatReaderTest, MptIsTheSumOfEveryRecordEachTime) {
  const std::string three = MptFile(3);
  for (int pass = 0; pass < 2; ++pass) {
    // The 1000s and the second pass would show up in the sums if the reader added to old counts.
    std::fill(std::begin(s.Counts), std::end(s.Counts), 1000.0f);
    s.InputPath = Write("a.mpt", three);
    s.RecordNumber = 2;
    ReadTracsMpt(s);
    ASSERT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.RecordCount, 3);
    EXPECT_EQ(s.ChannelCount, 1024);
    EXPECT_EQ(s.Counts[1], 1.0f + 2.0f + 3.0f);
    EXPECT_EQ(s.Counts[1024], 3 * 1023 + 6.0f);
  }
  EXPECT_TRUE(morvil_test::Messages().empty());
  EXPECT_EQ(s.ParentFileType, "TRACS Vector MPT");
}

TEST_F(SmallFormatReaderTest, MptOfAnOddSizeWarnsOnceAndReadsTheWholeRecords) {
  Read(ReadTracsMpt, MptFile(2, 17), "a.mpt");
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.Counts[1], 3.0f);
  ASSERT_EQ(morvil_test::Messages().size(), 1u);
  EXPECT_EQ(morvil_test::Messages()[0].text, "Invalid file size for MPT");
  // The counts alone of one record need 2,058 bytes.
  Read(ReadTracsMpt, std::string(2000, '\0'), "a.mpt");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.RecordCount, 0);
}
