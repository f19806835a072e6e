// The SPALAX, Protect-US and RSL PS readers on files written in the test.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "stores/LoadStores.h"
#include "support/ReaderTestBase.h"

namespace {

// A SPALAX file stating `stated` channels, with `lines` data lines of a leading field and 8
// counts each (count c is c % 50), `stop` ending the data when not empty.
std::string SpalaxFile(const std::string& stated, int lines, const std::string& energies, const std::string& stop = "") {
  std::string out = "#Header\nDrum 12\n#Comment\n second count\n#Collection\nsite A\n";
  out += "#Acquisition\n2021-05-06 10:11:12 3600.5 3500.25\n#g_Energy\n" + energies + "#g_Spectrum\n" + stated + "\n";
  int c = 0;
  for (int l = 0; l < lines; ++l) {
    // The stop text goes in before the third data line, so 16 counts precede it.
    if (l == 2) out += stop;
    // The leading field is the line's first channel number. Taken for a count, it would shift the
    // spectrum.
    out += std::to_string(l * 8);
    for (int k = 0; k < 8; ++k, ++c) out += " " + std::to_string(c % 50);
    out += "\n";
  }
  return out;
}
// Energy first, then channel: 300 / 100 = 3 keV a channel with no offset.
const std::string kLinearEnergies = "300 100\n600 200\n900 300\n";

class SpalaxTest : public ReaderTestBase<&SpectrumReader::ReadSpalaxFile> {};

TEST_F(SpalaxTest, SectionsGiveTheSpectrumTheTimesAndTheFit) {
  EXPECT_FALSE(Claims(Write("#Header\nx\n#g_Energy\n#g_Spectrum\n")));  // no "#Collection"
  EXPECT_FALSE(Claims(Write("#Header\x7F\n#Collection\n#g_Energy\n#g_Spectrum\n")));
  // Seventy lines hold 560 counts, more than the 512 stated.
  ASSERT_EQ(Open(Write(SpalaxFile("512", 70, kLinearEnergies))), 1);
  EXPECT_EQ(Call(READER_INFO, path_), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "SPALAX Spectrum File.");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 512);  // 64 lines; the rest past the stated count
  EXPECT_EQ(Counts()[511], 511 % 50);
  // Header and comment texts are joined by a line end, and the comment keeps its leading blank.
  // The collection text is left out.
  EXPECT_EQ(g_ReadRemark, "Drum 12\r\n second count");
  EXPECT_EQ(g_ReadStartDate, "2021-05-06");
  EXPECT_EQ(g_ReadStartTime, "10:11:12");
  // The real time comes before the live time on the acquisition line.
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 3600.5);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 3500.25);
  EXPECT_NEAR(g_ReadCalibCoeffs[4], 0.0, 1e-6);
  EXPECT_NEAR(g_ReadCalibCoeffs[3], 3.0, 1e-9);
  EXPECT_NEAR(g_ReadCalibCoeffs[2], 0.0, 1e-9);
  EXPECT_EQ(g_ReadNeutronCounts, -1);
  EXPECT_EQ(Read(1, READER_READ_SECOND), 1);
}

TEST_F(SpalaxTest, StopEmptyLinesAndStatedCountsEndTheData) {
  struct Case {
    std::string stated;
    std::string stop;
    int channels;
  };
  // A stated count beyond the data gives way to the 80 counts present. STOP ends the data even in
  // the middle of a line, and the number before it on that line is not counted.
  for (const Case& c : {Case{"512", "STOP\n", 16}, Case{"512", "\n", 16}, Case{"1000000", "", 80},
                        Case{"-3", "", 0}, Case{"512", "0 STOP 1\n", 16}}) {
    SCOPED_TRACE(c.stated + "/" + c.stop);
    ASSERT_EQ(Open(Write(SpalaxFile(c.stated, 10, kLinearEnergies, c.stop))), 1);
    EXPECT_EQ(Read(1), c.channels > 0 ? 1 : 0);  // a file without a channel fails
    if (c.channels > 0) {
      EXPECT_EQ(g_ReadChannelCount, c.channels);
    }
  }
  // Only one energy pair: no fit, the calibration stays as reset.
  ASSERT_EQ(Open(Write(SpalaxFile("16", 2, "300 100\n"))), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 0.0);
}

