// The channel-value exports and the Tessan SP and identiFINDER SPC text formats.
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/ChannelValueText.h"
#include "morvil/IdentiFinderSpc.h"
#include "morvil/Settings.h"
#include "morvil/TessanSp.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

using namespace morvil;

namespace {

// Text fixtures must reach the smallest size the dispatch reads: padded with comment lines.
std::string Padded(std::string text, const std::string& filler) {
  while (text.size() < 512) text += filler;
  // Whole filler lines are added, so the result may run a little past 512 and never ends inside a
  // line.
  return text;
}

}  // namespace

// Same arrangement as the other fixtures: s is the global spectrum, put back to its start once for
// each test, so a later Read or Write in the same test starts from what the earlier one left.
class MorvilTextFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
    morvil_test::Messages().clear();
  }
  // Clears the refusal flag before the reader runs, so a refusal seen afterwards belongs to this
  // text. RecordNumber is an input here and stays as the test set it.
  void Read(const std::string& name, const std::string& text, void (*reader)(TSpectrum&)) {
    s.InputPath = folder / name;
    morvil_test::WriteFile(s.InputPath, text);
    ClearReadRefused();
    reader(s);
  }
  // Returns what is really in the file after the writer is done, so tests compare bytes, line ends
  // included.
  std::string Write(const std::string& name, void (*writer)(TSpectrum&)) {
    s.OutputPath = folder / name;
    writer(s);
    return morvil_test::ReadFile(s.OutputPath);
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

// Whole counts are written without decimals, others with three, and a negative one keeps its sign.
// With no channels the file is empty.
TEST_F(MorvilTextFormats, ChannelValueLinesInBothSeparators) {
  s.ChannelCount = 4;
  s.Counts[1] = 12;
  s.Counts[2] = 0;
  s.Counts[3] = 3.25f;
  s.Counts[4] = -4;
  EXPECT_EQ(Write("a.csv", WriteExcelCsv), "1,12\r\n2,0\r\n3,3.250\r\n4,-4\r\n");
  EXPECT_EQ(Write("a.txt", WriteChnTabVal), "1\t12\r\n2\t0\r\n3\t3.250\r\n4\t-4\r\n");
  s.ChannelCount = 0;
  EXPECT_EQ(Write("a.csv", WriteExcelCsv), "");
}

// ---- Tessan SP

TEST_F(MorvilTextFormats, TessanEncodings) {
  struct Case {
    const char* data;
    std::vector<float> counts;
  };
  const std::string head = "one\r\ntwo\r\nthree\r\nfour\r\n";
  // Z4DA packs each count into four hex digits: 00FF is 255 and 0100 is 256. A blank within a
  // group stands for a zero, so " 0FF" is 255 too. HDTA uses eight digits, and 0001869F is 99999.
  // FREE is plain decimal, and when 12 counts are announced but 8 follow, the channel count
  // becomes 8.
  const Case cases[] = {
      {"Z4DA, 2\r\n00FF0100\r\n", {255, 256}},
      {"Z4DA, 1\r\n 0FF\r\n", {255}},
      {"Z4DA, 2\r\n00\r\nFF01\r\n00\r\n", {255, 256}},  // groups run across line breaks
      {"HDTA, 1\r\n0001869F\r\n", {99999}},
      {"FREE, 8\r\n1 2 3 4\r\n5 6 7 8\r\n", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"FREE, 12\r\n1 2 3 4 5 6 7 8\r\n", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    Read("a.sp", head + c.data, ReadTessanSp);
    ASSERT_EQ(s.ChannelCount, static_cast<int>(c.counts.size())) << c.data;
    for (size_t k = 0; k < c.counts.size(); ++k) EXPECT_EQ(s.Counts[k + 1], c.counts[k]) << c.data << " " << k;
    EXPECT_EQ(s.ParentFileType, "TESSAN SP");
  }
}

TEST_F(MorvilTextFormats, TessanRefusesWhatItCannotRead) {
  const std::string head = "one\r\ntwo\r\nthree\r\nfour\r\n";
  Read("a.sp", head + "ABCD, 2\r\n1 2\r\n", ReadTessanSp);
  EXPECT_EQ(s.ErrorMessage, "Unrecognized SP format");
  EXPECT_EQ(s.ReadOk, 0);
  // A token that is no count, or counts past the announced number (a count split in two), refuse
  // the file: no other reader takes it.
  for (const char* data : {"FREE, 3\r\n1 x 2\r\n", "FREE, 10\r\n1 2 3 4 5 6\r\n7 8 9 10 11 12\r\n"}) {
    Read("a.sp", head + data, ReadTessanSp);
    EXPECT_EQ(s.ErrorMessage, "Error reading the Tessan spectrum file") << data;
    EXPECT_TRUE(ReadRefused()) << data;
  }
  // The text ends before the four heading lines are through, so there is no format line to read.
  Read("a.sp", "one\r\ntwo\r\n", ReadTessanSp);
  EXPECT_EQ(s.ErrorMessage, "Error reading the Tessan spectrum file");
  // 300,000 digits are 75,000 channels: more than the record holds, refused without writing past it.
  Read("a.sp", head + "Z4DA, 75000\r\n" + std::string(300000, '1'), ReadTessanSp);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_NE(s.ErrorMessage.find("more than the 65536"), std::string::npos) << s.ErrorMessage;
}

TEST_F(MorvilTextFormats, TessanRoundTrip) {
  s.ChannelCount = 200;
  for (int k = 1; k <= 200; ++k) s.Counts[k] = static_cast<float>(k * 3);
  s.Counts[7] = 2.5f;
  const std::string text = Write("out.sp", WriteTessanSp);
  // 90 characters are exactly four heading lines of 19, the 11 of the format line and the first
  // count with its line end.
  EXPECT_EQ(text.substr(0, 90), "Tessan Dummy Line\r\nTessan Dummy Line\r\nTessan Dummy Line\r\nTessan Dummy Line\r\nFREE, 200\r\n3\r\n");
  Read("out.sp", text, ReadTessanSp);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 200);
  EXPECT_EQ(s.Counts[7], 2.5f);
  EXPECT_EQ(s.Counts[200], 600.0f);
  // The test sets no live time before writing; 0.02 is what the spectrum holds after the read.
  EXPECT_DOUBLE_EQ(s.LiveTime, 0.02);
  EXPECT_EQ(s.ParentFileType, "TESSAN SP");
}

// ---- identiFINDER SPC text

namespace {

// The length is passed as text so that a test can give one that is no number. Lines in extra go
// before the SpectrumText line and must bring their own line ends.
std::string SpcHeader(const std::string& name, const std::string& extra, const std::string& length) {
  return "SpectrumName : " + name + "\r\nLength       : " + length + "\r\n" + extra + "SpectrumText : 0\r\n";
}

}  // namespace

TEST_F(MorvilTextFormats, IdentiFinderInstrumentFromTheSpectrumName) {
  struct Case {
    const char* name;
    const char* parent;
    const char* information;
  };
  // The file name is the same for each case, so the SpectrumName line alone decides. The code may
  // stand inside the name, as in xIDENT2F9999, and may be in lower case; an unknown code after it
  // still gives the instrument but a vaguer crystal text.
  const Case cases[] = {
      {"IDENT1F0123", "ICx Radiation SPC (identiFINDER)",
       "The product code in the file header indicates a 1\" x 2\" sodium iodide crystal"},
      {"xIDENT2F9999", "ICx Radiation SPC (identiFINDER)",
       "The product code in the file header indicates a 1.2\" x 1.5\" sodium iodide crystal"},
      {"FIELD2614", "ICx Radiation SPC (identiFINDER)",
       "The product code in the file header indicates a 1.2\" x 1.5\" sodium iodide crystal"},
      {"identXX0000", "ICx Radiation SPC (identiFINDER)",
       "Crystal size and type were not indicated. Most likely size is 1.2\" x 1.5\" sodium iodide."},
      {"S20ABCDEF_GHIJKL", "Thermo Interceptor SPC (CZT)", kInformationPlaceholder},
      {"something", "ICx Radiation SPC Unknown Instrument", kInformationPlaceholder},
  };
  std::string data;
  // 128 lines of eight values match the announced length of 1024; a shortage would make the read
  // fail.
  for (int k = 0; k < 128; ++k) data += "1,2,3,4,5,6,7,8\r\n";
  for (const Case& c : cases) {
    Read("spectrum-0001.spc", SpcHeader(c.name, "", "1024") + data, ReadIdentiFinderSpcText);
    EXPECT_EQ(s.ReadOk, 1) << c.name;
    EXPECT_EQ(s.ParentFileType, c.parent) << c.name;
    EXPECT_EQ(s.InformationText, c.information) << c.name;
    EXPECT_EQ(s.Title, c.name);
  }
}

TEST_F(MorvilTextFormats, IdentiFinderHeaderValues) {
  struct Case {
    const char* line;
    double c0, c1, c2;
    int valid;
  };
  // The terms run from the highest power down, so the last one is the offset. With three terms a
  // is the quadratic one; with four a is cubic and is dropped, which shifts the rest: b=2.0
  // becomes the quadratic term. In the last case a=1.0 is already taken as quadratic when b=x
  // stops the line, and offset and slope stay 0 and 1.
  const Case cases[] = {
      {"CalibCoeff   : a=1.0 b=2.0 c=3.0", 3.0, 2.0, 1.0, 0},  // valid, but implausible at the top
      {"CalibCoeff   : a=1.0 b=2.0 c=3.0 d=4.0", 4.0, 3.0, 2.0, 0},
      {"CalibCoeff   : a=0.0 b=2.0 c=3.0", 3.0, 2.0, 0.0, 1},
      {"CalibCoeff   : a=0.000000000E+000 b=1.000000000E-005 c=2.876045000E+000 d=-1.500000000E+000", -1.5,
       2.876045, 1e-5, 1},
      {"CalibCoeff   : a=1.0 b=x c=3.0", 0.0, 1.0, 1.0, 0},  // the rest of the line is abandoned
  };
  // The filler line is 9 bytes, so 57 of them reach 513 bytes and carry 228 values.
  std::string data = Padded("", "5,6,7,8\r\n");
  for (const Case& c : cases) {
    // The live time key is spelled Liveime here, and the reader accepts it; the writer tested
    // further down uses Livetime.
    Read("a.spc", SpcHeader("n", std::string(c.line) + "\r\nLiveime      : 99.5\r\nRealtime     : 100.25\r\n", "abc") + data,
         ReadIdentiFinderSpcText);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[0], c.c0) << c.line;
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], c.c1) << c.line;
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[2], c.c2) << c.line;
    EXPECT_EQ(s.CalibrationValid, c.valid) << c.line;
    EXPECT_DOUBLE_EQ(s.LiveTime, 99.5);
    EXPECT_DOUBLE_EQ(s.TrueTime, 100.25);
    // "abc" as the length: every value is read and counted.
    EXPECT_EQ(s.ChannelCount, static_cast<int>(data.size() / 9 * 4));
  }
}

