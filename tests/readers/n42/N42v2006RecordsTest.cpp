// The open scan and the record reads of generic N42 2006 files, the two real files, and the
// damaged or extreme files the reader must survive.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "N42Fixture.h"
#include "load/FileParameters.h"
#include "load/ProbeChain.h"
#include "platform/Files.h"

namespace {

using namespace n42test;

class N42Records : public N42Test {};

std::string RealFile(const std::string& name) { return std::string(VANTOREL_FIXTURES) + "/n42/" + name; }

// Two measurements: an item with everything, a background with little.
std::string GenericTwoRecords() {
  // The second measurement leaves out its start time, live time and calibration, so that reading
  // it shows what stands in for each. The neutron data sits outside both measurements.
  return Document({
      Header("Acme", "Gamma 100"),
      "<CountDoseData Detector=\"He-3\" DetectorType=\"Neutron\">",
      El("SampleRealTime", "PT10S"),
      El("CountRate", "2.5", "Units=\"CPS\""),
      "</CountDoseData>",
      Measurement({El("StartTime", "2012-03-04T05:06:07Z"), El("RealTime", "PT360.5S"), El("LiveTime", "350.25"),
                   El("SourceType", "Item"), El("Description", "Shelf sample"), PolyCalibration("1 2.5 0.001"),
                   Channels("5 0 3 7", true)}),
      Measurement({El("RealTime", "360.5"), El("SourceType", "Background"), Channels("1 2 3")}),
  });
}

// The start texts cut or mark a zone; the read keeps it whole beside them, as the 2011 readers do,
// so that a save writes it.
TEST_F(N42Records, TheReadKeepsTheStartZoneWhole) {
  // The fraction is cut, not rounded, to one digit: 19.25 gives 19.2. An offset is dropped from
  // the time text while Z stays as a separate " Z", and a start without a zone gives an empty one.
  for (const auto& [start, time, zone] : {std::tuple{"2024-03-05T23:45:19.25+05:30", "23:45:19.2", "+05:30"},
                                          std::tuple{"2024-03-05T12:50:00.5-05:00", "12:50:00.5", "-05:00"},
                                          std::tuple{"2012-03-04T05:06:07Z", "05:06:07 Z", "Z"},
                                          std::tuple{"2012-03-04T05:06:07", "05:06:07", ""}}) {
    SCOPED_TRACE(start);
    // Cleared for each case, so a zone left by the case before cannot pass for the one read now.
    g_ReadStartZone = {};
    ASSERT_EQ(OpenText(Document({Header("Acme", "Gamma 100"), Measurement({El("StartTime", start), Channels("1 2 3")})})), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStartTime, time);
    EXPECT_EQ(g_ReadStartZone.zone, zone);
    // The zone is kept together with the time text it belongs to, and the two copies of that text
    // must agree.
    EXPECT_EQ(g_ReadStartZone.time, g_ReadStartTime);
  }
}

TEST_F(N42Records, GenericFileGivesEachMeasurementItsRecord) {
  ASSERT_EQ(OpenText(GenericTwoRecords()), 2);
  EXPECT_EQ(g_ReadAnalysisText, "");

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{5, 0, 0, 0, 7}));
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 360.5);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 350.25);
  EXPECT_EQ(g_ReadStartDate, "2012-03-04");
  EXPECT_EQ(g_ReadStartTime, "05:06:07 Z");
  EXPECT_EQ(g_ReadRemark, "Shelf sample");
  // The coefficients are stored backwards: index 4 holds the offset, 3 the gain and 2 the
  // quadratic term, so "1 2.5 0.001" fills 4, 3 and 2 in that order.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.001);
  EXPECT_EQ(g_ReadCalibForm, 3);
  // File-level He-3 counts belong to record 1 only.
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 25);
  // The file gives a rate, not a count: 2.5 counts per second over the 10 s sample time make the
  // 25 checked above.
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 10);

  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 360.5);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);  // none given
  EXPECT_EQ(g_ReadRemark, "Background: ");
  EXPECT_EQ(g_ReadStartDate, "2012-03-04");  // the file's first start time
  // A record without neutron data reads -1, which keeps it apart from a measured count of 0.
  EXPECT_EQ(g_ReadNeutronCounts, -1);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 2.5);  // the file's last calibration stands in for its own

  EXPECT_EQ(Read(0), 0);  // a read returns the record it was asked for
}

