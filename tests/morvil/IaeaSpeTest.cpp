/*
 * Checks the SPE text writer and the two SPE readers on real files in a scratch folder, then the
 * step that picks a writer from a caption. Most tests start with Read, which puts a text on disk
 * and runs a reader on it, and then look at the one global conversion record that readers and
 * writer share. That record outlives a test, so the fixture resets the stores before each one.
 * Expected output is matched piece by piece with its CRLF line ends, so a changed blank or number
 * of decimals fails.
 */
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/IaeaSpe.h"
#include "morvil/Settings.h"
#include "morvil/WriteDispatch.h"
#include "stores/MorvilStores.h"

using namespace morvil;

class MorvilSpe : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // The reader finds its file through InputPath in the record, so the path is set and the file
  // written before it runs. The name is the same each time, so a second Read in one test replaces
  // the first file.
  void Read(const std::string& text, void (*reader)(TSpectrum&) = ReadIaeaSpe) {
    s.InputPath = folder / "in.spe";
    morvil_test::WriteFile(s.InputPath, text);
    reader(s);
  }
  // A reference to the global record, not a copy: what one step of a test leaves here is what the
  // next one sees.
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilSpe, WritesTheExchangeFormatWithItsMorvilBlock) {
  Read(morvil_test::SpeText(128));
  ASSERT_EQ(s.ReadOk, 1);
  s.Title = "Title\rwith break";
  s.Counts[2] = 1.5f;
  // A line break inside a free text must come out as a blank. Kept as it is, it would start a new
  // line in the output that could pass for an entry of its own.
  s.SampleDescription = "desc\nErrorMessage=forged";
  s.WarningText = "careful";
  s.WarningPresent = 1;
  const std::string text = FormatIaeaSpe(s);
  // The input numbered its channels 0 to 127, the writer numbers them 1 to 128. Whole counts are
  // written without decimals, the 1.5 with three.
  EXPECT_NE(text.find("$SPEC_ID:\r\nTitle with break\r\n$MEAS_TIM:\r\n100.00 120.00\r\n$DATE_MEA:\r\n3/4/2010 10:20:30\r\n"
                      "$DATA:\r\n1 128\r\n1\r\n1.500\r\n3\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("$SAMPLE_DESCRIPTION:\r\ndesc ErrorMessage=forged\r\n"), std::string::npos);
  // The three points lie at a quarter, half and three quarters of the 128 channels. With offset
  // 1.5 and gain 2, channel 32 gives 65.5, written as 66; 64 gives 129.5, written as 130; 96 gives
  // 193.5, written as 194.
  EXPECT_NE(text.find("$MCA_CAL:\r\n3\r\n1.500 2.000000 0.000000000000\r\n$ENER_FIT:\r\n1.500 2.000000 0.000000000000\r\n"
                      "$MCA_CAL_DATA:\r\n3\r\n32 66\r\n64 130\r\n96 194\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("$MORVIL:\r\nParent file specification: " + s.InputPath +
                      "\r\nSuccessful read of spectrum: Yes\r\nError message: None\r\nWarning: careful\r\n"
                      "Information: None\r\nNeutrons: not available\r\n"
                      "Number of spectral records in the parent file: 1\r\n"
                      "Record number of this spectrum in the parent file: 1\r\n"
                      "Date and time of acquisition read successfully from the original file: Yes\r\n"
                      "Live time read successfully from the original file: Yes\r\n"
                      "True time read successfully from the original file: Yes\r\n"
                      "TALMIR Tag character is: N\r\nVersion: 081201\r\nParent file type: IAEA SPE\r\n"),
            std::string::npos)
      << text;
  // The coefficients are still in the record; the flag alone must keep both calibration sections
  // out.
  s.CalibrationValid = 0;
  EXPECT_EQ(FormatIaeaSpe(s).find("$MCA_CAL"), std::string::npos);
  EXPECT_EQ(FormatIaeaSpe(s).find("$ENER_FIT"), std::string::npos);
}

TEST_F(MorvilSpe, HigherTermsAreKeptAndReadBack) {
  Read(morvil_test::SpeText(1024));
  // A fourth term that is not zero raises the number of terms written from 3 to 4, and it is
  // written with an exponent.
  s.EnergyCoefficients[3] = 2.5e-9;
  const std::string text = FormatIaeaSpe(s);
  EXPECT_NE(text.find("$MCA_CAL:\r\n4\r\n1.500 2.000000 0.000000000000 2.500000000E-009\r\n"), std::string::npos) << text;
  s.OutputPath = folder / "out.spe";
  WriteIaeaSpe(s);
  s.InputPath = s.OutputPath;
  ReadIaeaSpe(s);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[3], 2.5e-9);
  EXPECT_EQ(s.CalibrationValid, 1);
}

TEST_F(MorvilSpe, ReadsItsOwnOutputBack) {
  Read(morvil_test::SpeText(200));
  s.WarningText = "w";
  s.WarningPresent = 1;
  s.InformationText = "i";
  s.InformationPresent = 1;
  s.NeutronCounts = 12.5;
  s.NeutronsPresent = 1;
  s.PcfTagChar = 'T';
  s.OutputPath = folder / "out.spe";
  WriteIaeaSpe(s);
  s.InputPath = s.OutputPath;
  ReadIaeaSpe(s);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.WarningText, "w");
  EXPECT_EQ(s.WarningPresent, 1);
  EXPECT_EQ(s.InformationPresent, 1);
  // 12.5 went out and 12 comes back: the fraction does not survive the round trip.
  EXPECT_EQ(s.NeutronCounts, 12);
  EXPECT_EQ(s.PcfTagChar, 'T');
  EXPECT_EQ(s.ChannelCount, 200);
  EXPECT_EQ(s.Counts[200], 200);
  EXPECT_EQ(s.LiveTime, 100);
}

