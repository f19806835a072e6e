/*
 * Checks the N42 2012 writer, which is driven by a step code: 0 starts a file, 1 adds a
 * measurement, 2 closes the file, and 4 probes an existing one. Steps share global stores, so a
 * probe leaves the closing tag's position and the file's calibrations for a later append to use.
 * Steps 0 to 2 return 0 or a negative status, while a probe returns the number of measurements or
 * a negative status. The layout tests call the text helpers directly; the fixture tests run the
 * steps on a scratch file, and in one case on a staged copy.
 */
#include "writers/N42Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ScratchFolder.h"
#include "support/FixturesDir.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/NoWaitGuard.h"
#include "writers/WriterTestSupport.h"

namespace {

// Matches a whole line, indentation included, so the expected texts also pin down the nesting.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(N42Layout, CountedZeroesAndNumberForms) {
  // A run of zeroes is written as 0 and its length, even for a single zero: 5, three zeroes, 2.5
  // and one zero give "5 0 3 2.5000 0 1 ". The blank after the last value belongs to the format.
  // 3.99999 must keep its digits and not be rounded up to 4.
  struct Case {
    std::vector<double> counts;
    const char* text;
  } cases[] = {
      {{5, 0, 0, 0, 2.5, 0}, "5 0 3 2.5000 0 1 "},
      {std::vector<double>(1024, 0.0), "0 1024 "},
      {{3.99999}, "3.99999 "},
      {{353.123456789, 1e-7, 1.2345e-7}, "353.123456789 1.00E-07 1.2345e-07 "},
      {{7, -3}, "7 -3 "},
      {{0.05, 0.00005, -0.5}, "0.050000 5.00E-05 -5.00E-01 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(N42CountedZeroes(c.counts.data(), static_cast<int>(c.counts.size())), c.text);
  }
}

// One value per channel, the form a spectrum with a channel below 0 takes: a negative value has the
// digits of its size above 0.
TEST(N42Layout, PlainValuesKeepTheDigitsOfNegativeValues) {
  // The same -0.5 that the counted form above writes as -5.00E-01 must come out here as -0.5000,
  // matching the form of 0.5.
  const std::vector<double> counts = {7, -3, -0.5, -12.37, -1234.5678, -0.05, -0.00005, 0, 2.5};
  EXPECT_EQ(N42PlainValues(counts.data(), static_cast<int>(counts.size())),
            "7 -3 -0.5000 -12.3700 -1234.5678 -0.050000 -5.00E-05 0 2.5000 ");
}

TEST(N42Layout, DatesYearMonthDay) {
  // With slashes the day is read first, so 03/04/2015 is 3 April. A text that does not split into
  // three date parts is given back unchanged, not emptied.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"12-Oct-2015", "2015-10-12"}, {"03/04/2015", "2015-04-03"}, {"2015.10.12", "2015-10-12"},
      {"12-Oct-15", "2015-10-12"},   {"20151012", "20151012"},     {"12-October2015-x", "12-October2015-x"},
  };
  for (const Case& c : cases) EXPECT_EQ(N42DateText(c.in), c.out) << c.in;
}

// The start as an xs:dateTime: 24-hour time, "Z" or an offset with a colon right after the time, a
// date without a time at midnight, and nothing at all for a date that is not one.
TEST(N42Layout, StartDateTimes) {
  // In the last case 24:00:01 is no valid time, so the clock falls back to midnight and the date
  // does not move on, unlike exactly 24:00:00.
  struct Case {
    const char* date;
    const char* time;
    const char* out;
  } cases[] = {
      {"NA", "NA", ""},
      {"", "10:11:12", ""},
      {"31-Feb-2015", "10:11:12", ""},
      {"12-Oct-2015", "NA", "2015-10-12T00:00:00"},
      {"12-Oct-2015", "", "2015-10-12T00:00:00"},
      {"12-Oct-2015", "12:50:00.0 Z", "2015-10-12T12:50:00.0Z"},
      {"12-Oct-2015", "12:50:00.0  Z", "2015-10-12T12:50:00.0Z"},
      {"12-Oct-2015", "03:16:38 AM", "2015-10-12T03:16:38"},
      {"12-Oct-2015", "03:16:38 PM", "2015-10-12T15:16:38"},
      {"12-Oct-2015", "12:16:38 AM", "2015-10-12T00:16:38"},
      {"12-Oct-2015", "10:15:30-0400", "2015-10-12T10:15:30-04:00"},
      {"2015-10-12", "10:15:30.25+01:00", "2015-10-12T10:15:30.25+01:00"},
      {"2015-10-12", "9:05", "2015-10-12T09:05:00"},
      // A zone cut short is no zone: none is written rather than one filled in.
      {"2015-10-12", "21:15:00.25+05:", "2015-10-12T21:15:00.25"},
      {"2015-10-12", "21:15:00.25+05", "2015-10-12T21:15:00.25"},
      {"2015-10-12", "21:15:00.2500+0", "2015-10-12T21:15:00.2500"},
      // The end of a day is the start of the next, over a month's and a year's end.
      {"2015-10-12", "24:00:00", "2015-10-13T00:00:00"},
      {"2016-02-29", "24:00:00.00Z", "2016-03-01T00:00:00.00Z"},
      {"2015-12-31", "24:00:00", "2016-01-01T00:00:00"},
      {"2015-12-31", "24:00:01", "2015-12-31T00:00:00"},
  };
  // This test has no fixture to reset the stores, so a zone kept from an earlier read is cleared
  // here. The zones expected below must come from the case texts alone.
  g_ReadStartZone = {};
  for (const Case& c : cases) EXPECT_EQ(N42StartDateTime(c.date, c.time), c.out) << c.date << " " << c.time;
}

