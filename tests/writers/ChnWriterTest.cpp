/*
 * Checks the CHN writer byte for byte. The fixture fills the read result in the global stores,
 * BuildChnFile turns it into file bytes, and these are compared with a ChnLayout that describes
 * the same measurement field by field. Further tests compare with a real file, read a written file
 * back through the reader kit, and look at failed writes. The writer also changes the stores it
 * reads from, so a case needs a fresh fill before it runs.
 */
#include "writers/ChnWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/ChnLayout.h"
#include "writers/WriterTestSupport.h"

namespace {

// The first offset at which two files differ, -1 when they are the same.
long FirstDifference(const std::string& a, const std::string& b) {
  // This form of mismatch stops at the end of the shorter text, so both iterators have to be at
  // their end for the files to be equal. "abc" against "abcd" gives 3, the length of the common
  // part.
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return ia == a.end() && ib == b.end() ? -1 : static_cast<long>(ia - a.begin());
}

// SetUp and Expected describe the same measurement twice, once as stores and once as file fields.
// A value changed in one has to be changed in the other, or all the comparisons built on them
// fail.
class ChnWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_ReadChannelCount = 4;
    const double counts[] = {5, 6, 7, 8};
    // Channels count from 1 in this store, hence the offset.
    std::copy(std::begin(counts), std::end(counts), g_ReadCounts + 1);
    g_ReadRealTime = 10.0;
    g_ReadLiveTime = 9.0;
    g_ReadStartDate = "26-Apr-2017";
    g_ReadStartTime = "11:05:11";
    // The coefficients are stored from the back: index 4 holds the constant term and 3 the linear
    // one, as the test that reads a file back confirms.
    g_ReadCalibCoeffs[4] = 0.5;
    g_ReadCalibCoeffs[3] = 2.0;
    g_ReadShapeCoeffs[4] = 1.0;
    g_ReadShapeCoeffs[3] = 0.01;
    std::strcpy(g_ReadInstrumentInfo, "Detector description");
    g_ReadRemark = "Sample description";
  }
  void TearDown() override { ResetAllStores(); }

  // The file the reader fixtures describe with the same fields.
  static ChnLayout Expected() {
    ChnLayout chn;
    chn.channels = 4;
    chn.counts = {5, 6, 7, 8};
    // Day, month and two-digit year are followed by a digit for the century: 1 for 2017, 0 for
    // 1998 in the cases below.
    chn.date = "26Apr171";
    return chn;
  }

  platform::testing::ScratchFolder folder_;
};

TEST_F(ChnWriter, WritesTheLayoutTheReaderFixturesDescribe) {
  EXPECT_EQ(FirstDifference(BuildChnFile(), Expected().Build().Data()), -1);
}

TEST_F(ChnWriter, HeaderFieldsFromTimesDatesAndCounts) {
  // A case changes one thing in the stores with `set` and the matching field of the layout with
  // `expect`; the rest must stay as it was. The lambdas capture nothing, which lets them convert
  // to plain function pointers.
  struct Case {
    const char* what;
    void (*set)();
    void (*expect)(ChnLayout&);
  } cases[] = {
      {"300 s", [] { g_ReadRealTime = 300.0; }, [](ChnLayout& c) { c.realTicks = 15000; }},
      {"0.02 s", [] { g_ReadLiveTime = 0.02; }, [](ChnLayout& c) { c.liveTicks = 0; }},
      {"times beyond the field or not a number", [] { g_ReadRealTime = 1e33; g_ReadLiveTime = std::nan(""); },
       [](ChnLayout& c) { c.realTicks = 2147483647; c.liveTicks = 0; }},
      {"2:05 PM", [] { g_ReadStartTime = "2:05 PM"; }, [](ChnLayout& c) { c.time = "1405"; c.seconds = "00"; }},
      {"12:30 AM", [] { g_ReadStartTime = "12:30 AM"; }, [](ChnLayout& c) { c.time = "0030"; c.seconds = "00"; }},
      {"12:30 PM", [] { g_ReadStartTime = "12:30 pm"; }, [](ChnLayout& c) { c.time = "1230"; c.seconds = "00"; }},
      {"10:30:07", [] { g_ReadStartTime = "10:30:07"; }, [](ChnLayout& c) { c.time = "1030"; c.seconds = "07"; }},
      {"no time", [] { g_ReadStartTime = "NA"; }, [](ChnLayout& c) { c.time = std::string(4, '\0'); c.seconds = "00"; }},
      {"12-Oct-2015", [] { g_ReadStartDate = "12-Oct-2015"; }, [](ChnLayout& c) { c.date = "12Oct151"; }},
      {"05-Mar-1998", [] { g_ReadStartDate = "05-Mar-1998"; }, [](ChnLayout& c) { c.date = "05Mar980"; }},
      {"a date with a time", [] { g_ReadStartDate = "2015-10-12 10:11:12"; }, [](ChnLayout& c) { c.date = "12Oct151"; }},
      {"a 1990s date with a time", [] { g_ReadStartDate = "1998-03-05 10:11:12"; },
       [](ChnLayout& c) { c.date = "05Mar980"; }},
      {"rounded counts", [] { g_ReadCounts[1] = 2.5; g_ReadCounts[2] = 2.6; }, [](ChnLayout& c) { c.counts = {2, 3, 7, 8}; }},
      {"negative and huge counts", [] { g_ReadCounts[1] = -3; g_ReadCounts[2] = 3e9; },
       [](ChnLayout& c) { c.counts = {0, 2147483647u, 7, 8}; }},
      {"no remark", [] { g_ReadRemark = "No Description Provided."; }, [](ChnLayout& c) { c.sample = ""; }},
      {"no shape", [] { g_ReadShapeCoeffs[4] = 0; g_ReadShapeCoeffs[3] = 0; g_ReadShapeCoeffs[2] = 5; },
       [](ChnLayout& c) { c.fwhmSlope = 0; }},
      {"seconds", [] { g_McsData = 1; }, [](ChnLayout& c) { c.units = "Sec"; }},
      {"header words of a loaded CHN file", [] { g_ChnMcaSegment[0] = 3; g_ChnMcaSegment[1] = 2; },
       [](ChnLayout& c) { c.mca = 3; c.segment = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Called by hand to refill the stores, since both the case before and the build itself have
    // changed them.
    SetUp();
    c.set();
    ChnLayout expected = Expected();
    c.expect(expected);
    // Times are written in ticks of 20 ms, so 300 s become 15000, but 0.02 s is taken as no time
    // and gives 0. Values outside a field are held to its limits: 1e33 s and 3e9 counts both
    // become 2147483647, a count of -3 becomes 0, and so does a time that is not a number.
    EXPECT_EQ(FirstDifference(BuildChnFile(), expected.Build().Data()), -1);
  }
}

TEST_F(ChnWriter, KeepsWhatItChangedInTheReadResult) {
  g_ReadRemark = std::string(70, 'r');
  g_ReadChannelCount = 40000;
  g_ReadRealTime = 0.02;
  // The bytes do not matter here. Building cuts the remark, the channel count and the tiny real
  // time to what the file can hold, and leaves the cut values in the stores, where later code sees
  // them.
  BuildChnFile();
  EXPECT_EQ(g_ReadRemark.size(), 63u);
  EXPECT_EQ(g_ReadChannelCount, 32768);
  EXPECT_EQ(g_ReadRealTime, 0.0);
}

TEST_F(ChnWriter, AFailedWriteKeepsTheOldFileAndTellsWhy) {
  const std::string path = folder_ / "x.chn";
  // Enough channels to make a file that a size limit can interrupt halfway.
  g_ReadChannelCount = 8000;
  ASSERT_EQ(WriteChnFile(path), 1);
  const std::string old = FileBytes(path);
  // The limit is half the size of the file already there, so writing the same data again must
  // fail, and the old bytes must still be in place.
  EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) / 2, [&] { return WriteChnFile(path); }), 0);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(WriteChnFile(folder_ / "missing/x.chn"), 0);
  EXPECT_EQ(g_LastErrorText, "No such file or directory");
}