TEST_F(MorvilSpe, ReaderEdgeCases) {
  const std::string base = morvil_test::SpeText(130);
  // An empty tag is the default tag, not a failed read.
  Read(base + "$MORVIL:\nTALMIR Tag character is:\nWarning: None\n");
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.PcfTagChar, 'N');
  // "None" is what the writer puts when there is no warning, so it must not be read back as a
  // warning text.
  EXPECT_EQ(s.WarningPresent, 0);
  // A title holding ']' is split into title and description.
  Read("$SPEC_ID:\nA]B\n$DATA:\n0 3\n1\n2\n3\n5\n");
  // The second number after $DATA: is the last channel counted from 0, so "0 3" announces four
  // channels.
  EXPECT_EQ(s.ChannelCount, 4);
  EXPECT_EQ(s.Title, "A");
  EXPECT_EQ(s.SampleDescription, "B");
  // Gain 0 on $MCA_CAL: falls through to $ENER_FIT:.
  Read(base + "$MCA_CAL:\n2\n0 0\n");
  EXPECT_EQ(s.EnergyCoefficients[1], 2.0);
  Read("$SPEC_ID:\n[A]B\n$DATA:\n0 1\n1\n");
  // With a leading '[' the title stays whole, although it holds a ']' too.
  EXPECT_EQ(s.Title, "[A]B");
  // A missing file is the reader's own error.
  s.InputPath = folder / "missing.spe";
  ReadIaeaSpe(s);
  EXPECT_EQ(s.ErrorMessage, "Error reading the Iaea SPE spectrum file");
  EXPECT_EQ(s.ReadOk, 0);
}