// A read clears no more than its own lists wrote: zero runs and an empty list must not show the
// counts an earlier read left in the read result.
// Neutrons counted beside a spectrum without a time of their own were counted over the whole
// measurement: their rate is over its real time, the live time only when no real time is given.
TEST_F(N42Records, NeutronsWithoutTheirOwnTimeTakeTheMeasurementsRealTime) {
  // An empty text leaves the element out of the file. With both times given the real time, 110,
  // wins over the live time, 100; the live time is used in the second row alone, where there is no
  // real time.
  const struct {
    const char* real;
    const char* live;
    double neutronTime;
  } times[] = {{"PT110S", "PT100S", 110}, {"", "PT100S", 100}, {"PT110S", "", 110}};
  // The two ways of writing neutrons must give the same result: a NeutronCounts element inside the
  // spectrum, or a separate GrossCount of a neutron detector after it.
  for (const bool inSpectrum : {true, false}) {
    for (const auto& t : times) {
      SCOPED_TRACE(std::string(inSpectrum ? "NeutronCounts" : "neutron GrossCount") + ", real " + t.real +
                   ", live " + t.live);
      std::string spectrum = "<Spectrum>\n";
      if (*t.real) spectrum += El("RealTime", t.real) + "\n";
      if (*t.live) spectrum += El("LiveTime", t.live) + "\n";
      if (inSpectrum) spectrum += El("NeutronCounts", "42") + "\n";
      spectrum += Channels("1 2 3") + "\n</Spectrum>\n";
      // The gross count carries a ChannelData list of its own, yet the open below must still count
      // one record, so this list may not be taken for a second spectrum.
      if (!inSpectrum) spectrum += "<GrossCount DetectorType=\"Neutron\">" + Channels("42") + "</GrossCount>\n";
      ASSERT_EQ(OpenText(Document({Header("Acme", "Gamma 100"), "<Measurement>", spectrum, "</Measurement>"})), 1);
      ASSERT_EQ(Read(1), 1);
      EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 42);
      EXPECT_DOUBLE_EQ(g_ReadNeutronTime, t.neutronTime);
    }
  }
}

TEST_F(N42Records, ZeroChannelsNeverShowAnEarlierReadsCounts) {
  ASSERT_EQ(OpenText(Document({Measurement({Channels("7 7 7 7 7 7")}), Measurement({Channels("0 3 9 0 1", true)}),
                               Measurement({"<ChannelData></ChannelData>"})})),
            3);
  // Reading record 1 first fills six channels with 7, which is what a read that skips its zeros
  // would let through. Record 2 is 0, 0, 0, 9, 0, because "0 3" is a run of three zeros and "0 1"
  // a run of one.
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(Counts(), (std::vector<double>{0, 0, 0, 9, 0}));
  // Puts the 7s back, since the read of record 2 has already overwritten some of them, so that the
  // empty list of record 3 is tested against old counts too.
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(Read(3), 3);
  EXPECT_EQ(Counts(), (std::vector<double>{0, 0, 0}));
}

