// The RAIDER short XML reader on synthesised results: detection by name and header lines, the
// record read (times, start date, neutron counts, reported nuclides, spectrum), the load with its
// two analysis texts, and the month-name date the reader shares with the N42 readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/portal/RaiderShortXml.h"

namespace {

using namespace n42test;

// The second nuclide has neither type nor confidence, so the expected texts show both a full line
// and a bare name.
const std::vector<std::string> kNuclides = {
    "<Nuclide>", "<NuclideName>Cs-137</NuclideName>", "<NuclideType>Industrial</NuclideType>",
    "<NuclideIDConfidenceIndication>9</NuclideIDConfidenceIndication>", "</Nuclide>",
    "<Nuclide>", "<NuclideName>K-40</NuclideName>", "</Nuclide>"};

class Raider : public N42Test {
 protected:
  // The second field is 0 for detection and 1 for the other modes.
  int Call(int mode, const std::string& path) {
    return g_SpectrumReader.ReadRaiderShortXml(ReaderRequest{mode, mode == READER_DETECT ? 0 : 1, path, 0, ""});
  }
  // Detect (must claim), open and read; the read's result.
  int ReadText(const std::string& text, int mode = READER_READ) {
    const std::string path = Write(text, "result.xml");
    // These checks are EXPECT, as a fatal ASSERT only compiles in a function returning void and
    // this one returns the read's result.
    EXPECT_EQ(Call(READER_DETECT, path), 1) << "not claimed";
    // Each read mode is paired with its own open, so the second mode is exercised from the open
    // onwards.
    EXPECT_EQ(Call(mode == READER_READ ? READER_OPEN : READER_OPEN_SECOND, path), 1);
    return Call(mode, path);
  }
};

// A date is rewritten only when it has three parts with the year first, split by hyphens or dots;
// blanks around it are dropped and other text comes back unchanged. Month 13 has no name, so
// "2010-13-05" leaves just the day and the year, "052010".
TEST(MonthNameDate, YearFirstDatesGetTheMonthName) {
  struct Case {
    const char* text;
    const char* date;
  } cases[] = {
      {"2010-03-12", "12-Mar-2010"}, {" 2010.12.01 ", "01-Dec-2010"}, {"2010-13-05", "052010"},
      {"2010-03", "2010-03"},        {"12/03/2010", "12/03/2010"},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(n42::MonthNameDate(c.text), c.date) << c.text;
}

TEST_F(Raider, DetectionNeedsTheNameAndTheHeaderLines) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    // The iterator throws when a folder is missing, so absent fixtures fail the test instead of
    // passing with nothing checked.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
  const std::string good = RaiderShortXmlDocument({});
  // The extension matches in any case and with blanks after it, while the tags must match exactly.
  // Each replace works on a copy of the good text, so a case differs from it in one place. The
  // filler rows fix how far detection looks: 49 extra lines still pass, 50 do not.
  struct Case {
    std::string text, name;
    int claimed;
  } cases[] = {
      {good, "a.xml", 1},
      {good, "a.XmL  ", 1},
      {good, "a.n42", 0},
      {std::string(good).replace(good.find("<SurveyId"), 9, "<Survey"), "a.xml", 0},
      {std::string(good).replace(good.find("<IdResult"), 9, "<idresult"), "a.xml", 0},  // as written
      {std::string(good).replace(good.find("  <Spectrum>"), 2, ""), "a.xml", 0},         // not indented
      {RaiderShortXmlDocument(std::vector<std::string>(50, "<Filler/>")), "a.xml", 0},
      {RaiderShortXmlDocument(std::vector<std::string>(49, "<Filler/>")), "a.xml", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(READER_DETECT, Write(c.text, c.name)), c.claimed) << c.name << "\n" << c.text;
  }
}

TEST_F(Raider, OpenNamesTheFile) {
  const std::string path = Write(RaiderShortXmlDocument({}), "result.xml");
  for (int mode : {READER_OPEN, READER_OPEN_SECOND}) {
    EXPECT_EQ(Call(mode, path), 1);
    // This global is compared as a C string; the device path below compares as a string object.
    EXPECT_STREQ(g_ReadInstrumentInfo, "RAIDER Short XML File");
    EXPECT_EQ(g_ReadDevicePath, "RAIDER/SHORTXML/");
  }
}

TEST_F(Raider, ReadTakesTimesNeutronsNuclidesAndSpectrum) {
  // The commented-out 99 must not become the live time, and the lower-case tag shows that the
  // read, unlike detection, ignores the case of this tag.
  std::vector<std::string> body = {"<!-- <LiveTime>99</LiveTime> -->", "<StartTime>2010.03.12T10:20:30.000Z</StartTime>",
                                   "<RealTime>61.5</RealTime>", "<livetime>60</livetime>",
                                   "<NeutronCountRate>0.5</NeutronCountRate>"};
  body.insert(body.end(), kNuclides.begin(), kNuclides.end());
  for (int mode : {READER_READ, READER_READ_SECOND}) {
    ASSERT_EQ(ReadText(RaiderShortXmlDocument(body, "1 2  3 4"), mode), 1);
    EXPECT_EQ(g_ReadStartDate, "12-Mar-2010");
    EXPECT_EQ(g_ReadStartTime, "10:20:30.000Z");
    EXPECT_EQ(g_ReadLiveTime, 60.0);
    // 0.5 per second over 61.5 s gives 30.75; the live time would give 30.
    EXPECT_EQ(g_ReadNeutronCounts, 0.5 * 61.5);  // the real time wins
    EXPECT_EQ(g_ReadRemark, "NuclideID: Cs-137, K-40");
    EXPECT_EQ(g_ReadReportedNuclides, "Reported in File:  Cs-137,  K-40");
    EXPECT_EQ(g_ReadAnalysisText,
              "Nuclides Reported in File: \r\nCs-137    Industrial   ( Confidence: 9 )\r\nK-40");
    EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 0, 3, 4}));  // two blanks: a channel of 0
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.5);
  }
}