TEST_F(MorvilSpe, OversizedSectionsAreRefusedOrCut) {
  std::string data = "$SPEC_ID:\nx\n$DATA:\n0 69999\n";
  for (int k = 0; k < 70000; ++k) data += "1\n";
  Read(data);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_NE(s.ErrorMessage.find("65536"), std::string::npos) << s.ErrorMessage;

  std::string mca = "$MCA_166_ID:\n1\n$DATA:\n0 1023\n";
  for (int k = 0; k < 1024; ++k) mca += " 5\n";
  // No rows follow the announced 100000, so the refusal has to come from the number itself.
  std::string table = mca + "$ENER_TABLE:\n100000\n";
  Read(table, ReadMiniMca166Spe);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_NE(s.ErrorMessage.find("65536"), std::string::npos) << s.ErrorMessage;

  // 9000 rows are too many for the spline points but are cut, not refused. Rows 0 to 8191 are
  // kept, so the top energy is 8191 * 3 = 24573.
  table = mca + "$ENER_TABLE:\n9000\n";
  for (int k = 0; k < 9000; ++k) table += std::to_string(k) + " " + std::to_string(k * 3.0) + "\n";
  Read(table, ReadMiniMca166Spe);
  EXPECT_EQ(s.SplinePointCount, 8192);
  EXPECT_EQ(s.WarningPresent, 1);
  EXPECT_EQ(s.EnergyTableCalibration, 1);
  EXPECT_EQ(g_TableMaxEnergy, 8191 * 3.0);
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "IAEA SPE miniMCA166");

  std::string points = morvil_test::SpeText(130) + "$MCA_CAL_DATA:\n2000\n";
  for (int k = 1; k <= 2000; ++k) points += std::to_string(k) + " " + std::to_string(2 * k) + "\n";
  // Takes the $ENER_FIT: section out. Its gain is 2.0 as well, so with it in place the last check
  // would pass without any fit to the points.
  Read(points.substr(0, points.find("$ENER_FIT:")) + points.substr(points.find("$MCA_CAL_DATA:")));
  EXPECT_EQ(s.WarningPresent, 1);
  EXPECT_NEAR(s.EnergyCoefficients[1], 2.0, 1e-6);
}

TEST_F(MorvilSpe, WritingDispatchLinearisesAndNamesRecords) {
  Read(morvil_test::SpeText(256));
  s.QccBinning = 1;
  s.ParentFileType = "SAM-935 QCC";
  std::string pending = "No errors found";
  SaveSpectrumInFormat(kCaptionIaeaSpe, folder / "out.txt", s, pending);
  // The message goes in and out by reference: a successful save leaves it alone, a failed one
  // replaces it.
  EXPECT_EQ(pending, "No errors found");
  EXPECT_EQ(s.OutputPath, folder / "out.spe");
  EXPECT_EQ(s.ChannelCount, 1024);
  // Two blanks are right here: "QCC" is taken out, the blank before it stays, and " linearized" is
  // added.
  EXPECT_EQ(s.ParentFileType, "SAM-935  linearized");
  EXPECT_EQ(s.InformationText,
            "This spectrum was rebinned to a linear 1024 channels, 0-3072 keV from the original non-linear "
            "256-channel binning");
  // A caption no writer handles wrote nothing and says so.
  SaveSpectrumInFormat("Morvil XML (*.mvx)", folder / "x.mvx", s, pending);
  EXPECT_EQ(pending, "Could not save to file " + folder / "x.mvx" + ": No writer for Morvil XML (*.mvx)");

  std::string path = "/d/a.spe";
  MakeRecordOutputName(path, 1, 7);
  EXPECT_EQ(path, "/d/a.spe");
  MakeRecordOutputName(path, 9, 7);
  EXPECT_EQ(path, "/d/a-007.spe");
  // The call changes the path in place, so the next case has to start from a name without a
  // suffix. Numbers are filled up to three digits, and 1234 takes four.
  path = "/d/a.spe";
  MakeRecordOutputName(path, 2000, 1234);
  EXPECT_EQ(path, "/d/a-1234.spe");
}

TEST_F(MorvilSpe, AWriterThatReportsInTheRecordHasFailed) {
  s.ErrorFlag = 0;
  EXPECT_THROW(RunWriter([](TSpectrum& r) { r.ErrorFlag = 1, r.ErrorMessage = "PCF write failed"; }, s), std::exception);
  // The writer before this one set the error flag. A writer that reports nothing must not be
  // blamed for it.
  EXPECT_NO_THROW(RunWriter([](TSpectrum&) {}, s));
}