// The record reads keep the file open between calls: a file changed in place, replaced, or no
// longer readable must read as it is now.
TEST_F(N42Records, ReadsSeeTheFileAsItIsNowBetweenCalls) {
  const std::string before = Document({Measurement({Channels("11 12 13")}), Measurement({Channels("21 22 23")})});
  ASSERT_EQ(OpenText(before), 2);
  ASSERT_EQ(Read(2), 2);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{11, 12, 13}));

  std::string changed = before;
  // The new numbers are as long as the old ones, so the record positions found by the one open
  // above still hold. A change of length would move record 2 away from its stored position.
  changed.replace(changed.find("11 12 13"), 8, "41 42 43");
  changed.replace(changed.find("21 22 23"), 8, "51 52 53");
  {
    // Writing through "r+b" keeps the same file and size, so neither can reveal the change. The
    // inner block ends the writer's life before the next read.
    platform::File inPlace;  // the same file, the same size
    ASSERT_TRUE(inPlace.Open(path_, "r+b"));
    ASSERT_EQ(inPlace.Write(changed.data(), changed.size()), changed.size());
  }
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{41, 42, 43}));
  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(Counts(), (std::vector<double>{51, 52, 53}));

  changed.replace(changed.find("41 42 43"), 8, "61 62 63");
  // The positions are still good here, but the name now leads to different contents, so a read
  // from a handle kept on the old file would return 41 42 43.
  ASSERT_TRUE(platform::WriteWholeFile(path_, changed));  // a new file under the old name
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{61, 62, 63}));

  ASSERT_TRUE(platform::DeleteFile(path_));
  // The deleted file must give 0, not the record that was read a moment ago.
  EXPECT_EQ(Read(1), 0);
}

TEST_F(N42Records, SpectrumTagsWithoutChannelDataBetweenCountOnce) {
  // Two nested Spectrum tags with one list of channels between them make one record, and the
  // second measurement makes the other, hence 2.
  EXPECT_EQ(OpenText(Document({"<Measurement><Spectrum><Spectrum>" + Channels("1") + "</Spectrum></Spectrum></Measurement>",
                               Measurement({Channels("2")})})),
            2);
}

TEST_F(N42Records, CalibrationFallbacksInOrder) {
  // There are three sources here: a file-level calibration, an identified one that is written
  // twice with gains 1.5 and 9, and one inside the third measurement. Different numbers in each
  // show which one a read has used.
  const std::string text = Document({
      "<EnergyCalibration Reference=\"EnergyCalibration1\">", El("Coefficients", "2 3 0.0001"),
      "</EnergyCalibration>",
      "<Calibration Type=\"Energy\" ID=\"calA\"><Equation Model=\"Polynomial\">" + El("Coefficients", "0 1.5") +
          "</Equation></Calibration>",
      "<Calibration Type=\"Energy\" ID=\"calA\"><Equation Model=\"Polynomial\">" + El("Coefficients", "0 9") +
          "</Equation></Calibration>",
      Measurement({Channels("1 2")}),
      Measurement({Channels("1 2")}, "CalibrationIDs=\"calA\""),
      Measurement({El("Calibration", "<Equation Model=\"FullRangeFraction\">" + El("Coefficients", "0 3000 0 0") +
                                         "</Equation>",
                      "Type=\"Energy\""),
                   Channels("0 1024", true)}),
  });
  ASSERT_EQ(OpenText(text), 3);
  // The first of the two entries is the one kept, which the gain of 1.5 read further down
  // confirms.
  EXPECT_EQ(g_N42CalibTable[1].count, 1);  // the same ID twice gives one entry

  Read(1);  // nothing of its own: the file's default
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 2);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.0001);

  // An identified calibration only where the default left no gain.
  g_N42DefaultCalib[1] = N42DefaultCalib{};
  Read(2);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 1.5);

  Read(3);  // full-range fraction over its 1,024 channels
  EXPECT_EQ(g_ReadChannelCount, 1024);
  // The full range of 3000 over 1024 channels gives 2.9296875 per channel, and the offset is half
  // a channel, 1.46484375. The channel count comes from the zero run "0 1024", so the conversion
  // needs the channel list to be read first.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.9296875);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.46484375);
}