// Gives each test a four-channel spectrum with times, start and a linear calibration. Neutrons,
// position and deviation pairs stay unset, so a test that wants them adds them itself.
class N42Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_ReadChannelCount = 4;
    const double counts[] = {5, 0, 0, 2.5};
    // Index 0 is skipped because channels are stored from 1.
    std::copy(std::begin(counts), std::end(counts), g_ReadCounts + 1);
    g_ReadRealTime = 100.25;
    g_ReadLiveTime = 99.5;
    g_ReadStartDate = "12-Oct-2015";
    g_ReadStartTime = "10:11:12";
    // Index 4 holds the constant term and 3 the gain. They are written in the opposite order,
    // constant first, and padded with zeros to five terms.
    g_ReadCalibCoeffs[4] = -1.5;
    g_ReadCalibCoeffs[3] = 3.0;
  }
  void TearDown() override { ResetAllStores(); }

  // Runs one complete save: start, one measurement numbered n, close. The order matters because
  // each step continues the file the one before it left. Failed steps are reported but do not stop
  // the helper, so the lines returned may then be incomplete.
  std::vector<std::string> WriteOne(int n = 1) {
    EXPECT_EQ(WriteN42v2012File({0, 0, path_}), 0);
    EXPECT_EQ(WriteN42v2012File({1, n, path_}), 0);
    EXPECT_EQ(WriteN42v2012File({2, 0, path_}), 0);
    return FileLines(path_);
  }

  // Must stay declared before path_, whose initializer uses it; members are initialized in
  // declaration order.
  platform::testing::ScratchFolder folder_;
  std::string path_ = folder_ / "out.n42";
};

TEST_F(N42Writer, AnInteractiveSaveOfOneSpectrum) {
  // The number passed in ends up in the ids: Saved3 for the measurement and Saved3G1 for its
  // spectrum.
  const auto lines = WriteOne(3);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
  EXPECT_EQ(lines[1], "<RadInstrumentData xmlns=\"http://physics.nist.gov/N42/2011/N42\">");
  EXPECT_EQ(lines.back(), "</RadInstrumentData>");
  for (const char* line : {
           "        <RadInstrumentClassCode>Radionuclide Identifier</RadInstrumentClassCode>",
           "    <RadDetectorInformation id=\"DetectorN1\">",
           "    <EnergyCalibration id=\"ECal_1\">",
           "        <CoefficientValues>-1.50000e+00 3.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00</CoefficientValues>",
           "    <RadMeasurement id=\"Saved3\">",
           "        <StartDateTime>2015-10-12T10:11:12</StartDateTime>",
           "        <RealTimeDuration>PT100.250S</RealTimeDuration>",
           "        <Spectrum id=\"Saved3G1\" radDetectorInformationReference=\"DetectorG1\" energyCalibrationReference=\"ECal_1\">",
           "            <LiveTimeDuration>PT99.500S</LiveTimeDuration>",
           "            <ChannelData compressionCode=\"CountedZeroes\">5 0 2 2.5000 </ChannelData>",
       }) {
    EXPECT_TRUE(Has(lines, line)) << line;
  }
  // Occupancy is written only in the batch form, which the next test switches on.
  EXPECT_FALSE(Has(lines, "        <OccupancyIndicator>false</OccupancyIndicator>"));
  // Writing also rewrites the stored start date, from 12-Oct-2015 to year-month-day. Code that
  // reads the store after a save sees the new form.
  EXPECT_EQ(g_ReadStartDate, "2015-10-12");
}

