// RIIDEye hand-held identifier files: detection, the open's records and texts, and each record's
// own start, calibration, channels and neutron counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/n42/N42LongReaderTest.h"

namespace {

using namespace n42test;

// A RIIDEye document: the instrument information, then the measurement body.
std::string RiidEyeDocument(const std::vector<std::string>& body, const std::string& model = "RIIDEye X-G") {
  // `body` goes in as given after the instrument information, so each case decides whether
  // calibrations stand before or after the spectra that name them. An empty body gives a document
  // with an instrument but no spectrum.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData>\n<Measurement>\n<InstrumentInformation>" +
         El("Manufacturer", "Thermo") + El("InstrumentModel", model) + El("InstrumentID", "4711") +
         "</InstrumentInformation>\n" + Lines(body) + "</Measurement>\n</N42InstrumentData>\n";
}

// One spectrum naming `ids` (no CalibrationIDs attribute when empty).
std::string RiidSpectrum(const std::string& ids, const std::string& start, const std::string& counts,
                         const std::string& extra = "") {
  const std::string attributes = ids.empty() ? "ID=\"S\"" : "ID=\"S\" CalibrationIDs=\"" + ids + "\"";
  // `extra` lands inside the spectrum, ahead of its channels, which lets a case nest a calibration
  // there.
  return "<Spectrum " + attributes + ">" + El("StartTime", start) + El("RealTime", "PT10S") + El("LiveTime", "PT9S") +
         extra + El("ChannelData", counts) + "</Spectrum>";
}

// The ID is what a spectrum lists in CalibrationIDs. Coefficients run offset first, then gain, so
// "0.5 2.9" is offset 0.5 and gain 2.9.
std::string EnergyPolynomial(const std::string& id, const std::string& coefficients) {
  return "<Calibration Type=\"Energy\" ID=\"" + id + "\"><Equation Model=\"Polynomial\">" +
         El("Coefficients", coefficients) + "</Equation></Calibration>";
}

// A calibration given as channel and energy pairs instead of an equation. The pairs are written in
// the order given, so a case can leave a gap between channels.
std::string EnergyPoints(const std::string& id, const std::vector<std::pair<int, double>>& points) {
  std::string text = "<Calibration Type=\"Energy\" ID=\"" + id + "\">";
  for (const auto& [x, y] : points) {
    text += "<PointXY>" + El("X", std::to_string(x)) + El("Y", std::to_string(y)) + "</PointXY>";
  }
  return text + "</Calibration>";
}

// Same form as the energy polynomial, but the single coefficient is the value the reader may take
// as resolution.
std::string Fwhm(const std::string& id, const std::string& value) {
  return "<Calibration Type=\"FWHM\" ID=\"" + id + "\"><Equation Model=\"Polynomial\">" + El("Coefficients", value) +
         "</Equation></Calibration>";
}

// The fixed 5 s differs from the spectrum's 9 s live and 10 s real time, so a check can tell which
// of the three became the neutron time.
std::string Neutrons(const std::string& counts) {
  return "<CountDoseData Detector=\"neutron\">" + El("SampleRealTime", "PT5S") + El("Counts", counts) + "</CountDoseData>";
}

// The first name is padded with blanks to show that it is trimmed. The second nuclide has a name
// alone, to show that missing type and confidence leave no filler in the text.
std::string Nuclides() {
  return "<NuclideAnalysis Software=\"x\">"
         "<Nuclide>" + El("NuclideName", " Cs-137 ") + El("NuclideType", "Industrial") +
         El("NuclideIDConfidenceIndication", "9") + El("NuclideIDConfidenceDescription", "High") + "</Nuclide>" +
         "<Nuclide>" + El("NuclideName", "K-40") + "</Nuclide></NuclideAnalysis>";
}

using RiidEye = LongReaderTest<&SpectrumReader::ReadN42RiidEye>;

TEST_F(RiidEye, DetectsTheModelTextAsWrittenNearTheStart) {
  std::string late = "<?xml version=\"1.0\"?><N42InstrumentData>";
  // The limit is not one of bytes: the model here starts after 82 characters, earlier than in the
  // accepted document, yet the fourteen extra tags in front of it get the file refused.
  for (int n = 0; n < 14; ++n) late += "<a>";
  // The model text must begin with "RIIDEye" exactly. A suffix such as " X-G" is accepted, while a
  // leading blank or lower case is not. The last case has the right model but no XML declaration,
  // and is refused for that.
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {RiidEyeDocument({}), 1},
      {RiidEyeDocument({}, " RIIDEye"), 0},
      {RiidEyeDocument({}, "riideye"), 0},
      {late + El("InstrumentModel", "RIIDEye"), 0},
      {"<N42InstrumentData>" + El("InstrumentModel", "RIIDEye") + "</N42InstrumentData>", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.claimed) << c.text;
}

TEST_F(RiidEye, RefusesTheRealFilesOfOtherFormats) {
  ExpectOtherFormatsRefused();
}

TEST_F(RiidEye, OpenCountsSpectraAndTakesInstrumentAndResults) {
  for (int mode : {READER_OPEN, READER_OPEN_SECOND}) {
    // The count is of Spectrum elements: the nuclide block between them adds nothing, and the
    // unreadable start "x" does not drop the third.
    EXPECT_EQ(Open(RiidEyeDocument({RiidSpectrum("", "2009-07-14T09:30:12", "1"), Nuclides(),
                                    RiidSpectrum("", "2009-07-14T09:30:12", "2"), RiidSpectrum("", "x", "3")}),
                   mode),
              3);
    EXPECT_STREQ(g_ReadInstrumentInfo, "Manufacter: Thermo  Model: RIIDEye X-G  ID: 4711  ");
    // Nuclides are parted by CR LF with no break after the last one.
    EXPECT_EQ(g_ReadAnalysisText, "Analysis Results in File:\r\nCs-137   Industrial   Confidence: 9 (High)\r\nK-40");
  }
  // These modes are called without an open of this file, so the path is set by hand. Each returns
  // 0.
  path_ = Write(RiidEyeDocument({}), "riideye.n42");
  for (int mode : {READER_INFO, READER_READ_FOR_SUM, READER_READ_FOR_CHART}) EXPECT_EQ(Call(mode, path_), 0);
}

// Each record keeps its own start and the calibration it names, whatever stands after it.
TEST_F(RiidEye, EachRecordTakesItsOwnStartAndNamedCalibration) {
  // The calibrations stand behind the last spectrum, so a read must look past the following
  // records to find the ones its own spectrum names. The second start is written with dots in its
  // date, which must give the same kind of date text as dashes.
  const std::string text = RiidEyeDocument({
      RiidSpectrum("EnergyCal FWHMCal", "2009-07-14T09:30:12", "1 2 3"),
      RiidSpectrum("PointCal", "2010.03.02T10:00:00", "4 5 6"),
      RiidSpectrum("", "2011-12-31T23:59:59", "7 8 9"),
      EnergyPolynomial("EnergyCal", "0.5 2.9"),
      Fwhm("FWHMCal", "7.5"),
      EnergyPoints("PointCal", {{0, 10.0}, {1, 20.0}, {2, 30.5}}),
  });
  ASSERT_EQ(Open(text), 3);

  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadStartDate, "14-Jul-2009");
  EXPECT_EQ(g_ReadStartTime, "09:30:12");
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 0.5);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 2.9);
  // A coefficient missing from the list reads as zero.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kX2], 0.0);
  EXPECT_EQ(g_ReadChannelEnergyCount, 0);
  EXPECT_EQ(g_ReadResolution, 0.0);  // 7.5 is no resolution this instrument gives
  EXPECT_EQ(g_ReadRealTime, 10.0);
  EXPECT_EQ(g_ReadLiveTime, 9.0);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));

  EXPECT_EQ(Read(2, READER_READ_SECOND), 1);
  EXPECT_EQ(g_ReadStartDate, "02-Mar-2010");
  EXPECT_EQ(g_ReadStartTime, "10:00:00");
  // With a point calibration the energies come from the list, and the coefficients are set to the
  // plain offset 0 and gain 1.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 0.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.0);
  ASSERT_EQ(g_ReadChannelEnergyCount, 3);
  EXPECT_EQ(g_ReadBoundaryEnergies, 0);
  // Channel energies are stored from index 0, so index 2 is the third point. The counts, in
  // contrast, start at index 1.
  EXPECT_FLOAT_EQ(g_ReadChannelEnergies[2], 30.5f);

  EXPECT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadStartDate, "31-Dec-2011");
  // Record 3 names no calibration. Gain 0 and no energies show that the gain 1 and the three
  // points of record 2 were cleared and not carried over.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 0.0);
  EXPECT_EQ(g_ReadChannelEnergyCount, 0);
}