// The measurement of the real CHN file, read from its SPE twin and filled in as the CHN save
// fills the read result, comes out as the same bytes.
TEST_F(ChnWriter, ReproducesARealFileFromItsSpeTwin) {
  const std::string fixtures = VANTOREL_FIXTURES;
  const std::string spe = fixtures + "/spe/1110C NAA cave background May 2017.spe";
  std::string real;
  ASSERT_TRUE(platform::ReadWholeFile(fixtures + "/chn/1110C NAA cave background May 2017.CHN", real));
  // Clears what SetUp filled in, so that no field of the fixture can find its way into the
  // comparison.
  ResetAllStores();
  // The open call has to come first: the read below takes the position of record 1 from
  // g_ScanRecordPositions.
  ASSERT_GT(g_SpectrumReader.ReadIaeaSpeFile({READER_OPEN, 0, spe, 0}), 0);
  ASSERT_GT(g_SpectrumReader.ReadIaeaSpeFile({READER_READ, 1, spe, g_ScanRecordPositions.Get(1)}), 0);
  std::strcpy(g_ReadInstrumentInfo, "SPE Formatted File");
  g_ReadRemark = "No sample description was entered.";
  EXPECT_EQ(FirstDifference(BuildChnFile(), real), -1);
}

TEST_F(ChnWriter, ReadsBackThroughTheKit) {
  const std::string path = folder_ / "back.chn";
  g_ReadChannelCount = 256;
  // Neighbouring channels get different counts, 37, 74, 10 and so on, so a shift by one channel
  // would show.
  for (int c = 1; c <= 256; ++c) g_ReadCounts[c] = (c * 37) % 101;
  g_ReadRealTime = 301.25;
  g_ReadLiveTime = 299.5;
  g_ReadCalibCoeffs[2] = 2.5e-6;
  ASSERT_EQ(WriteChnFile(path), 1);
  QSR_File_Data file;
  QSR_Record_Data record;
  ASSERT_EQ(QSR_Load_File(&file, path.c_str(), 0), 1) << file.error_message;
  ASSERT_EQ(QSR_Get_Record(&file, &record, 1, 0, 0, 1), 0) << file.error_message;
  EXPECT_EQ(record.number_of_channels, 256);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(record.channel_data[c], g_ReadCounts[c + 1]) << c;
  // Times come back in whole ticks of 20 ms. 301.25 s is 15062.5 ticks and cannot be kept exactly,
  // hence the tolerance of one tick.
  EXPECT_NEAR(record.real_time, 301.25, 0.02);
  EXPECT_NEAR(record.live_time, 299.5, 0.02);
  // The file keeps the coefficients in single precision, so they are compared as floats.
  EXPECT_FLOAT_EQ(record.calib_coef[0], 0.5f);
  EXPECT_FLOAT_EQ(record.calib_coef[1], 2.0f);
  EXPECT_FLOAT_EQ(record.calib_coef[2], 2.5e-6f);
  QSR_Free_Record(&record);
  QSR_Free_File(&file);
}

}  // namespace