TEST_F(N42Writer, ABatchMeasurementWithNeutronsPositionAndAnExistingCalibration) {
  // This flag selects the batch form: a portal class code, ids starting with Sample instead of
  // Saved, and an occupancy element.
  g_QuietLoad = 1;
  // An id of 0 means that no new calibration element is written. The spectrum then only refers to
  // one, here ECal_2 from the reference number 2, as no calibrations were collected from a file.
  g_N42NewCalibrationId = 0;
  g_N42CalibrationRef = 2;
  g_ReadNeutronCounts = 12;
  g_ReadNeutronTime = 60;
  g_ReadGpsLatitude = 35.5;
  g_ReadGpsLongitude = -106.25;
  const auto lines = WriteOne(7);
  for (const char* line : {
           "        <RadInstrumentClassCode>Spectroscopic Portal Monitor</RadInstrumentClassCode>",
           "    <RadMeasurement id=\"Sample7\">",
           "        <Spectrum id=\"Sample7G1\" radDetectorInformationReference=\"DetectorG1\" energyCalibrationReference=\"ECal_2\">",
           "        <GrossCounts id=\"Sample7N1\" radDetectorInformationReference=\"DetectorN1\">",
           "            <LiveTimeDuration>PT60.000S</LiveTimeDuration>",
           "            <CountData>12.000000</CountData>",
           "                    <Latitude>35.500000</Latitude>",
           "                    <Longitude>-106.250000</Longitude>",
           "        <OccupancyIndicator>false</OccupancyIndicator>",
       }) {
    EXPECT_TRUE(Has(lines, line)) << line;
  }
  // The search is case-sensitive, so the energyCalibrationReference attribute with its small e
  // does not count. Only a calibration element would.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("EnergyCalibration") != std::string::npos; }),
            0);
  // Latitude and longitude were set without an elevation, so that element has to be left out and
  // not written with a filler value.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("<Elevation>") != std::string::npos; }),
            0);
}

TEST_F(N42Writer, BoundaryValuesAndDeviationPairs) {
  // Four channels need five edges, since the upper end of the last channel is listed too.
  g_ReadChannelEnergyCount = 5;
  g_ReadBoundaryEnergies = 1;
  const float edges[] = {0, 2, 5, 9, 14};
  std::copy(std::begin(edges), std::end(edges), g_ReadChannelEnergies);
  g_ReadCalibCoeffs[4] = 0.0;
  g_ReadCalibCoeffs[3] = 1.0;
  g_ReadDeviationPairsOn = 1;
  g_ReadDeviationPairCount = 2;  // the real pairs: every one is written
  // Energies and deviations are two parallel lists, written as two elements; the pair is formed by
  // position alone.
  const double energies[] = {100, 200}, deviations[] = {1.5, -2};
  std::copy(std::begin(energies), std::end(energies), g_ReadDeviationEnergies);
  std::copy(std::begin(deviations), std::end(deviations), g_ReadDeviations);
  const auto lines = WriteOne();
  EXPECT_TRUE(Has(lines, "        <EnergyBoundaryValues>0.000 2.000 5.000 9.000 14.000 </EnergyBoundaryValues>"));
  EXPECT_TRUE(Has(lines, "        <EnergyValues>100.000 200.000 </EnergyValues>"));
  EXPECT_TRUE(Has(lines, "        <EnergyDeviationValues>1.500 -2.000 </EnergyDeviationValues>"));
}

TEST_F(N42Writer, AStartThatIsNotADateIsLeftOut) {
  // Both texts hold characters that would break the markup. As the date cannot be read, the whole
  // start element is dropped, while the rest of the measurement is still written.
  g_ReadStartTime = "10:11<12&";
  g_ReadStartDate = "a\"b";
  const auto lines = WriteOne();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("StartDateTime") != std::string::npos; }),
            0);
  EXPECT_TRUE(Has(lines, "        <RealTimeDuration>PT100.250S</RealTimeDuration>"));
}