TEST_F(RiidEye, ResolutionAndPointRules) {
  // Resolution is kept from 2 to 7, both ends included: 1.9 is dropped here and 7.5 in the test
  // above. The spectrum names only E and F, so the FWHM called "Other" has no effect even though
  // its 3 is in range.
  struct Case {
    std::string calibrations;
    double resolution, gain;
    int points;
  } cases[] = {
      {Fwhm("F", "2"), 2.0, 0.0, 0},
      {Fwhm("F", "7"), 7.0, 0.0, 0},
      {Fwhm("F", "1.9"), 0.0, 0.0, 0},
      {Fwhm("Other", "3"), 0.0, 0.0, 0},
      // A point out of order makes the calibration none.
      {EnergyPoints("E", {{0, 1.0}, {1, 2.0}, {5, 3.0}}), 0.0, 0.0, 0},
      // A calibration the spectrum does not name leaves the one it names.
      {EnergyPolynomial("E", "1 3 0.01") + EnergyPolynomial("Other", "9 9"), 0.0, 3.0, 0},
  };
  for (const Case& c : cases) {
    // The calibrations follow the spectrum, and each case opens a new file, so no value can come
    // from the case before.
    ASSERT_EQ(Open(RiidEyeDocument({RiidSpectrum("E F", "2009-07-14T09:30:12", "1 2"), c.calibrations})), 1);
    Read(1);
    EXPECT_EQ(g_ReadResolution, c.resolution) << c.calibrations;
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], c.gain) << c.calibrations;
    EXPECT_EQ(g_ReadChannelEnergyCount, c.points) << c.calibrations;
  }
}

