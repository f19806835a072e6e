// The STE Pager-X text reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "support/PagerXLayout.h"
#include "support/ReaderTestBase.h"

namespace {

class PagerXTest : public ReaderTestBase<&SpectrumReader::ReadPagerXText> {
 protected:
  std::vector<double> First(int n) { return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + n); }
};

const std::string kHeader = "01=STE 2006Jan15 12:34:56 SRC LT=300";

TEST_F(PagerXTest, ProbeLooksForTheFirstEqualsSign) {
  const struct {
    std::string start;
    bool claimed;
  } cases[] = {
      {kHeader + "\n", true},        {"123456789=STE\n", true}, {"=STE 2006Jan15\n", false},
      {"01=20 2006\n", false},       {"01=ST", false},          {"0123456789=STE\n", false},
      {"01=STX=STE\n", false},       {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Claims(Write(c.start, "p.txt")), c.claimed) << c.start;
}

TEST_F(PagerXTest, RecordsFromTheGenerator) {
  PagerXLayout pager;
  pager.records = 3;
  pager.title = false;
  pager.commaBeforeLineEnd = true;
  ASSERT_EQ(Open(Write(pager.Text(), "p.txt")), 3);
  Call(READER_INFO, path_);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Instrument: STE Pager-X.");
  for (int r = 1; r <= 3; ++r) {
    SoilCounts();
    ASSERT_EQ(Read(r), 1);
    ASSERT_EQ(g_ReadChannelCount, 256);
    EXPECT_EQ(Counts()[0], PagerXLayout::CountOf(r, 1)) << r;
    EXPECT_EQ(Counts()[255], PagerXLayout::CountOf(r, 256)) << r;
    EXPECT_EQ(g_ReadCounts[257], 0) << r;
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, 290 + 10 * r);
    EXPECT_EQ(g_ReadStartDate, "1" + std::to_string(4 + r) + " Jan 2006");
  }
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 13.05);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], -0.010947);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0.0);
}

TEST_F(PagerXTest, HeaderGivesRemarkDateTimeAndLiveTime) {
  ASSERT_EQ(Open(Write(kHeader + "  \r\n1,2\r\n", "p.txt")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, kHeader);
  EXPECT_EQ(g_ReadStartDate, "15 Jan 2006");
  EXPECT_EQ(g_ReadStartTime, "12:34:56");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  // Twenty minutes of live time take four digits.
  ASSERT_EQ(Open(Write("01=STE 2006Jan15 12:34:56 SRC LT=1200\r\n1,2\r\n", "p.txt")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1200);
  // A colon too early for a date leaves the texts as they were.
  ASSERT_EQ(Open(Write("1=STE a:b\r\n1,2\r\n", "p.txt")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(g_ReadStartTime, "NA");
}

TEST_F(PagerXTest, DataForms) {
  const struct {
    std::string data;
    std::vector<double> counts;
  } cases[] = {
      {"5,,7\r\n02=STE 2006Jan16 01:02:03 BKG LT=10\r\n", {5, 0, 7, 0}},
      {"5,6\n2=STE 2006Jan16 01:02:03 BKG LT=10\n", {5, 6, 0, 0}},
      {"1,2,\n3\n", {1, 2, 3, 0}},
      {"  0: 1 2 3\n  3: 4\n\n  4: 9\n", {1, 2, 3, 4}},
      {"  0: 1 2\n02=STE 2006Jan16 01:02:03 BKG LT=10\n  0: 8 9\n", {1, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_GE(Open(Write(kHeader + "\r\n" + c.data, "p.txt")), 1);
    SoilCounts();
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(First(4), c.counts) << c.data;
    EXPECT_EQ(Counts()[255], 0) << c.data;
  }
}

TEST_F(PagerXTest, KeepsTheFirstRecordsTheLoaderHoldsAndSaysItCut) {
  std::string text;
  for (int r = 0; r <= kMaxRecordCount; ++r) text += "0=STE\n";
  ASSERT_EQ(Open(Write(text, "many.txt")), kMaxRecordCount);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  EXPECT_EQ(positions_[kMaxRecordCount], 6 * int64_t{kMaxRecordCount - 1});
  ResetReadResult();
  text.resize(text.size() - 6);
  ASSERT_EQ(Open(Write(text, "many.txt")), kMaxRecordCount);
  EXPECT_EQ(g_ReadStatusCode, 0);
}

class PagerXLoad : public LoadFixture {};

TEST_F(PagerXLoad, OpensEveryRecordByRowSix) {
  PagerXLayout pager;
  pager.records = 3;
  pager.title = false;
  pager.commaBeforeLineEnd = true;
  Load(Write("pager.txt", pager.Text()));
  ASSERT_EQ(g_LoadedByPagerXText, 1);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  3");
  EXPECT_EQ(g_PrimaryChannelCount, 256);
  EXPECT_STREQ(g_FileInstrumentInfo, "Instrument: STE Pager-X.");
}

}  // namespace