TEST_F(MorvilTextFormats, IdentiFinderRecordsAndDamage) {
  std::string text;
  for (int r = 1; r <= 3; ++r) {
    text += "<Record>\r\n" + SpcHeader("rec" + std::to_string(r), "", "128");
    for (int k = 0; k < 16; ++k) text += std::string(8, '0' + r).insert(1, ",").insert(3, ",") + "\r\n";
    text += "</Record>\r\n";
  }
  ASSERT_GE(text.size(), 512u);
  s.RecordNumber = 2;
  Read("a.spc", text, ReadIdentiFinderSpcText);
  EXPECT_EQ(s.RecordCount, 3);
  EXPECT_EQ(s.Title, "rec2");
  // Past the last record the reader takes the last and corrects RecordNumber to match.
  s.RecordNumber = 7;
  Read("a.spc", text, ReadIdentiFinderSpcText);
  EXPECT_EQ(s.RecordNumber, 3);
  EXPECT_EQ(s.Title, "rec3");

  // More values than the record holds are refused.
  std::string big = SpcHeader("n", "", "70000");
  // 7000 lines of ten values really supply the 70000 announced, so the refusal is about the limit
  // of 65536 and not about missing counts.
  for (int k = 0; k < 70000 / 10; ++k) big += "1,1,1,1,1,1,1,1,1,1\r\n";
  s.RecordNumber = 1;
  Read("a.spc", big, ReadIdentiFinderSpcText);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_NE(s.ErrorMessage.find("more than the 65536"), std::string::npos) << s.ErrorMessage;
  // Counts that stop before the announced length are no record: the missing ones would read as 0.
  Read("a.spc", SpcHeader("n", "", "128") + "12\r\n", ReadIdentiFinderSpcText);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  // Being refused, the file is not offered to the remaining readers, which might take it for
  // something else.
  EXPECT_TRUE(ReadRefused());
}

