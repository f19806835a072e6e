/*
 * Tests the ORTEC CHN reader and writer, first by direct calls and then through whole conversion
 * jobs. Input files are built field by field at fixed byte offsets: a 32-byte header, one 4-byte
 * word per channel and a 512-byte trailer, which is where the 544 in several checks comes from.
 * Reader, writer and jobs share one global spectrum, reset before each test but not between the
 * reads within one. The round trips write from that spectrum and read back into it, so their
 * expected values include what the format loses: the first and last channel, fractions of counts
 * and long titles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvilTestSupport.h"
#include "morvil/Job.h"
#include "morvil/OrtecChn.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/ChnLayout.h"

using namespace morvil;

namespace {

const std::string kRealChn = std::string(VANTOREL_FIXTURES) + "/chn/1110C NAA cave background May 2017.CHN";

}  // namespace

class MorvilChn : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // Goes through a real file on disk because the reader takes its input from InputPath, not from
  // memory.
  void Read(const LayoutBuilder& file) {
    s.InputPath = folder / "in.chn";
    morvil_test::WriteFile(s.InputPath, file.Data());
    ReadOrtecChn(s);
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilChn, ReadsTheRealFileBeforeItIsSettled) {
  s.InputPath = kRealChn;
  const std::string bytes = morvil_test::ReadFile(kRealChn);
  // Header and trailer alone take 32 + 512 = 544 bytes, so only a longer file has channels to
  // compare.
  ASSERT_GT(bytes.size(), 544u);
  ReadOrtecChn(s);
  ASSERT_EQ(s.ReadOk, 1) << s.ErrorMessage;
  EXPECT_EQ(s.ChannelCount, 16384);
  // The reader sets the first and last channel to 0, which is why the loop below runs from 2 to
  // 16383.
  EXPECT_EQ(s.Counts[1], 0.0f);
  EXPECT_EQ(s.Counts[16384], 0.0f);
  const platform::ByteFields f(bytes);
  double sum = 0.0;
  for (int j = 2; j <= 16383; ++j) {
    uint32_t word = 0;
    // File channels count from 0 and keep their number in Counts: the word at 32 + 4 * j goes to
    // Counts[j]. Shift this by one and the comparison fails at the first channel that differs from
    // its neighbour.
    ASSERT_TRUE(f.ReadLE(32 + 4 * j, word));
    ASSERT_EQ(s.Counts[j], static_cast<float>(word)) << j;
    sum += word;
  }
  // Fixes the content of the fixture itself, since the loop alone would also accept a file of
  // zeros.
  EXPECT_EQ(sum, 1052900.0);
  EXPECT_DOUBLE_EQ(s.LiveTime, 437817.0);
  EXPECT_DOUBLE_EQ(s.TrueTime, 437903.0);
  EXPECT_EQ(s.DateTimeText, "4/26/2017 11:05:11");
  EXPECT_NEAR(s.EnergyCoefficients[0], -0.035087, 1e-6);
  EXPECT_NEAR(s.EnergyCoefficients[1], 0.1828039, 1e-7);
  EXPECT_NEAR(s.EnergyCoefficients[2], -6.866e-10, 1e-13);
  EXPECT_EQ(s.Title, "No sample description was entered.");
  EXPECT_EQ(s.ParentFileType, "ORTEC CHN");
}

TEST_F(MorvilChn, ChannelOffsetsAndDerivedCounts) {
  // Offset 10: 1014 words for file channels 10..1023, then the trailer.
  LayoutBuilder b;
  // Bytes 28 and 30 hold the first channel and the channel count. With 10 and 1024 only 1014 words
  // are stored, so the trailer starts at 32 + 4 * 1014 = 4088 and not behind 1024 words.
  b.Le<int16_t>(0, -1).Le<uint16_t>(28, 10).Le<uint16_t>(30, 1024);
  for (int j = 10; j < 1024; ++j) b.Le<uint32_t>(32 + 4 * (j - 10), static_cast<uint32_t>(j));
  // The gain sits 8 bytes into the trailer. The valid calibration checked below shows that the
  // reader found the trailer right behind the shortened channel data.
  b.Le<float>(32 + 4 * 1014 + 8, 2.0f).SizeTo(32 + 4 * 1014 + 512);
  Read(b);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(s.Counts[j], 0.0f);
  EXPECT_EQ(s.Counts[10], 10.0f);
  EXPECT_EQ(s.Counts[1023], 1023.0f);
  EXPECT_EQ(s.Counts[1024], 0.0f);
  EXPECT_EQ(s.CalibrationValid, 1);

  ChnLayout derived;
  derived.channels = 1024;
  LayoutBuilder d = derived.Build();
  // With a count of 0 in the header the reader works it out from the file length: (4640 - 544) / 4
  // = 1024.
  d.Le<uint16_t>(30, 0);
  Read(d);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[5], 5.0f);
  EXPECT_EQ(s.Counts[1], 0.0f);
}

TEST_F(MorvilChn, CalibrationsTimesAndTitles) {
  struct Case {
    int16_t trailer;
    float offset, gain, quadratic;
    int valid;
    double expectedQuadratic;
  };
  // A trailer of type -101 has no quadratic term, so the 0.001 stored there must read as 0. An
  // offset of 0 with a gain of 1 says nothing beyond the channel number and is not valid, and
  // neither is a gain of 0.
  for (const Case& c : {Case{-102, 1.0f, 2.0f, 0.001f, 1, 0.001}, Case{-101, 1.0f, 2.0f, 0.001f, 1, 0.0},
                        Case{-102, 0.0f, 1.0f, 0.0f, 0, 0.0}, Case{-102, 5.0f, 0.0f, 0.0f, 0, 0.0}}) {
    ChnLayout chn;
    chn.trailer = c.trailer;
    chn.offset = c.offset;
    chn.gain = c.gain;
    chn.quadratic = c.quadratic;
    Read(chn.Build());
    EXPECT_EQ(s.CalibrationValid, c.valid) << c.trailer << " " << c.gain;
    if (c.valid) {
      EXPECT_NEAR(s.EnergyCoefficients[2], c.expectedQuadratic, 1e-9);
    }
  }
  struct TimeCase {
    uint32_t real, live;
    int trueRead;
  };
  // A real time equal to the live time is a count without dead time, and is kept.
  for (const TimeCase& c : {TimeCase{500, 450, 1}, TimeCase{450, 450, 1}, TimeCase{400, 450, 0},
                            TimeCase{100000000, 450, 0}}) {
    ChnLayout chn;
    chn.realTicks = c.real;
    chn.liveTicks = c.live;
    Read(chn.Build());
    EXPECT_EQ(s.TrueTimeRead, c.trueRead) << c.real;
  }
  // Stored titles are tidied on reading: a run of S characters as in the first case empties the
  // title, a detector prefix with its number and the DART prefix are cut off, and a closing
  // bracket parts the title from the description.
  const std::pair<std::string, std::string> titles[] = {
      {"A SSSSS title", ""},
      {"MCB 12 Rest", "Rest"},
      {"\"READ SPECTRA FROM DART\"Drum 4", "Drum 4"},
      {"Name]Description", "Name"},
  };
  for (const auto& [stored, title] : titles) {
    ChnLayout chn;
    chn.sample = stored;
    Read(chn.Build());
    EXPECT_EQ(s.Title, title) << stored;
  }
  // Checks the description of the last title in the table, so that entry has to stay last.
  EXPECT_EQ(s.SampleDescription, "Description");
}

TEST_F(MorvilChn, DamagedFiles) {
  // Cut inside the channels: the rest reads as 0, the trailer as missing (no calibration).
  ChnLayout cut;
  // Leaves the header and 600 words. Word 599 is the last one present, so Counts[599] still has
  // its value (599 % 7 = 4) and Counts[700] has none.
  cut.cutTo = 32 + 4 * 600;
  Read(cut.Build());
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.Counts[599], 599 % 7);
  EXPECT_EQ(s.Counts[700], 0.0f);
  EXPECT_EQ(s.CalibrationValid, 0);
  EXPECT_EQ(s.Title, "");

  // 300 KB with a derived count: more channels than a spectrum holds.
  ChnLayout large;
  LayoutBuilder big = large.Build();
  // The derived count is (307200 - 544) / 4 = 76664.
  big.Le<uint16_t>(30, 0).SizeTo(300 * 1024);
  Read(big);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_NE(s.ErrorMessage.find("more than the 65536"), std::string::npos) << s.ErrorMessage;

  // Under 544 bytes with a derived count: a negative count, refused by the channel check.
  Read(LayoutBuilder().Le<int16_t>(0, -1).SizeTo(520));
  EXPECT_EQ(s.ReadOk, 0);

  s.InputPath = folder / "missing.chn";
  ReadOrtecChn(s);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_EQ(s.ErrorMessage, "Error reading an Ortec CHN spectrum");
}

TEST_F(MorvilChn, WrittenFilesReadBack) {
  struct Case {
    int channels;
    int year;
    char century;
  };
  // The century mark is a star for 2008 and a zero byte for 1998, because the date text has only
  // two digits for the year. A count of 65536 does not fit the 16-bit header field, which ends at
  // 65535, so that case can only be read back by way of the file length.
  for (const Case& c : {Case{1024, 2008, '*'}, Case{2048, 1998, '\0'}, Case{65536, 2008, '*'}}) {
    // The read at the end of the previous case filled the same spectrum, so it is emptied before
    // the next one is set up.
    ResetSpectrum(s);
    s.InputPath.clear();
    s.ChannelCount = c.channels;
    for (int j = 1; j <= c.channels; ++j) s.Counts[j] = static_cast<float>(j % 1000);
    // Halves go to the even neighbour when written as whole words: 2.5 comes back as 2 and 3.5 as
    // 4.
    s.Counts[5] = 2.5f;
    s.Counts[6] = 3.5f;
    // 17 + 60 = 77 characters, 14 more than the file can hold.
    s.Title = std::string("Round trip title ") + std::string(60, 'x');
    s.SampleDescription = "not read back";
    s.AcquisitionDateTime = EncodeDateTime(c.year, 3, 7, 14, 25, 36);
    s.LiveTime = 100.0;
    s.TrueTime = 120.5;
    s.CalibrationValid = 1;
    s.EnergyCoefficients[0] = 1.5;
    s.EnergyCoefficients[1] = 0.5;
    s.EnergyCoefficients[2] = 1e-6;
    s.OutputPath = folder / "out.chn";
    WriteOrtecChn(s);
    // The title the file cannot hold whole is named; the short description is not.
    EXPECT_NE(s.WarningText.find("The title was cut from 77 to its first 63 characters: a CHN file holds 63."),
              std::string::npos)
        << s.WarningText;
    EXPECT_EQ(s.WarningText.find("description"), std::string::npos) << s.WarningText;
    const std::string bytes = morvil_test::ReadFile(s.OutputPath);
    ASSERT_EQ(bytes.size(), 32u + 4u * c.channels + 512u);
    EXPECT_EQ(bytes[23], c.century) << c.year;
    // The date is stored from byte 16 as day, English month and two-digit year; byte 23 behind it
    // is the century mark.
    EXPECT_EQ(bytes.substr(16, 7), c.year == 2008 ? "07MAR08" : "07MAR98");

    s.InputPath = s.OutputPath;
    ReadOrtecChn(s);
    ASSERT_EQ(s.ReadOk, 1) << c.channels;
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.Counts[5], 2.0f);
    EXPECT_EQ(s.Counts[6], 4.0f);
    EXPECT_EQ(s.Counts[1], 0.0f);
    EXPECT_EQ(s.Counts[c.channels], 0.0f);
    // Differences are counted and checked once, so a failure gives one message and not up to
    // 65536. The range leaves out the rounded channels 5 and 6 and the last channel, which is read
    // as 0.
    int differing = 0;
    for (int j = 7; j < c.channels; ++j) differing += s.Counts[j] != static_cast<float>(j % 1000);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(s.Title, ("Round trip title " + std::string(60, 'x')).substr(0, 63));
    // The spectrum held this description before the read, so the empty text shows that the reader
    // cleared it.
    EXPECT_EQ(s.SampleDescription, "");
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
    EXPECT_DOUBLE_EQ(s.TrueTime, 120.5);
    EXPECT_NEAR(s.EnergyCoefficients[1], 0.5, 1e-7);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDateTime(s.AcquisitionDateTime, year, month, day, hour, minute, second, ms);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(minute, 25);
    EXPECT_EQ(second, 36);
  }
}

TEST_F(MorvilChn, CountsBeyondTheWordsAreClampedWithAWarning) {
  s.ChannelCount = 1024;
  s.Counts[10] = -5.0f;
  s.Counts[11] = 7e9f;
  s.OutputPath = folder / "out.chn";
  WriteOrtecChn(s);
  EXPECT_EQ(s.WarningPresent, 1);
  EXPECT_NE(s.WarningText.find("2 channel count(s) outside 0 to 4294967295"), std::string::npos) << s.WarningText;
  s.InputPath = s.OutputPath;
  ReadOrtecChn(s);
  EXPECT_EQ(s.Counts[10], 0.0f);
  // As a float this limit is rounded to 4294967296, and so is the stored word when it is put into
  // Counts, so the two compare equal.
  EXPECT_EQ(s.Counts[11], 4294967295.0f);
}

// The writer's output is a shared fixture: the built-in kit's tests read the same bytes.
TEST_F(MorvilChn, WriterOutputIsTheSharedFixture) {
  s.InputPath.clear();
  s.ChannelCount = 256;
  for (int j = 1; j <= 256; ++j) s.Counts[j] = static_cast<float>(3 * (j % 50));
  s.Title = "Written by the library";
  s.AcquisitionDateTime = EncodeDateTime(2008, 3, 7, 14, 25, 36);
  s.LiveTime = 100.0;
  s.TrueTime = 120.0;
  s.CalibrationValid = 1;
  s.EnergyCoefficients[0] = 1.5;
  s.EnergyCoefficients[1] = 0.5;
  s.EnergyCoefficients[2] = 1e-6;
  s.OutputPath = folder / "written.chn";
  WriteOrtecChn(s);
  const std::string fixture = std::string(VANTOREL_FIXTURES) + "/morvil/chn/written.chn";
  ASSERT_TRUE(FileExists(fixture));
  EXPECT_EQ(morvil_test::ReadFile(s.OutputPath), morvil_test::ReadFile(fixture));
}

// Two folders keep the settings file apart from the spectra. The converted files stay in the data
// folder, so the output of one job can be the input of the next.
class MorvilChnJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    g_SpecialPath = work / "";
    g_SpecialPathSet = 1;
  }
  std::string Convert(const std::string& input, const std::string& type = "IaeaSpe",
                      const std::string& out = "out.spe") {
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                        "\r\nRecordNumber=1\r\nSaveAsFileSpec=" + data / out +
                                                        "\r\nSaveAsFileType=" + type + "\r\n");
    RunConversionJob("ReadAnyWriteSpe");
    return morvil_test::ReadFile(data / out);
  }
  // Looks for the key after the section that holds the job's answers, because the settings file
  // also has the request section. The 15 is the length of the line end and the key with its equals
  // sign (2 + 13). A missing section or key gives an empty text, which no caller takes for
  // success.
  std::string ErrorAnswer() {
    const std::string ini = morvil_test::ReadFile(work / "MorvilDll.ini");
    const size_t at = ini.find("\r\nErrorMessage=", ini.find("[Morvil]"));
    return at == std::string::npos ? "" : ini.substr(at + 15, ini.find("\r\n", at + 15) - at - 15);
  }
  platform::testing::ScratchFolder work;
  platform::testing::ScratchFolder data;
};

TEST_F(MorvilChnJob, TheRealFileBecomesAnSpeUnderEitherName) {
  const std::string bytes = morvil_test::ReadFile(kRealChn);
  // The same bytes under the extension of another ORTEC format must still be read as CHN, so the
  // content decides and not the name.
  for (const char* name : {"real.CHN", "real.SPC"}) {
    const std::string input = data / name;
    morvil_test::WriteFile(input, bytes);
    const std::string spe = Convert(input);
    EXPECT_NE(spe.find("$MEAS_TIM:\r\n437817.00 437903.00\r\n"), std::string::npos) << name;
    EXPECT_NE(spe.find("$DATE_MEA:\r\n4/26/2017 11:05:11\r\n"), std::string::npos) << name;
    EXPECT_NE(spe.find("$DATA:\r\n1 16384\r\n0\r\n"), std::string::npos) << name;
    // The quadratic term has twelve decimals, so -6.866e-10 from the file keeps three digits as
    // -0.000000000687.
    EXPECT_NE(spe.find("$MCA_CAL:\r\n3\r\n-0.035 0.182804 -0.000000000687\r\n"), std::string::npos) << name;
    EXPECT_NE(spe.find("Parent file type: ORTEC CHN"), std::string::npos) << name;
  }
}

TEST_F(MorvilChnJob, EachBinaryWriterThroughAJobAndBack) {
  const std::string input = data / "real.chn";
  morvil_test::WriteFile(input, morvil_test::ReadFile(kRealChn));
  struct Case {
    const char* type;
    const char* out;
    const char* parent;
  };
  const Case cases[] = {
      {"OrtecChn", "o.chn", "ORTEC CHN"},
      {"DetectiveExSpc", "o.spc", "ORTEC DetectiveEX SPC"},
      {"TalmirPcf", "o.pcf", "Varnes TALMIR PCF"},
      {"Gr135Dat", "o.dat", "GR-135 v2, Serial #0, RecordSize: 2124 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Convert(input, c.type, c.out).empty()) << c.type;
    // Has to come before the next Convert, which overwrites the settings file and with it this
    // job's answer.
    EXPECT_EQ(ErrorAnswer(), "No errors found") << c.type;
    // Reading the written file back names its parent type, which shows that the intended format
    // was written and recognised, and both times must have survived the two conversions.
    const std::string spe = Convert(data / c.out);
    EXPECT_NE(spe.find(std::string("Parent file type: ") + c.parent + "\r\n"), std::string::npos) << c.type << spe;
    EXPECT_NE(spe.find("$MEAS_TIM:\r\n437817.00 437903.00\r\n"), std::string::npos) << c.type;
  }
}
