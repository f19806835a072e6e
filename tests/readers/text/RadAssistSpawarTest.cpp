// The RadAssist and SPAWAR log readers on files written in the test.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "support/ReaderTestBase.h"

namespace {

// A RadAssist export of `channels` channel lines (energy 1 + 3c keV; VDk counts k*1000 + c), with
// isotope results for VD1 (Cs137 twice) and VD3 (Cs137 and Co60), `fillers` lines before the table.
std::string RadAssistExport(int channels = 16, int fillers = 0) {
  // The four values on a time line follow VD order. The reads below get 3000000 back as 3.0, so
  // the file counts microseconds and the reader gives seconds.
  std::string out = "RadAssist,Export\r\nDevice Type,,RadProbe X,\r\nDevice Serial,,SN123,\r\n"
                    "Start Time,,,2019-03-04,10:11:12,\r\n"
                    "LiveTime,,1000000,2000000,3000000,4000000,\r\nAcqTime,,1100000,2100000,3100000,4100000,\r\n";
  // "Cs137 , Industrial " has stray spaces, while the expected text is "Cs137-Industrial", so the
  // reader must trim both fields.
  out += "Spect.An.,Result,VD,1\r\nIsoCount,,    2\r\nhead\r\n[1],x,Cs137 , Industrial \r\n[2],x,Cs137,Industrial\r\n";
  out += "Spect.An.,Result,VD,3\r\nIsoCount,,    2\r\nhead\r\n[1],x,Cs137,Industrial\r\n[2],x,Co60,Industrial\r\n";
  out += "Spect.An.,Result,VD,4\r\n";
  for (int f = 0; f < fillers; ++f) out += "Filler\r\n";
  out += "LinChannel, keV, VD1, VD2, VD3, VD4\r\n";
  // With `channels` 0 the heading is the last line, so a test can append its own table rows to the
  // text.
  for (int c = 0; c < channels; ++c) {
    out += std::to_string(c) + "," + std::to_string(1 + 3 * c);
    for (int k = 1; k <= 4; ++k) out += "," + std::to_string(k * 1000 + c);
    out += "\r\n";
  }
  return out;
}

class RadAssistTest : public ReaderTestBase<&SpectrumReader::ReadRadAssistText> {};

TEST_F(RadAssistTest, ClaimNeedsTheMarkerEarlyAndTheTableWithin100Lines) {
  EXPECT_TRUE(Claims(Write(RadAssistExport())));
  EXPECT_TRUE(Claims(Write("title\r\n" + RadAssistExport())));
  EXPECT_FALSE(Claims(Write("title\r\nmore\r\n" + RadAssistExport())));
  // The export's table heading is line 18 + the fillers.
  EXPECT_TRUE(Claims(Write(RadAssistExport(16, 83))));
  EXPECT_FALSE(Claims(Write(RadAssistExport(16, 84))));
}

// The four result lines name Cs137 three times and Co60 once; the file-wide text joins the
// distinct ones in order of first appearance.
TEST_F(RadAssistTest, OpenGivesFourRecordsAndTheFileIsotopesOnce) {
  ASSERT_EQ(Open(Write(RadAssistExport(16, 83))), 4);
  EXPECT_EQ(info_, "Device: RadProbe X    Serial: SN123    ");
  EXPECT_EQ(g_ReadDevicePath, "RADASSIST/TEXT/");
  EXPECT_EQ(g_ReadAnalysisText, "Cs137-Industrial\r\nCo60-Industrial");
}

TEST_F(RadAssistTest, EachRecordTakesItsColumnTimesAndResults) {
  ASSERT_EQ(Open(Write(RadAssistExport(1024))), 4);
  ASSERT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadRemark, "VD3:   Results from File:  Cs137-Industrial; Co60-Industrial");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 3.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 3.1);
  EXPECT_EQ(g_ReadStartDate, "2019-03-04");
  EXPECT_EQ(g_ReadStartTime, "10:11:12");
  ASSERT_EQ(g_ReadChannelCount, 1024);
  // The table holds 3000 for channel 0 of VD3, but the reader gives 0 there. From channel 1 on the
  // counts are as written: 3001, up to 3000 + 1023 = 4023.
  EXPECT_EQ(Counts()[0], 0);
  EXPECT_EQ(Counts()[1], 3001);
  EXPECT_EQ(Counts()[1023], 4023);
  // Offset and gain come from the keV column: 1, 4, 7 and so on give an offset of 1 and 3 keV per
  // channel.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);

  ASSERT_EQ(Read(1), 1);
  // A record's own remark keeps repeated isotopes, unlike the file-wide text. VD2 has no result
  // block, so its remark is the bare name.
  EXPECT_EQ(g_ReadRemark, "VD1:   Results from File:  Cs137-Industrial; Cs137-Industrial");
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadRemark, "VD2");
}