// A Protect-US file of `counts` count lines (channel k holds k % 70) after the 57 value lines,
// with blank lines between some of them.
std::string ProtectUsFile(const std::string& hour, int counts, const std::string& source = "1") {
  std::string out = "Protect-US  Unit 4\r\n\r\nmodel\r\nSN-1234\r\n10\r\n1000\r\n6\r\n5\r\n21\r\n" + hour + "\r\n7\r\n9\r\n";
  out += "2.5\r\n3000\r\n50\r\n";
  for (int k = 14; k < 57; ++k) out += (k == 48 ? source : "  x ") + "\r\n" + (k % 5 == 0 ? "  \r\n" : "");
  for (int k = 57; k < 57 + counts; ++k) out += std::to_string(k % 70) + "\r\n";
  return out;
}

class ProtectUsTest : public ReaderTestBase<&SpectrumReader::ReadProtectUs> {};

TEST_F(ProtectUsTest, FixedLinesGiveTheHeaderAndLine57OnTheCounts) {
  EXPECT_FALSE(Claims(Write("PROTECT-U")));
  ASSERT_EQ(Open(Write(ProtectUsFile("15", 1081 - 57))), 1);
  EXPECT_EQ(info_, "   Serial Number: SN-1234");
  // This reader serves the displayed file alone: both the open and the read for a second spectrum
  // return 0.
  EXPECT_EQ(Call(READER_OPEN_SECOND, path_), 0);
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(g_ReadChannelCount, 1081);
  for (int c = 0; c < 57; ++c) EXPECT_EQ(Counts()[c], 0) << c;
  EXPECT_EQ(Counts()[57], 57);
  EXPECT_EQ(Counts()[1080], 1080 % 70);
  EXPECT_EQ(g_ReadRemark, " Unit 4:   Current Spectrum from sram");
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 10.0);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.0);
  EXPECT_EQ(g_ReadStartDate, "06-05-21");
  EXPECT_EQ(g_ReadStartTime, "03:07:09 pm");
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 2.5);
  // The gain line is divided by 1000, 3000 giving 3.0, and the quadratic line by a million, 50
  // giving 0.00005. The offset is taken as it stands.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.00005);
  EXPECT_EQ(Read(1, READER_READ_SECOND), 0);
}

TEST_F(ProtectUsTest, NoonIsAmTheSourceIsNamedAndAFileWithoutCountsFails) {
  struct Case {
    const char* hour;
    const char* source;
    const char* time;
    const char* remark;
  };
  // Hours above 12 are reduced by 12 and marked pm, so 13 becomes 01 pm, while 12 and 0 stay as
  // they are with am. A source number without a name leaves the end of the remark empty.
  for (const Case& c : {Case{"12", "0", "12:07:09 am", " Unit 4:   Autosaved Spectum from Flash"},
                        Case{"0", "2", "00:07:09 am", " Unit 4:   Pre-alarm spectrum from sram"},
                        Case{"13", "7", "01:07:09 pm", " Unit 4:   "}}) {
    SCOPED_TRACE(c.hour);
    ASSERT_EQ(Open(Write(ProtectUsFile(c.hour, 10, c.source))), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStartTime, c.time);
    EXPECT_EQ(g_ReadRemark, c.remark);
  }
  ASSERT_EQ(Open(Write(ProtectUsFile("12", 0))), 1);
  EXPECT_EQ(Read(1), 0);  // 57 zero channels are no spectrum
}

// An RSL PS record: its header's description and live-time text, then `channels` lines whose
// energies grow by 3 keV a channel from 1 keV (count c is 2c).
std::string RslRecord(const std::string& description, const std::string& time, int channels) {
  std::string out = "Chan [ KEV] " + description + " Total LT = " + time + "\r\n";
  for (int c = 0; c < channels; ++c) {
    // The bracketed energy is 1 + 3 * c, so a correct fit has offset 1 and gain 3.
    out += std::to_string(c) + " [" + std::to_string(1 + 3 * c) + ".0] " + std::to_string(2 * c) + "\r\n";
  }
  return out;
}

class RslPsTest : public ReaderTestBase<&SpectrumReader::ReadRslPsText> {};