// A spectrum with a channel below 0 (a background-subtracted one) is written one plain value per
// channel, without the counted-zeroes code whose readers take 0 or less as a run of zeroes.
TEST_F(N42Writer, NegativeChannelsAreWrittenOneValueEach) {
  g_ReadChannelCount = 8;
  // The two neighbouring zeroes must appear as "0 0". In the counted form they would be "0 2",
  // which a plain reader would take for a count of 2.
  const double counts[] = {5, -3, 0, 0, 2.5, -0.5, 0.05, 0};
  std::copy(std::begin(counts), std::end(counts), g_ReadCounts + 1);
  EXPECT_TRUE(Has(WriteOne(), "            <ChannelData>5 -3 0 0 2.5000 -0.5000 0.050000 0 </ChannelData>"));
}

TEST_F(N42Writer, FailuresLeaveTheFileAsItWas) {
  // Records the waits asked for, so that the test can check them.
  NoWaitGuard waits;
  EXPECT_EQ(WriteN42v2012File({0, 0, folder_ / "missing/x.n42"}), -1);
  // Exactly one wait of 400 is asked for when the file cannot be created.
  EXPECT_EQ(waits.Waits(), std::vector<int>{400});
  // Code 3 reports success without creating a file, which the next check confirms.
  EXPECT_EQ(WriteN42v2012File({3, 0, path_}), 0);
  EXPECT_FALSE(platform::FileExists(path_));
  g_ReadChannelCount = 20000;
  // Distinct nonzero counts cannot be shortened to zero runs. The numbers 1 to 20000 take 88894
  // digits plus 20000 blanks, far more than the 1000 bytes the limit below leaves, so adding the
  // measurement has to fail.
  for (int c = 1; c <= 20000; ++c) g_ReadCounts[c] = c;
  ASSERT_EQ(WriteN42v2012File({0, 0, path_}), 0);
  const std::string old = FileBytes(path_);
  EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) + 1000, [&] { return WriteN42v2012File({1, 1, path_}); }), -1);
  // A half-written measurement must not remain: the bytes are the same as before the failed step.
  EXPECT_EQ(FileBytes(path_), old);
}

// A failed ASSERT returns only from this helper, not from the test calling it. The test is marked
// as failed but runs on.
void Put(const std::string& path, const std::string& text) { ASSERT_TRUE(platform::WriteWholeFile(path, text)); }

// The least a probe accepts at the front of a file: declaration, root element and class code. The
// namespace value does not matter to it, as "n" passes.
const char* const kHead =
    "<?xml version=\"1.0\"?>\r\n<RadInstrumentData xmlns=\"n\">\r\n<RadInstrumentInformation>\r\n"
    "<RadInstrumentClassCode>x</RadInstrumentClassCode></RadInstrumentInformation>\r\n";