TEST_F(RiidEye, CountedZeroRunsAreBoundedAndLongListsRead) {
  // In a counted list a zero is followed by the length of its run. "5 0 3 7" is 5, three zeros and
  // 7, which makes five channels. A negative length writes nothing, so 7 lands in the first
  // channel. A length of 1e300 fills up to the channel capacity, the 7 behind it is lost and the
  // read is marked as truncated.
  struct Case {
    std::string counts;
    std::vector<double> head;
    int channels;
    bool cut;
  } cases[] = {
      {"5 0 3 7", {5, 0, 0, 0, 7}, 5, false},
      {"0 -5000 7", {7}, 1, false},
      {"5 0 1e300 7", {5, 0, 0}, n42::kChannelCapacity, true},
  };
  for (const Case& c : cases) {
    const std::string spectrum = "<Spectrum ID=\"S\"><ChannelData Compression=\"CountedZeroes\">" + c.counts +
                                 "</ChannelData></Spectrum>";
    ASSERT_EQ(Open(RiidEyeDocument({spectrum})), 1);
    // Cleared before each read, so a truncation mark can only come from this record and not from
    // an earlier case.
    g_ReadStatusCode = 0;
    Read(1);
    EXPECT_EQ(g_ReadChannelCount, c.channels) << c.counts;
    for (size_t k = 0; k < c.head.size(); ++k) EXPECT_EQ(g_ReadCounts[k + 1], c.head[k]) << c.counts;
    EXPECT_EQ(g_ReadStatusCode == kReadTruncated, c.cut) << c.counts;
  }

  std::string longList;
  // Each number has five digits and a blank, which makes a list of 98,304 characters. The last
  // value, 26383, is found only if the whole list was read.
  for (int k = 0; k < 16384; ++k) longList += std::to_string(10000 + k % 90000) + " ";
  ASSERT_EQ(Open(RiidEyeDocument({RiidSpectrum("", "2009-07-14T09:30:12", longList)})), 1);
  Read(1);
  EXPECT_EQ(g_ReadChannelCount, 16384);
  EXPECT_EQ(g_ReadCounts[16384], 10000 + 16383);
}

