// The PPCZT, Bacchus and P3T readers on files written in the test.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "stores/LoadStores.h"
#include "support/ReaderTestBase.h"

namespace {

// A PPCZT run of `counts` count lines (count c is c % 90), its "STRT=" line stating `chan`.
std::string PpcztRun(int number, int counts, const std::string& chan = "1024") {
  std::string out = "Run Number " + std::to_string(number) + " sample\r\n03/04/2019 10:11:12\r\n";
  if (!chan.empty()) out += "STRT=1 LIVE=300.5 CHAN=" + chan + "\r\n";
  out += "  1.5 3.0 0.0001  CHANNEL PARAMETERS\r\nSPECTRUM\r\n";
  for (int c = 0; c < counts; ++c) out += std::to_string(c % 90) + "\r\n";
  return out;
}
const std::string kPpcztHeader = "PPCZT system\r\nEnergy scale\r\nChannel map\r\n";

class PpcztTest : public ReaderTestBase<&SpectrumReader::ReadPpcztData> {};

TEST_F(PpcztTest, RunsAreRecordsAndTheStatedChannelsBoundTheRead) {
  EXPECT_FALSE(Claims(Write("Run Number 1\r\nSTRT=\r\nEnergy\r\n")));
  const std::string path = Write(kPpcztHeader + PpcztRun(1, 1100) + PpcztRun(2, 200, "") + PpcztRun(3, 99));
  ASSERT_EQ(Open(path), 3);
  EXPECT_EQ(info_, "PPCZT Data File");
  EXPECT_EQ(g_FileDevicePath, "PPCZT/CZT");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(g_ReadRemark, "Run Number 1 sample");
  EXPECT_EQ(g_ReadStartDate, "03/04/2019");
  EXPECT_EQ(g_ReadStartTime, "10:11:12");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.0001);
  EXPECT_EQ(Counts()[1023], 1023 % 90);
  ASSERT_EQ(Read(2), 1);  // no "STRT=": up to the next run line
  EXPECT_EQ(g_ReadChannelCount, 200);
  EXPECT_EQ(Read(3), 0);  // 99 counts
}

TEST_F(PpcztTest, AHugeStatedCountIsBoundByTheCounts) {
  ASSERT_EQ(Open(Write(kPpcztHeader + PpcztRun(1, 70000, "1000000"))), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
  EXPECT_EQ(Counts()[kReadChannelCapacity - 1], (kReadChannelCapacity - 1) % 90);
  ASSERT_EQ(Open(Write(kPpcztHeader + PpcztRun(1, 500, "-5"))), 1);
  EXPECT_EQ(Read(1), 0);
}

// A Bacchus file of `lines` data lines (energy 10 + 2c, count `scale` x (c + 1)).
std::string BacchusFile(int lines, double scale, const std::string& header) {
  std::string out = "::BEGINHEADER::\n[Bacchus v2]\n<<< Drum 7 >>>\n" + header + "::ENDHEADER::\n";
  for (int c = 0; c < lines; ++c) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %g\n", 10 + 2 * c, scale * (c + 1));
    out += line;
  }
  return out;
}

class BacchusTest : public ReaderTestBase<&SpectrumReader::ReadBacchusFile> {};

TEST_F(BacchusTest, SmallCountsAreScaledByPowersOfTen) {
  struct Case {
    double largest;
    double scale;
  };
  for (const Case& c : {Case{0.004, 100000}, Case{250, 1}, Case{1e-9, 1000000}}) {
    SCOPED_TRACE(c.largest);
    ASSERT_EQ(Open(Write(BacchusFile(4, c.largest / 4, "NCHAN = 3\n"))), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_DOUBLE_EQ(g_SpectrumMultiplier, c.scale);
    EXPECT_NEAR(Counts()[3], c.largest * c.scale, 1e-9 * c.largest * c.scale);
  }
}

TEST_F(BacchusTest, LeakageBecomesCountsOnlyBeforeTheLiveTime) {
  ASSERT_EQ(Open(Write(BacchusFile(20, 1000, "N LEAKAGE = 2.5\nLIVETIME = 300\nDISTANCE = 1.5 m\nDETECTOR_ID = HPGe-4\n"))), 1);
  EXPECT_EQ(g_ReadRemark, "Drum 7");
  ASSERT_EQ(Read(1), 1);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 750);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 300);
  EXPECT_EQ(g_ReadRemark, "Detector ID: HPGe-4;  Distance = 1.5 m");
  EXPECT_EQ(g_ReadChannelCount, 20);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], (2.0 * 48 - 46) / 19);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], (2.0 * 48 - 46) / 19 / 2);
  ASSERT_EQ(Open(Write(BacchusFile(20, 1000, "LIVETIME = 300\nN LEAKAGE = 2.5\n"))), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 2.5);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 1);
}