TEST_F(RslPsTest, HeadersStartRecordsAndTheEnergiesGiveTheFit) {
  // "[ KEV]" is in reach here, but the text before "LT" is missing.
  EXPECT_FALSE(Claims(Write("Chan     [ KEV]  Sample  LT = 5\r\n")));
  EXPECT_FALSE(Claims(Write("Channel    x  [ KEV] Total LT = 5\r\n")));  // "[ KEV]" past position 10
  ASSERT_EQ(Open(Write(RslRecord("Sample A", "2.5 MIN", 40) + RslRecord("Sample B", "2.5 HOUR", 20))), 2);
  EXPECT_EQ(info_, "RSL PS Text Data File.");
  EXPECT_EQ(g_FileDevicePath, "RSL/SP/NAI");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 40);  // up to the second header
  EXPECT_EQ(Counts()[39], 78);
  EXPECT_EQ(g_ReadRemark, "Sample A");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 150.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.0);
  EXPECT_NEAR(g_ReadCalibCoeffs[3], 3.0, 1e-9);
  EXPECT_EQ(g_ReadCalibCoeffs[2], 0.0);
  // The date varies with the run, so its length is checked instead of its text.
  EXPECT_EQ(g_ReadStartDate.size(), 10u);  // the file's own time
  ASSERT_EQ(Read(2, READER_READ_SECOND), 2);
  EXPECT_EQ(g_ReadRemark, "Sample B");
  // 2.5 * 3600 s, as the 2.5 minutes of the first record became 150 s.
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 9000.0);
}

TEST_F(RslPsTest, TimeUnitsAndRecordsWithoutChannels) {
  struct Case {
    const char* time;
    double seconds;
  };
  // The first number is used, and MIN is applied ahead of HOUR: "1 HOUR 2 MIN" gives 1 * 60 = 60
  // s. Units are recognised in lower case too.
  for (const Case& c : {Case{"30", 30.0}, Case{"1 HOUR 2 MIN", 60.0}, Case{"0.5 hour", 1800.0}}) {
    SCOPED_TRACE(c.time);
    ASSERT_EQ(Open(Write("Chan [ KEV] s Tota LT = " + std::string(c.time) + "\r\n0 [1.0] 5\r\n")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, c.seconds);
    EXPECT_EQ(g_ReadCalibCoeffs[3], 0.0);  // one channel: nothing to fit
  }
  // A header counts as a record even with no channel lines after it. Reading it fails, but the
  // record behind it keeps its number and can be read.
  ASSERT_EQ(Open(Write(RslRecord("empty", "5", 0) + RslRecord("full", "5", 3))), 2);
  EXPECT_EQ(Read(1), 0);
  EXPECT_EQ(Read(2), 2);
}

TEST_F(RslPsTest, RecordsPastTheLoadersCapAreCutAndSaid) {
  std::string file;
  const std::string record = RslRecord("r", "1", 1);
  for (int r = 0; r < kMaxRecordCount + 2; ++r) file += record;
  // Cleared first, so the truncation code can come from this open alone.
  g_ReadStatusCode = 0;
  ASSERT_EQ(Open(Write(file)), kMaxRecordCount);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
}

class InstrumentTextLoad : public LoadFixture {};

TEST_F(InstrumentTextLoad, EachFormatLoads) {
  Load(Write("drum.txt", SpalaxFile("64", 8, kLinearEnergies)));
  ASSERT_EQ(g_LoadedBySpalaxFile, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_STREQ(g_FileInstrumentInfo, "SPALAX Spectrum File.");
  Load(Write("unit.txt", ProtectUsFile("12", 200)));
  ASSERT_EQ(g_LoadedByProtectUs, 1);
  // The load puts the format's name in front of the text the reader itself supplies.
  EXPECT_STREQ(g_FileInstrumentInfo, "Protect-US:    Serial Number: SN-1234");
  EXPECT_EQ(g_RecordCount, 1);
}

TEST_F(InstrumentTextLoad, RslPsRecordsLoadAndStep) {
  Load(Write("ps.txt", RslRecord("Sample A", "2.5 MIN", 300) + RslRecord("Sample B", "1", 300)));
  ASSERT_EQ(g_LoadedByRslPsText, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_FileDevicePath, "RSL/SP/NAI");
  EXPECT_STREQ(g_FileInstrumentInfo, "RSL PS Text Data File.");
}

TEST_F(InstrumentTextLoad, AProtectUsFileWithoutCountsFailsAloudEvenWhenQuiet) {
  // The open succeeds on such a file and the read fails, and that failure must show a box although
  // the load was asked to be quiet.
  LoadQuietly(Write("unit.txt", ProtectUsFile("12", 0)));
  EXPECT_EQ(g_LoadedByProtectUs, 0);
  ASSERT_FALSE(BoxCaptions().empty());
}

}  // namespace