TEST_F(Raider, EdgeCasesOfTheRead) {
  // The rate before the times: no neutron counts.
  ASSERT_EQ(ReadText(RaiderShortXmlDocument({"<NeutronCountRate>0.5</NeutronCountRate>", "<LiveTime>60</LiveTime>"})), 1);
  // The rate becomes counts when its line is met, so a time that follows comes too late.
  EXPECT_EQ(g_ReadNeutronCounts, 0.0);
  EXPECT_EQ(g_ReadRemark, "No Description Provided");
  // One channel is no spectrum.
  EXPECT_EQ(ReadText(RaiderShortXmlDocument({}, "7")), 0);
  // A nuclide without its type keeps the tag after it.
  ASSERT_EQ(ReadText(RaiderShortXmlDocument({"<NuclideName>Co-60</NuclideName>", "<LiveTime>20</LiveTime>"}, "1 2")), 1);
  EXPECT_EQ(g_ReadAnalysisText, "Nuclides Reported in File: \r\nCo-60");
  // Looking for the nuclide's type must not use up the next tag, or this live time would be lost.
  EXPECT_EQ(g_ReadLiveTime, 20.0);
}

class RaiderLoad : public LoadFixture {};

TEST_F(RaiderLoad, RecordShowsTheReportedNuclidesAndTheWindowTheResults) {
  std::vector<std::string> body = {"<StartTime>2010-03-12T10:20:30</StartTime>", "<LiveTime>60</LiveTime>"};
  body.insert(body.end(), kNuclides.begin(), kNuclides.end());
  // Here Write takes the name first and the text second, the reverse of the order in the Raider
  // fixture. Both are strings, so a swap would still compile.
  Load(Write("result.xml", RaiderShortXmlDocument(body, "1 2 3 4 5 6 7 8")));
  // This stops the test if another reader took the file, since the values below would then say
  // nothing about this one.
  ASSERT_EQ(g_LoadedByRaiderShortXml, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_FileDevicePath, "RAIDER/SHORTXML/");
  EXPECT_EQ(g_FileAnalysisText, "Nuclides Reported in File: \r\nCs-137    Industrial   ( Confidence: 9 )\r\nK-40");
  // The file's text keeps type and confidence on separate lines; the record's text and caption
  // carry the names alone.
  EXPECT_EQ(g_RecordAnalysisText, "Reported in File:  Cs-137,  K-40");
  EXPECT_EQ(g_RecordCaption, "Reported in File:  Cs-137,  K-40");
  EXPECT_EQ(g_PrimaryChannelCount, 8);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], 1.5);
}

}  // namespace