TEST_F(BacchusTest, FallingEnergiesEndTheDataFromLine12AndOneLineGivesNoGain) {
  std::string text = BacchusFile(20, 1000, "");
  text.replace(text.find("\n34 ") + 1, 2, "5");  // line 13's energy falls
  ASSERT_EQ(Open(Write(text)), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 12);

  ASSERT_EQ(Open(Write(BacchusFile(1, 1000, ""))), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 0.0);
  ASSERT_EQ(Open(Write(BacchusFile(0, 1000, "NCHAN = 99999999\n"))), 1);
  EXPECT_EQ(Read(1), 0);
}

class P3tTest : public ReaderTestBase<&SpectrumReader::ReadP3tFile> {
 protected:
  std::string File(const std::string& crrot, int dataLines, const std::string& nchan = "") {
    std::string out = "P3TVER 2\nID\tcave 4\nCRROT " + crrot + "\nZERO 1.5\nGAIN 3.0\n" + nchan;
    out += "DATA 0 300\nDATA 1 310\n";
    for (int c = 2; c < dataLines; ++c) out += "DATA " + std::to_string(c) + " " + std::to_string(c * 2) + "\n";
    return Write(out, "run.p3t");
  }
};

TEST_F(P3tTest, DayOfYearAndFractionGiveTheStart) {
  struct Case {
    const char* crrot;
    const char* date;
    const char* time;
  };
  for (const Case& c : {Case{"2012:060.25", "29-Feb-2012", "06:00:00"}, Case{"2011:060.25", "1-Mar-2011", "06:00:00"},
                        Case{"2011:365.5", "31-Dec-2011", "12:00:00"}, Case{"2011:400.5", "NA", "12:00:00"},
                        Case{"2011:000.5", "NA", "12:00:00"}}) {
    SCOPED_TRACE(c.crrot);
    ASSERT_EQ(Open(File(c.crrot, 10)), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStartDate, c.date);
    EXPECT_EQ(g_ReadStartTime, c.time);
  }
  EXPECT_EQ(g_ReadRemark, "ID:  cave 4");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 310);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
}

TEST_F(P3tTest, ChannelsComeFromTheDataOrTheStatedCount) {
  EXPECT_FALSE(Claims(Write("P3TVER 2\n", "run.txt")));
  ASSERT_EQ(Open(File("2011:001.0", 1026)), 1);
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(g_ReadChannelCount, 1026);
  EXPECT_EQ(Counts()[0], 0);
  EXPECT_EQ(Counts()[1], 0);
  EXPECT_EQ(Counts()[1025], 2050);
  SoilCounts();
  ASSERT_EQ(Open(File("2011:001.0", 10, "NCHAN 2000000000\n")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
  EXPECT_EQ(Counts()[kReadChannelCapacity - 1], 0);
  EXPECT_EQ(Counts()[9], 18);
  EXPECT_EQ(Call(READER_READ_SECOND, path_, 1), 0);
}

class LabTextLoad : public LoadFixture {};

TEST_F(LabTextLoad, EachFormatLoads) {
  Load(Write("runs.txt", kPpcztHeader + PpcztRun(1, 300) + PpcztRun(2, 300)));
  ASSERT_EQ(g_LoadedByPpcztData, 1);
  EXPECT_EQ(g_RecordCount, 2);
  Load(Write("drum.txt", BacchusFile(50, 0.004, "NCHAN = 49\n")));
  ASSERT_EQ(g_LoadedByBacchusFile, 1);
  EXPECT_DOUBLE_EQ(g_SpectrumMultiplier, 1000);  // largest 0.2
}

}  // namespace