TEST_F(N42Records, LowerEdgeTableAndFullRangeFractionWithoutChannels) {
  const std::string text = Document({
      Measurement({"<Calibration Type=\"Energy\"><Equation Model=\"Other\" Form=\"Lower edge\">" +
                       El("Coefficients", "0 10 20 30") + "</Equation></Calibration>",
                   Channels("1 2 3")}),
      Measurement({El("Calibration", "<Equation Model=\"FullRangeFraction\">" + El("Coefficients", "0 3000") +
                                         "</Equation>",
                      "Type=\"Energy\""),
                   Channels("0 0", true)}),
  });
  ASSERT_EQ(OpenText(text), 2);
  Read(1);
  // Three channels need four edges, one more than there are counts. Each is kept as it stands in
  // the file, from index 0.
  EXPECT_EQ(g_ReadChannelEnergyCount, 4);
  EXPECT_EQ(g_ReadBoundaryEnergies, 1);
  EXPECT_FLOAT_EQ(g_ReadChannelEnergies[3], 30);
  // The entry after the last edge is set 1000 above it, so 30 is followed by 1030.
  EXPECT_FLOAT_EQ(g_ReadChannelEnergies[4], 1030);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 1);
  // No channels: the fraction is not converted (no division by 0).
  Read(2);
  // The list "0 0" is a run of no zeros, so the record has no channels. The gain then stays at the
  // raw 3000 of the file.
  EXPECT_EQ(g_ReadChannelCount, 0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3000);
}

TEST_F(N42Records, AnotherEquationModelFailsTheRead) {
  const std::string text = Document({Measurement(
      {"<Calibration Type=\"Energy\"><Equation Model=\"Spline\">" + El("Coefficients", "1 2") +
           "</Equation></Calibration>",
       Channels("1 2 3")})});
  // The record count from the open is no promise that each record can be read: a caller has to
  // check the result of the read as well.
  ASSERT_EQ(OpenText(text), 1);  // the open takes it as a polynomial
  EXPECT_EQ(Read(1), 0);
}

TEST_F(N42Records, AnalysisTextOfThreatsAndNuclides) {
  // Repeats are put in on purpose. The second "Gamma Alarm" is dropped, the long threat text is
  // left out whole instead of being cut, and Cs-137 keeps its first entry with confidence 0.90,
  // not the later 0.50. Co-60 is named just in a measurement, so it is listed without type or
  // confidence.
  const std::string text = Document({
      El("ThreatDescription", "Gamma Alarm"), El("ThreatDescription", "Gamma Alarm"),
      El("ThreatDescription", "Neutron Alarm"), El("ThreatDescription", "A threat text far too long to show"),
      "<NuclideAnalysis ActivityUnits=\"uCi\">",
      "<Nuclide>" + El("NuclideName", "Cs-137") + El("NuclideType", "Industrial") +
          El("NuclideIDConfidenceIndication", "0.9") + "</Nuclide>",
      "<Nuclide>" + El("NuclideName", "Cs-137") + El("NuclideIDConfidenceIndication", "0.5") + "</Nuclide>",
      "</NuclideAnalysis>",
      Measurement({El("NuclideName", "Cs-137"), El("NuclideName", "Co-60"), Channels("1 2 3")}),
      Measurement({El("SourceType", "Background"), El("NuclideName", "Cs-137"), Channels("1 2 3")}),
  });
  ASSERT_EQ(OpenText(text), 2);
  EXPECT_EQ(g_ReadAnalysisText,
            "Threat: Gamma Alarm\r\nThreat: Neutron Alarm\r\nReported Nuclides:\r\nCs-137  Industrial   (0.90   "
            "confidence)\r\nCo-60");
  EXPECT_EQ(g_ReadReportedNuclides, " Reported in File:   Cs-137   Co-60   ");

  Read(1);
  // The record's line lists the nuclides of its own measurement, and the same text goes to both
  // the remark and the analysis text. The latter replaces the file's text from the open.
  EXPECT_EQ(g_ReadRemark, "Reported Isotopes:  Cs-137 + Co-60");
  EXPECT_EQ(g_ReadAnalysisText, "Reported Isotopes:  Cs-137 + Co-60");
  Read(2);  // background records get no isotope line
  EXPECT_EQ(g_ReadRemark, "Background: ");
  EXPECT_EQ(g_ReadAnalysisText, "");
}