TEST_F(RadAssistTest, AnEmptyTableFailsAndMissingTimesStayReset) {
  std::string text = RadAssistExport(0);
  // Cuts the LiveTime and AcqTime lines, which stand together just before the first result block.
  text.erase(text.find("LiveTime"), text.find("Spect.An.") - text.find("LiveTime"));
  ASSERT_EQ(Open(Write(text)), 4);
  EXPECT_EQ(Read(1), 0);
  // Two rows are enough for the read to succeed. The live time is then 0.02, the value left by the
  // reset and not one from the file.
  ASSERT_EQ(Open(Write(text + "0,1,5,6,7,8\r\n1,4,5,6,7,8\r\n")), 4);
  ASSERT_EQ(Read(2), 1);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
}

class SpawarTest : public ReaderTestBase<&SpectrumReader::ReadSpawarLog> {};

// A SPAWAR log: the accumulated spectrum and `pods` unit spectra of `channels` channels each.
std::string SpawarLog(int pods = 5, int channels = 1024) {
  // Real time, live time, offset, gain and quadratic term, parted by four tabs, which the claim
  // test depends on.
  std::string spectrum = "125\t120\t1.5\t3.0\t0.0001\r\n";
  std::string line;
  for (int c = 0; c < channels; ++c) {
    line += std::to_string(c % 10) + ",";
    // Fifteen counts go on a line, each with its comma. 1,024 channels make 68 full lines and a
    // last one of 4; a multiple of 15 leaves `line` empty and adds a blank line.
    if ((c + 1) % 15 == 0) {
      spectrum += line + "\r\n";
      line.clear();
    }
  }
  spectrum += line + "\r\n";
  std::string out = "Run of 2019-03-04\r\n" + spectrum;
  for (int p = 1; p <= pods; ++p) out += "  Pod" + std::to_string(p) + ",x, Gate " + std::to_string(p) + " ,y\r\n" + spectrum;
  return out;
}

TEST_F(SpawarTest, ClaimTestsNameTabsAndCommas) {
  EXPECT_TRUE(Claims(Write(SpawarLog(), "run.log")));
  EXPECT_FALSE(Claims(Write(SpawarLog(), "run.txt")));
  std::string threeTabs = SpawarLog();
  threeTabs.replace(threeTabs.find("\t0.0001"), 1, ",");
  EXPECT_FALSE(Claims(Write(threeTabs, "run.log")));
  std::string sixteen = SpawarLog();
  // Adding 9 skips the seven characters of "\t0.0001" and its line break, so the search finds the
  // end of the first count line. The insertion gives that line a sixteenth comma.
  sixteen.insert(sixteen.find("\r\n", sixteen.find("\t0.0001") + 9), "1,");
  EXPECT_FALSE(Claims(Write(sixteen, "run.log")));
}

TEST_F(SpawarTest, OpensOneRecordPerPodAndReadsEveryChannel) {
  ASSERT_EQ(Open(Write(SpawarLog(), "run.log")), 6);
  EXPECT_EQ(info_, "SPAWAR Log File");
  EXPECT_EQ(g_FileDevicePath, "SPAWAR/LOG");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, " Accumulated Data ");
  ASSERT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[1023], 3);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 125);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 120);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.0001);
  // Record 1 is the accumulated spectrum, so pod p is record p + 1. The remark joins the first and
  // third fields of the pod's heading, trimmed.
  ASSERT_EQ(Read(4), 1);
  EXPECT_EQ(g_ReadRemark, " Pod3 - Gate 3 ");
  EXPECT_EQ(g_ReadAnalysisText, " Pod3 - Gate 3 ");
  EXPECT_EQ(g_ReadChannelCount, 1024);
}

TEST_F(SpawarTest, ALineGivesAtMost15AndNineChannelsFail) {
  std::string log = SpawarLog(0, 60);
  size_t third = log.find("\t0.0001");
  for (int n = 0; n < 4; ++n) third = log.find("\r\n", third + 2);
  log.insert(third, "7,7,7,7,7,");
  Open(Write(log, "run.log"));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 60);
  EXPECT_EQ(Counts()[44], 4);
  // The open counts the short pod as a record; only its read fails.
  ASSERT_EQ(Open(Write(SpawarLog(0) + "Pod9,x\r\n1\t1\t0\t1\t0\r\n1,2,3,4,5,6,7,8,9,\r\n", "short.log")), 2);
  EXPECT_EQ(Read(2), 0);
}

class TextLogLoad : public LoadFixture {};

TEST_F(TextLogLoad, RadAssistAndSpawarFilesLoad) {
  Load(Write("export.txt", RadAssistExport()));
  ASSERT_EQ(g_LoadedByRadAssistText, 1);
  EXPECT_EQ(g_RecordCount, 4);
  Load(Write("run.log", SpawarLog()));
  ASSERT_EQ(g_LoadedBySpawarLog, 1);
  EXPECT_EQ(g_RecordCount, 6);
}

// Opening such a file still reports four records, so the load has to fail on the read.
TEST_F(TextLogLoad, AnEmptyRadAssistTableFailsTheLoad) {
  Load(Write("export.txt", RadAssistExport(0)));
  EXPECT_EQ(g_LoadedByRadAssistText, 0);
}

}  // namespace