TEST_F(N42Writer, TheProbeTellsN42FilesFromOthers) {
  struct Case {
    const char* what;
    std::string text;  // nullopt-like: empty means the file is missing
    int status;
  };
  // Status -1 is a file that cannot be read, -2 one that is not N42 of this kind, and -3 one whose
  // closing tag is absent or followed by more than blanks. The last case gives 2: both
  // measurements count, with or without an id, but the RadMeasurementGroup does not, although its
  // name begins the same way.
  const Case cases[] = {
      {"missing", "", -1},
      {"no declaration", "<RadInstrumentData><RadInstrumentClassCode/></RadInstrumentData>", -2},
      {"2006 root", "<?xml version=\"1.0\"?><N42InstrumentData><RadInstrumentClassCode/></N42InstrumentData>", -2},
      {"root too late", "<?xml version=\"1.0\"?><a><b><c><d><e><RadInstrumentData><RadInstrumentClassCode/>"
                        "</RadInstrumentData>", -2},
      {"no class code", "<?xml version=\"1.0\"?><RadInstrumentData><Remark/></RadInstrumentData>", -2},
      {"old class element", "<?xml version=\"1.0\"?><RadInstrumentData><RadInstrumentClass>x</RadInstrumentClass>"
                            "</RadInstrumentData>", 0},
      {"cut short", std::string(kHead) + "<RadMeasurement id=\"a\"></RadMeasurement>", -3},
      {"text behind the close", std::string(kHead) + "</RadInstrumentData>\r\n<!-- more -->\r\n", -3},
      {"blanks behind the close", std::string(kHead) + "<RadMeasurement id=\"a\"></RadMeasurement>"
                                  "<RadMeasurement></RadMeasurement><RadMeasurementGroup/>"
                                  "</RadInstrumentData>\r\n \t\r\n", 2},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ / "probe.n42";
    // Removes the file of the previous case, so a case with empty text really probes a missing
    // one.
    std::remove(path.c_str());
    if (!c.text.empty()) Put(path, c.text);
    EXPECT_EQ(WriteN42v2012File({4, 0, path}), c.status) << c.what;
  }
  // A real instrument file: seven measurements that share a single calibration, which the probe
  // also leaves in the store.
  EXPECT_EQ(WriteN42v2012File({4, 0, std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml"}), 7);
  ASSERT_EQ(g_N42FileCalibrationCount, 1);
  EXPECT_EQ(g_N42FileCalibrations[0].id, "ENCAL");
  EXPECT_DOUBLE_EQ(g_N42FileCalibrations[0].coefficients[1], 0.3662);
  EXPECT_EQ(WriteN42v2012File({4, 0, std::string(VANTOREL_FIXTURES) + "/n42-2011/Alarm.xml"}), -2);
}

TEST_F(N42Writer, TheProbeCollectsTheFileCalibrations) {
  std::string text = kHead;
  // Four elements, of which two are to be collected. The one with an unclosed quote in its id and
  // the empty one named Spectrum must not add entries.
  text += "<EnergyCalibration id='A'><CoefficientValues>1 2 3 4 5 6</CoefficientValues>"
          "<EnergyValues>100 200 300</EnergyValues><EnergyDeviationValues>1 2</EnergyDeviationValues>"
          "</EnergyCalibration>\r\n"
          "<EnergyCalibration reference=\"B\"><EnergyBoundaryValues>0 1 2</EnergyBoundaryValues>"
          "<EnergyValues>300 200 100</EnergyValues></EnergyCalibration>\r\n"
          "<EnergyCalibration id=\"open><CoefficientValues>9</CoefficientValues></EnergyCalibration>\r\n"
          "<EnergyCalibration id=\"Spectrum\"></EnergyCalibration>\r\n";
  text += "</RadInstrumentData>";
  Put(path_, text);
  // The status is 0 because the file has calibrations but no measurement; that is still a valid
  // file to append to.
  ASSERT_EQ(WriteN42v2012File({4, 0, path_}), 0);
  // The position is the offset of the closing tag's first character. The tag has 20 characters and
  // ends the text.
  EXPECT_EQ(g_N42CloseTagPosition, static_cast<int64_t>(text.size() - 20));
  ASSERT_EQ(g_N42FileCalibrationCount, 2);
  const N42FileCalibration& a = g_N42FileCalibrations[0];
  EXPECT_EQ(a.id, "A");
  // Six coefficients are in the file, but only the first five are kept.
  EXPECT_EQ(std::vector<double>(a.coefficients, a.coefficients + 5), (std::vector<double>{1, 2, 3, 4, 5}));
  // A guard point is put at each end, so every ordinary energy lies between two points.
  EXPECT_EQ(std::vector<double>(a.energies, a.energies + 5), (std::vector<double>{-1e6, 100, 200, 300, 1e6}));
  // The first and last deviations are repeated for the guard points, so 1 2 becomes 1 1 2 2 and
  // the point count is 4.
  EXPECT_EQ(std::vector<double>(a.deviations, a.deviations + 4), (std::vector<double>{1, 1, 2, 2}));
  EXPECT_EQ(a.pointCount, 4);
  EXPECT_EQ(a.kind, 0);
  const N42FileCalibration& b = g_N42FileCalibrations[1];
  // This element has no id, so the name is taken from its reference attribute.
  EXPECT_EQ(b.id, "B");
  EXPECT_EQ(b.kind, 3);
  EXPECT_EQ(b.boundaryText, "0 1 2");
  // Without coefficients in the element the gain is 1, not 0.
  EXPECT_EQ(b.coefficients[1], 1.0);
  // The energies fall here, so the guard points swap signs and the list stays in one direction
  // throughout.
  EXPECT_EQ(std::vector<double>(b.energies, b.energies + 5), (std::vector<double>{1e6, 300, 200, 100, -1e6}));
  EXPECT_EQ(b.pointCount, 0);  // no deviations
}

TEST_F(N42Writer, AppendsInPlaceOfTheClosingTagReferringToTheFileCalibration) {
  WriteOne(1);
  std::string old = FileBytes(path_);
  // The added calibration stands first in the file, which makes it index 0 and moves ECal_1 to
  // index 1.
  old.insert(old.find("    <EnergyCalibration id=\"ECal_1\">"), "    <EnergyCalibration id=\"Old&amp;\"></EnergyCalibration>\r\n");
  Put(path_, old);
  // The probe has to come before the append: it stores the closing tag's position and the list of
  // calibrations that the append relies on.
  ASSERT_EQ(WriteN42v2012File({4, 0, path_}), 1);
  ASSERT_EQ(g_N42FileCalibrationCount, 2);
  // The stored position must point at the tag itself, with only the line end behind it.
  EXPECT_EQ(old.substr(static_cast<size_t>(g_N42CloseTagPosition)), "</RadInstrumentData>\r\n");
  g_N42AppendInPlace = 1;
  g_N42NewCalibrationId = 0;
  // Once a probe has collected calibrations, the reference is an index into that list counted from
  // 0, and the spectrum gets the id found there.
  g_N42CalibrationRef = 1;  // the file's "ECal_1"
  ASSERT_EQ(WriteN42v2012File({1, 2, path_}), 0);
  ASSERT_EQ(WriteN42v2012File({2, 0, path_}), 0);
  const std::string both = FileBytes(path_);
  EXPECT_EQ(both.substr(0, static_cast<size_t>(g_N42CloseTagPosition)), old.substr(0, static_cast<size_t>(g_N42CloseTagPosition)));
  const auto lines = CrLfLines(both);
  // The new measurement takes the place of the old closing tag, and step 2 writes the tag again.
  // Two tags here would mean the old one had been left in the middle.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "</RadInstrumentData>"), 1);
  EXPECT_EQ(lines.back(), "</RadInstrumentData>");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "    <EnergyCalibration id=\"ECal_1\">"), 1);
  EXPECT_TRUE(Has(lines, "        <Spectrum id=\"Saved2G1\" radDetectorInformationReference=\"DetectorG1\""
                         " energyCalibrationReference=\"ECal_1\">"));
  // Besides counting both measurements, this probe finds the closing tag at its new position for
  // the next append.
  EXPECT_EQ(WriteN42v2012File({4, 0, path_}), 2);

  g_N42CalibrationRef = 0;  // an id that needs escaping goes back as it was written
  const std::string before = FileBytes(path_);
  NoWaitGuard waits;
  // The limit equals the present size, so the file cannot grow. After the failure the same step
  // succeeds without a new probe, which shows that the position and the references are still
  // usable.
  EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(before.size()), [&] { return WriteN42v2012File({1, 3, path_}); }), -1);
  EXPECT_EQ(FileBytes(path_), before);
  ASSERT_EQ(WriteN42v2012File({1, 3, path_}), 0);
  EXPECT_TRUE(Has(FileLines(path_), "        <Spectrum id=\"Saved3G1\" radDetectorInformationReference=\"DetectorG1\""
                                    " energyCalibrationReference=\"Old&amp;\">"));
}