TEST_F(RiidEye, NeutronCountsAndReportedNames) {
  ASSERT_EQ(Open(RiidEyeDocument({RiidSpectrum("", "2009-07-14T09:30:12", "1 2"), Neutrons(" 42 "), Nuclides()})), 1);
  Read(1);
  EXPECT_EQ(g_ReadNeutronCounts, 42.0);
  EXPECT_EQ(g_ReadNeutronTime, 5.0);
  // The read puts its own short list of names where the open had left the full analysis text.
  EXPECT_EQ(g_ReadAnalysisText, "Reported in File:   Cs-137,  K-40");
}

TEST_F(RiidEye, NeutronTimeFallsBackToTheLiveTime) {
  // Written out by hand because Neutrons() adds a SampleRealTime. Without one the spectrum's live
  // time of 9 s is used, not its real time of 10 s.
  const std::string neutrons = "<CountDoseData Detector=\"neutron\">" + El("Counts", "3") + "</CountDoseData>";
  ASSERT_EQ(Open(RiidEyeDocument({RiidSpectrum("", "2009-07-14T09:30:12", "1 2"), neutrons})), 1);
  Read(1);
  EXPECT_EQ(g_ReadNeutronCounts, 3.0);
  EXPECT_EQ(g_ReadNeutronTime, 9.0);
}

// These cases go through the loader, which has to pick the reader itself, and then step between
// records as the program does.
class RiidEyeLoad : public LoadFixture {};

TEST_F(RiidEyeLoad, ThreeSpectraLoadAndStep) {
  // The FWHM calibration is nested in the first spectrum, while E and P stand after the last one.
  // Both places must be found.
  const std::string text = RiidEyeDocument({
      RiidSpectrum("E F", "2009-07-14T09:30:12", "1 2 3 4", Fwhm("F", "2")),
      RiidSpectrum("P", "2009-07-14T09:31:12", "5 6 7 8"),
      RiidSpectrum("E", "2009-07-14T09:32:12", "9 10 11 12"),
      Neutrons("17"),
      EnergyPolynomial("E", "0.5 2.9"),
      EnergyPoints("P", {{0, 1.0}, {1, 2.0}, {2, 3.0}, {3, 4.0}}),
  });
  // This fixture's Write takes the file name first. The reader fixture's Write takes the text
  // first, and a swap would still compile.
  Load(Write("riideye.n42", text));
  ASSERT_EQ(g_LoadedByN42RiidEye, 1);
  EXPECT_EQ(g_LoadedByN42v2006, 0);
  EXPECT_EQ(g_RecordCount, 3);
  // The load leaves the first record read, so its resolution and gain are checked before any step.
  EXPECT_EQ(g_ReadResolution, 2.0);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[n42::kGain], 2.9);

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_ReadChannelEnergyCount, 4);
  EXPECT_EQ(g_ReadStartTime, "09:31:12");
  ReadNextRecord();
  // The neutron block stands behind the third spectrum, and its counts are checked on that record.
  EXPECT_EQ(g_ReadNeutronCounts, 17.0);
}

}  // namespace