TEST_F(N42Records, SummedSpectraRemarks) {
  // Three forms of the remark: a full sum is named as such and lists its nuclides, a partial sum
  // gives its detectors and sample range, and a background gives its detectors alone, without
  // samples or Co-60.
  const std::string text = Document({
      Measurement({"<SpectrumSummed DetectorSubset=\"Full\" NuclidesIdentified=\"Cs-137\">", Channels("1 2"),
                   "</SpectrumSummed>"}),
      Measurement({"<SpectrumSummed DetectorSubset=\"Partial\">",
                   El("SubsetSampleList", "4 2 9", "Detector=\"A\""),
                   El("SubsetSampleList", "7", "Detector=\"B\""), Channels("1 2"), "</SpectrumSummed>"}),
      Measurement({El("SourceType", "Background"), "<SpectrumSummed DetectorSubset=\"Partial\">",
                   El("SubsetSampleList", "1", "Detector=\"A\""), El("SubsetSampleList", "2", "Detector=\"B\""),
                   El("NuclideName", "Co-60"), Channels("1 2"), "</SpectrumSummed>"}),
  });
  ASSERT_EQ(OpenText(text), 3);
  Read(1);
  EXPECT_EQ(g_ReadRemark, "SummedSpec: \"Full\"\r\nReported Isotopes:  Cs-137");
  Read(2);
  // The range runs from the lowest to the highest sample over both detectors. The lists "4 2 9"
  // and "7" give 2-9, although not every sample in between was summed.
  EXPECT_EQ(g_ReadRemark, "Detectors A + B:  SamplesSummed 2-9");
  Read(3);
  EXPECT_EQ(g_ReadRemark, "Background: A + B");
}

TEST_F(N42Records, RealFileCs137) {
  ASSERT_EQ(Open(RealFile("VABCD_M001_Cs137.n42")), 1);
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  const std::vector<double> counts = Counts();
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), 1239451);
  EXPECT_EQ(counts[233], 33364);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 400.29);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 407.05);
  // All four terms of the cubic are checked, from the offset at index 4 down to the cubic term at
  // index 1.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], -39.70651097);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.003184543);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], -1.021575959e-4);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[1], 1.47518247e-7);
  EXPECT_EQ(g_ReadCalibForm, 5);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(g_ReadStartTime, "NA");
  EXPECT_EQ(g_ReadRemark, "No Description Provided.");
}

TEST_F(N42Records, RealFileWithCountedZeroes) {
  ASSERT_EQ(Open(RealFile("DUMMY_M001_Teeth_Teeth.n42")), 2);
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(g_ReadChannelCount, 8192);
  std::vector<double> expected(8192, 0.0);
  // Builds the whole expected spectrum, so a zero run with a wrong length anywhere in the file
  // shifts a block and fails the comparison.
  for (int start : {2655, 3655, 4655, 5655}) std::fill(expected.begin() + start, expected.begin() + start + 500, 10.0);
  EXPECT_EQ(Counts(), expected);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1200.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 1203.12);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 0.37);
  EXPECT_EQ(g_ReadStartDate, "2016-01-15");
  EXPECT_EQ(g_ReadStartTime, "16:44:27");
  EXPECT_EQ(g_ReadRemark, "No Description Provided.");

  ASSERT_EQ(Read(2), 2);
  ASSERT_EQ(g_ReadChannelCount, 8192);
  const std::vector<double> background = Counts();
  const auto first = std::find_if(background.begin(), background.end(), [](double v) { return v != 0; });
  // The background's first block starts 250 channels after the one in record 1, so counts left
  // from the first read would show here.
  EXPECT_EQ(first - background.begin(), 2905);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1200.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 1205.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 0.37);
  EXPECT_EQ(g_ReadRemark, "Background: ");
}

TEST_F(N42Records, Utf16CopyReadsTheSame) {
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(RealFile("VABCD_M001_Cs137.n42"), text));
  std::string wide = "\xFF\xFE";
  for (char c : text) wide += std::string{c, '\0'};
  // Each character now takes two bytes, so every position in the file differs from the plain copy
  // while the values read must not.
  ASSERT_EQ(OpenText(wide), 1);
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  const std::vector<double> counts = Counts();
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), 1239451);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 400.29);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.003184543);
}

