// The Smiths CSV reader on exports written in the test.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "support/ReaderTestBase.h"

namespace {

// An export: header lines, two nuclide lines and a spectrum table whose rows are `firstRow`
// followed by 127 rows "e,c,b,s" with the channel number in every column.
std::string SmithsExport(const std::string& firstRow = "1.5,10,8,2", const std::string& calibration = "0.0001,3.0,-5",
                         int keysBefore = 0) {
  std::string out = "Data Analysis Version,2.4\r\nInstrument Serial No,SN-77\r\n";
  for (int k = 0; k < keysBefore; ++k) out += "Filler,line\r\n";
  // The four lines from here to the neutron counts feed different records: the first two and the
  // neutron counts go to the raw spectrum, the background live time to record 2.
  out += "Acquisition Real time,125\r\nAcquisition Live time,120\r\nBackground live time,600\r\n"
         "Neutron counts,17\r\nDate and Time,12/05/2018 10:11:12\r\nCalibration Coefficients," +
         calibration +
         "\r\nName,Intensity,QFN,Library_line_energy,\r\n  Cs137,1,2,661.7\r\nBa133,1,2,356\r\nX,1\r\n"
         "Energy,Raw Spectrum,Background,Scaled Background\r\n" +
         firstRow + "\r\n";
  // The three count columns hold c, 2c and 3c, so channel 127 reads 127, 254 or 381 and a wrong
  // column shows at once. `firstRow` is channel 0.
  for (int c = 1; c < 128; ++c) {
    const std::string n = std::to_string(c);
    out += n + "," + n + "," + std::to_string(2 * c) + "," + std::to_string(3 * c) + "\r\n";
  }
  return out;
}

class SmithsTest : public ReaderTestBase<&SpectrumReader::ReadSmithsCsv> {};

TEST_F(SmithsTest, ClaimNeedsTheNameAndTheFourKeysWithin25Lines) {
  EXPECT_TRUE(Claims(Write(SmithsExport(), "export.csv")));
  EXPECT_FALSE(Claims(Write(SmithsExport(), "export.txt")));
  // The nuclide heading, the last key, is line 9 + the fillers.
  EXPECT_TRUE(Claims(Write(SmithsExport("1.5,10,8,2", "0.0001,3.0,-5", 16), "l25.csv")));
  EXPECT_FALSE(Claims(Write(SmithsExport("1.5,10,8,2", "0.0001,3.0,-5", 17), "l26.csv")));
  // The keys move down by only one line and stay well within the limit, so the refusal comes from
  // the added line with its 0x7E byte.
  EXPECT_FALSE(Claims(Write("Acquisition Real time,1\x7E\r\n" + SmithsExport(), "odd.csv")));
}

TEST_F(SmithsTest, OpenCountsTheFilledColumnsOfTheFirstRow) {
  struct Case {
    const char* row;
    int records;
  };
  // Counting stops at the first empty column: "1.5,10,,2" gives 1 although the last column is
  // filled. Without commas there is no count column at all.
  for (const Case& c : {Case{"1.5,10,8,2", 3}, Case{"1.5,10,,2", 1}, Case{"1.5 10 8 2", 0}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Open(Write(SmithsExport(c.row), "e.csv")), c.records);
  }
  // The last case opened with no records, yet the info call still finds the version and the serial
  // number.
  EXPECT_EQ(Call(READER_INFO, path_), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Smith's CSV File:  Analysis Ver: 2.4  Serial #: SN-77");
}

TEST_F(SmithsTest, EachRecordTakesItsColumnAndItsTimes) {
  ASSERT_EQ(Open(Write(SmithsExport(), "e.csv")), 3);
  ASSERT_EQ(Read(1), 1);
  // The short line "X,1" after the two nuclides adds nothing to the results.
  EXPECT_EQ(g_ReadRemark, "Raw Spectrum:   Results found in file:  Cs137,  Ba133");
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 125);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 120);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 17);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 120);
  EXPECT_DOUBLE_EQ(g_ReadNeutronAlarmLevel, 4);
  EXPECT_EQ(g_ReadStartDate, "12/05/2018");
  EXPECT_EQ(g_ReadStartTime, "10:11:12");
  // The file lists the quadratic term first, then gain and offset, which go to elements 2, 3 and
  // 4.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.0001);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], -5);
  ASSERT_EQ(g_ReadChannelCount, 128);
  EXPECT_EQ(Counts()[0], 10);
  EXPECT_EQ(Counts()[127], 127);

  // Reading on without a new open shows that values of record 1 do not linger: the neutron count
  // is back at -1 and the real time at 0.02, as this column has neither in the file.
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadRemark, "Background:");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 600);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, -1);
  EXPECT_EQ(Counts()[127], 254);

  ASSERT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadRemark, "Scaled Background:");
  // The scaled background goes with the raw spectrum's live time, 120, and not with the 600 of the
  // background.
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 120);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  EXPECT_EQ(Counts()[127], 381);
}

TEST_F(SmithsTest, ShortCalibrationAndAnEmptyColumnFail) {
  // Only two of the three coefficients are given, and the read fails rather than going on with a
  // partial calibration.
  Open(Write(SmithsExport("1.5,10,8,2", "0.0001,3.0"), "e.csv"));
  EXPECT_EQ(Read(1), 0);
  Open(Write(SmithsExport(), "e.csv"));
  EXPECT_EQ(Read(4), 0);  // no line holds a fifth column
}

class SmithsLoad : public LoadFixture {};

TEST_F(SmithsLoad, LoadsThreeRecordsAndStepsToTheBackground) {
  Load(Write("export.csv", SmithsExport()));
  ASSERT_EQ(g_LoadedBySmithsCsv, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), "Raw Spectrum:   Results found in file:  Cs137,  Ba133");
  EXPECT_EQ(g_FileAnalysisText, " Results found in file:  Cs137,  Ba133");
  ReadNextRecord();
  EXPECT_EQ(Text(kRecordBoxId), "2  of  3");
  // Element 1 describes the record now loaded, so stepping to record 2 replaces its text.
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), "Background:");
  // This store counts channels from 0: element 127 is the table's last row, 2 * 127 = 254.
  EXPECT_EQ(g_LoadedCounts.Get(127), 254);
}

}  // namespace