TEST_F(MorvilTextFormats, IdentiFinderRoundTrip) {
  s.InputPath = folder / "source-file.spe";
  s.InputFileName = "source-file.spe";
  s.ChannelCount = 1024;
  // Each count ends in .5 to show the rounding: halves go to the even neighbour, so 1.5, 2.5, 3.5
  // and 4.5 are written as 2, 2, 4 and 4.
  for (int k = 1; k <= 1024; ++k) s.Counts[k] = static_cast<float>(k % 97) + 0.5f;
  s.Title = "  my title ";
  s.TrueTime = 120.5;
  s.LiveTime = 100.25;
  s.AcquisitionDateTime = EncodeDateTime(2009, 3, 4, 10, 20, 30);
  s.EnergyCoefficients[0] = -1.5;
  s.EnergyCoefficients[1] = 2.876045;
  s.EnergyCoefficients[2] = 1e-5;
  s.CalibrationValid = 1;
  s.DateTimeRead = 1;
  const std::string text = Write("out.spc", WriteIdentiFinderSpc);
  // SpectrumName is the input file's name, and the title goes, trimmed, into Comment. Deadtime is
  // 120.5 - 100.25 = 20.25. Stoptime is the start plus the real time, shown in whole seconds,
  // hence two minutes later.
  EXPECT_NE(text.find("SpectrumName : source-file.spe\r\nXUnit        : keV\r\nYUnit        :\r\nLength       : 1024\r\n"
                      "SubSpcNum    : 0\r\nStartSubSpc  : 0\r\nStopSubSpc   : 0\r\nComment      : my title\r\n"
                      "Realtime     : 120.500\r\nLivetime     : 100.250\r\nDeadtime     : 20.25\r\n"
                      "Starttime    : 04.03.2009 10:20:30\r\nStoptime     : 04.03.2009 10:22:30\r\n"
                      "CalibPoint1  : 0.0000 0.0000\r\n"),
            std::string::npos)
      << text;
  // The coefficients are written in the reverse of their order in the array, after a cubic term of
  // zero: b is the quadratic term, c the slope and d the offset.
  EXPECT_NE(text.find("CalibCoeff   : a=0.000000000E+000 b=1.000000000E-005 c=2.876045000E+000 d=-1.500000000E+000\r\n"
                      "SpectrumText : 0\r\n2,2,4,4,6,6,8,8\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

  Read("out.spc", text, ReadIdentiFinderSpcText);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  // Compares with the rounded value, since the halves are gone from the file. ASSERT stops at the
  // first wrong channel instead of reporting a thousand.
  for (int k = 1; k <= 1024; ++k) ASSERT_EQ(s.Counts[k], static_cast<float>(RoundEven(k % 97 + 0.5))) << k;
  // The title comes back from the Comment line; in files without one, as in the instrument test,
  // it is the spectrum name.
  EXPECT_EQ(s.Title, "my title");
  EXPECT_DOUBLE_EQ(s.TrueTime, 120.5);
  EXPECT_DOUBLE_EQ(s.LiveTime, 100.25);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 2.876045);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[0], -1.5);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[2], 1e-5);
  EXPECT_EQ(s.DateTimeRead, 1);
  // The file has the day first, 04.03.2009, and this text the month first. A reader that swapped
  // them would give 4/3/2009.
  EXPECT_EQ(DateTimeToStr(s.AcquisitionDateTime), "3/4/2009 10:20:30");
}