// Lists longer than the scanner's text buffer are read whole; what goes beyond the 33,000
// channels of the store, or beyond the 32,768 the display keeps, is noted as a cut.
TEST_F(N42Records, LongChannelListsAreNotCut) {
  struct Case {
    int numbers;
    int digits;
    int channels;
    int status;
  };
  // Status 234 depends on two limits. With 32769 numbers all channels are stored, but the display
  // limit of 32768 is passed by one; with 40000 the store itself stops at 33000.
  for (const Case c : {Case{16384, 5, 16384, 0}, Case{32768, 7, 32768, 0}, Case{32769, 5, 32769, 234},
                       Case{40000, 5, 33000, 234}}) {
    std::string counts;
    const long base = c.digits == 5 ? 10000 : 1000000;
    // The modulo keeps the width fixed: with base 10000 the values run from 10000 to 18999 and
    // start over, so each number has exactly the digits the case asks for.
    for (int i = 0; i < c.numbers; ++i) counts += std::to_string(base + i % (base * 9 / 10)) + " ";
    ASSERT_EQ(OpenText(Document({Measurement({Channels(counts)})})), 1);
    ASSERT_EQ(Read(1), 1);
    ASSERT_EQ(g_ReadChannelCount, c.channels) << c.numbers;
    const int last = c.channels - 1;
    // The counts start at index 1, so channel 32999 is at 33000. For the 40000 case it must hold
    // 10000 + 32999 % 9000 = 15999; a list that lost or split a number on the way would give
    // another value.
    EXPECT_EQ(g_ReadCounts[last + 1], base + last % (base * 9 / 10)) << c.numbers;
    EXPECT_EQ(g_ReadStatusCode, c.status) << c.numbers;
  }
}

TEST_F(N42Records, ZeroRunPastTheStoreIsNotedAsACut) {
  // The first list comes to 1 + 32760 + 2 = 32763 channels and fits. The second comes to 40002,
  // and it is the run of zeros, not the written numbers, that goes past the end.
  const char* lists[] = {"4 0 32760 7 7", "4 0 40000 7"};
  const int statuses[] = {0, 234};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(OpenText(Document({Measurement({Channels(lists[i], true)})})), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStatusCode, statuses[i]) << lists[i];
  }
}

TEST_F(N42Records, RecordCountStopsAtItsCapacityAndSaysSo) {
  std::string text = "<N42InstrumentData>\n<Measurement>";
  // The Spectrum tags are never closed, so it is the channel data between them that makes each one
  // count as a record.
  for (int i = 0; i < 150001; ++i) text += "<Spectrum><ChannelData/>";
  text += "</Measurement></N42InstrumentData>";
  ASSERT_EQ(OpenText(text), 149999);
  EXPECT_EQ(g_ReadStatusCode, 234);
  // The last position kept is that of the last spectrum in the file, the 150001st, and not that of
  // the 149999th.
  EXPECT_EQ(positions_.back(), static_cast<int64_t>(text.rfind("<Spectrum>")));
}