TEST_F(N42Writer, AProbeAndAppendOnOneStagedCopyReachTheFileOnlyWhenCommitted) {
  WriteOne(1);
  const std::string old = FileBytes(path_);
  platform::StagedFile staged;
  ASSERT_TRUE(staged.Begin(path_, -1));
  // The fourth member sends a step to the staged copy in place of the file at the path. The probe
  // has to use the copy as well, because its positions are applied to that copy.
  ASSERT_EQ(WriteN42v2012File({4, 0, path_, &staged}), 1);
  g_N42AppendInPlace = 1;
  // The file has ECal_1 only, so this append brings its own calibration, ECal_2, and refers to it.
  g_N42NewCalibrationId = 2;
  g_N42CalibrationRef = 2;
  ASSERT_EQ(WriteN42v2012File({1, 2, path_, &staged}), 0);
  ASSERT_EQ(WriteN42v2012File({2, 0, path_, &staged}), 0);
  // All steps are done, yet the file itself must not have changed before the commit.
  EXPECT_EQ(FileBytes(path_), old);
  ASSERT_TRUE(staged.Commit());
  g_N42AppendInPlace = 0;
  EXPECT_EQ(WriteN42v2012File({4, 0, path_}), 2);
  EXPECT_EQ(g_N42FileCalibrationCount, 2);

  g_N42AppendInPlace = 1;  // no closing tag known: nothing is written over
  // Cleared by hand because the probe just above has stored a valid position.
  g_N42CloseTagPosition = 0;
  const std::string whole = FileBytes(path_);
  ASSERT_EQ(WriteN42v2012File({1, 3, path_}), 0);
  // The old content, closing tag included, has to be an untouched prefix of the new file: the
  // measurement goes to the end.
  EXPECT_EQ(FileBytes(path_).compare(0, whole.size(), whole), 0);
}

}  // namespace