TEST_F(N42Records, SecondSpectrumLeavesThePrimaryReadsAsTheyWere) {
  const std::string primary = Write(
      Document({"<CountDoseData Detector=\"He-3\" DetectorType=\"Neutron\">", El("SampleRealTime", "PT10S"),
                El("CountRate", "2", "Units=\"CPS\""), "</CountDoseData>", PolyCalibration("5 2"),
                Measurement({El("LiveTime", "PT100S"), El("FileLinkageRootName", "Lane1_O000347_X"), Channels("1 2 3")}),
                Measurement({El("LiveTime", "PT100S"), Channels("4 5 6")})}),
      "primary.n42");
  ASSERT_EQ(Open(primary), 2);
  // Reads one record and returns its gain, offset, neutron count and time, channel count and first
  // count, which are the values a second file could disturb.
  const auto snapshot = [&](int record) {
    EXPECT_EQ(Read(record), record);
    return std::vector<double>{g_ReadCalibCoeffs[3], g_ReadCalibCoeffs[4], g_ReadNeutronCounts, g_ReadNeutronTime,
                               static_cast<double>(g_ReadChannelCount), g_ReadCounts[1]};
  };
  // The declarations run from left to right, so record 2 is read last and the remark saved below
  // is its remark. The check at the end repeats this order.
  const std::vector<double> before1 = snapshot(1), before2 = snapshot(2);
  const std::string remark = g_ReadRemark;
  const int occupancy = g_FileOccupancy;
  const std::string location = g_MeasurementLocation;

  // The second file differs in each value that might leak: other neutron data, a calibration of 9
  // 9, another linkage name, a make and model with their own dialect flags, and coordinates for a
  // track.
  const std::string second = Write(
      Document({Header("SAIC", "MicroDetective2 RPM8"), "<CountDoseData Detector=\"He-3\" DetectorType=\"Neutron\">",
                El("SampleRealTime", "PT20S"), El("CountRate", "7", "Units=\"CPS\""), "</CountDoseData>",
                PolyCalibration("9 9"),
                "<Measurement>" + El("FileLinkageRootName", "Other_O000999") +
                    "<InstrumentLocation><Coordinates>3552.80 -10631.50 1600</Coordinates></InstrumentLocation>" +
                    "<Spectrum Detector=\"Gamma\" SpectrumID=\"BKG1\">" + Channels("9 9") + "</Spectrum></Measurement>"}),
      "second.n42");
  ASSERT_EQ(Call(READER_DETECT, second), 1);
  Call(READER_INFO, second);
  const std::string secondDevice = g_ReadDevicePath;
  // Direct calls are used here instead of the fixture's Open and Read, so that the fixture stays
  // on the primary file for the snapshots that follow.
  ASSERT_EQ(Call(READER_OPEN_SECOND, second, 0, 0, secondDevice), 1);
  ASSERT_EQ(Call(READER_READ_SECOND, second, 1, g_ScanRecordPositions.Get(1), secondDevice), 1);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 9);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 0);  // the second file's track is not the chart's

  EXPECT_EQ(snapshot(1), before1);
  EXPECT_EQ(snapshot(2), before2);
  EXPECT_EQ(g_ReadRemark, remark);
  EXPECT_EQ(g_FileOccupancy, occupancy);
  EXPECT_EQ(g_MeasurementLocation, location);
}

TEST_F(N42Records, DamagedFilesEndCleanly) {
  // The texts break off inside a number list, a tag or an attribute, or hold values such as 1e300,
  // -1e300, 1e400 and nan, which do not work as a run length or a coefficient.
  const std::string cases[] = {
      "<N42InstrumentData><Measurement><Spectrum><ChannelData Compression=\"CountedZeroes\">0 1e300 0 -1e300 nan",
      "<N42InstrumentData><Measurement><Spectrum><ChannelData>",
      "<N42InstrumentData><Measurement><Spectrum><RealTime>PTxS</RealTime><StartTime>T</StartTime>",
      "<N42InstrumentData><Measurement><Spectrum><Coefficients>1e400 -1e400</Coefficients><ChannelData>1",
      "<N42InstrumentData><Measurement><Spectrum CalibrationIDs=\"",
      "<N42InstrumentData><Measurement><Spectrum><SpectrumSummed NuclidesIdentified=\"abc",
  };
  for (const std::string& text : cases) {
    const std::string path = Write(text);
    // A file that the reader does not claim would not be opened in a load either, so it is passed
    // over.
    if (Call(READER_DETECT, path) != 1) continue;
    Call(READER_INFO, path);
    const int n = Call(READER_OPEN, path, 0, 0, g_ReadDevicePath);
    // Each record the open reports is read back. With a count of 0 the loop does not run, and the
    // channel count below is then whatever was there before.
    for (int r = 1; r <= n; ++r) Call(READER_READ, path, r, g_ScanRecordPositions.Get(r), g_ReadDevicePath);
    // 33000 is the size of the channel store. Apart from this bound, the test asks just that the
    // calls return, whatever they report.
    EXPECT_LE(g_ReadChannelCount, 33000) << text;
  }
}

}  // namespace
