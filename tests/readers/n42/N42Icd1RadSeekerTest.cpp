// RadSeeker ICD1 HPRDS files: detection, the records of item, background and stabilization spectra,
// and the record reads of the upper-case model with their calibration.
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

// The defaults are a maker and model that detection accepts. Tests replace one of them at a time,
// so a refused file differs from an accepted one in a single point.
std::string RadSeekerInformation(const std::string& maker = "Symetrica", const std::string& model = "RadSeeker CS") {
  return "<InstrumentInformation>" + El("ThisDataFormat", "ICD1/HPRDS") + El("Manufacturer", maker) +
         El("InstrumentModel", model) + El("InstrumentVersion", "1.2") + El("InstrumentID", "SN9") +
         "</InstrumentInformation>";
}

// Each string of `detectorData` becomes the inside of one DetectorData element with its own
// StartTime. `head` lands between the root tag and the Measurement, ahead of the format text,
// which lets a test push that text further down. Cal1 is the one calibration the document defines.
std::string RadSeekerDocument(const std::vector<std::string>& detectorData, const std::string& information = RadSeekerInformation(),
                              const std::string& head = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData>\n" + head + "<Measurement>\n" +
                     information + "\n<Calibration ID=\"Cal1\" Type=\"Energy\"><Equation Model=\"Polynomial\">" +
                     "<Coefficients Subequation=\"0\">1 2.5 0 0.001</Coefficients></Equation></Calibration>\n";
  for (const std::string& d : detectorData) text += "<DetectorData>" + El("StartTime", "2012-03-04T05:06:07Z") + d + "</DetectorData>\n";
  return text + "</Measurement>\n</N42InstrumentData>\n";
}

// An empty `source` leaves out the SourceType element altogether. Real and live time differ (10 s
// and 9 s) so that a test can tell which of them was read.
std::string RsSpectrum(const std::string& detector, const std::string& source, const std::string& type,
                       const std::string& counts, const std::string& attributes = "") {
  return "<Spectrum Detector=\"" + detector + "\"" + attributes + ">" + (source.empty() ? "" : El("SourceType", source)) +
         El("RealTime", "PT10S") + El("LiveTime", "PT9S") + El("DetectorType", type) + counts + "</Spectrum>";
}

// One DetectorData body that gives two records. The neutron spectrum makes none of its own: its
// channels 4 + 5 become the 9 neutron counts of the item record. The stabilization spectrum names
// Cal2, which the document does not define.
const std::string kThree =
    RsSpectrum("Gamma", "Item", "LaBr3", Channels("1 2 3"), " SpectrumID=\"S1\" SampleNumber=\"3\" CalibrationID=\"Cal1\"") +
    RsSpectrum("Gamma", "Stabilization", "LaBr3", Channels("7 8"), " SpectrumID=\"S2\" CalibrationID=\"Cal2\"") +
    RsSpectrum("Neutron", "Item", "Neutron He3", Channels("4 5"));

using RadSeeker = LongReaderTest<&SpectrumReader::ReadN42Icd1RadSeeker>;

TEST_F(RadSeeker, DetectsFormatMakerAndModelNearTheStart) {
  std::string late;
  // Twenty opening tags before the Measurement move the format text beyond the stretch that
  // detection looks at.
  for (int n = 0; n < 20; ++n) late += "<a>";
  struct Case {
    std::string text;
    // The model is matched without regard to case and may carry a suffix, as in "RadSeeker CS".
    // The last case cuts the first 39 characters, which are the XML declaration of 38 and its line
    // break, so a file without the declaration is refused.
    int claimed;
  } cases[] = {
      {RadSeekerDocument({kThree}), 1},
      {RadSeekerDocument({kThree}, RadSeekerInformation("Smiths Detection", "RADSEEKER")), 1},
      {RadSeekerDocument({kThree}, RadSeekerInformation("Symetrica", "Seeker")), 0},
      {RadSeekerDocument({kThree}, RadSeekerInformation("Acme", "RadSeeker")), 0},
      {RadSeekerDocument({kThree}, RadSeekerInformation(), late), 0},
      {RadSeekerDocument({kThree}).substr(39), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.claimed) << c.text;
  ExpectOtherFormatsRefused({"fuzz/n42_2006"});
}

TEST_F(RadSeeker, ItemAndStabilizationSpectraMakeTwoRecords) {
  ASSERT_EQ(Open(RadSeekerDocument({kThree})), 2);
  // The model is printed as RADSEEKER although the file says "RadSeeker CS", and the text ends in
  // two blanks. The comparison is exact, so both matter.
  EXPECT_STREQ(g_ReadInstrumentInfo, "Symetrica RADSEEKER;  Instrument Ver: 1.2  Instrument ID: SN9  ");
  EXPECT_EQ(g_ReadDevicePath, "SYMETRICA/RADSEEKER/LABR");

  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ReadRemark, "Item;  Detector=Gamma;  SpectrumID=S1;  SampleNum=3;  DetectorType=LaBr3");
  // The two nines come from different places: the counts are the channel sum 4 + 5, the time is
  // the live time PT9S and not the real time of 10 s.
  EXPECT_EQ(g_ReadNeutronCounts, 9.0);
  EXPECT_EQ(g_ReadNeutronTime, 9.0);
  EXPECT_EQ(g_ReadLiveTime, 9.0);
  EXPECT_EQ(g_ReadRealTime, 10.0);
  EXPECT_EQ(g_ReadStartDate, "2012-03-04");
  EXPECT_EQ(g_ReadStartTime, "05:06:07 Z");
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 2.5);
  // The four coefficients 1 2.5 0 0.001 fill offset, gain, square and cube in file order, so 0.001
  // belongs in kX3 and kX4 stays zero.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kX3], 0.001);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kX4], 0.0);
  EXPECT_EQ(g_ReadCalibForm, 5);
  EXPECT_EQ(g_ReadNeutronAlarmLevel, 1.0);

  EXPECT_EQ(Read(2, READER_READ_SECOND), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{7, 8}));
  EXPECT_EQ(g_ReadRemark, "Stabilization;  Detector=Gamma;  SpectrumID=S2;  DetectorType=LaBr3");
  // -1 stands for no neutron counts. The neutron spectrum of the same DetectorData went to the
  // item record and must not be given to this one too.
  EXPECT_EQ(g_ReadNeutronCounts, -1.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 0.0);  // Cal2 is not in the file; no second open either

  for (int mode : {READER_INFO, READER_READ_FOR_SUM, READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL}) {
    EXPECT_EQ(Call(mode, path_), 0);
  }
}

TEST_F(RadSeeker, RecordsNeedASourceTypeAndAnyCaseOfDetectorData) {
  // A spectrum without SourceType is no record, yet its DetectorType is still taken for the device
  // path during the open.
  EXPECT_EQ(Open(RadSeekerDocument({RsSpectrum("Gamma", "", "NaI", Channels("1"))})), 0);
  EXPECT_EQ(g_ReadDevicePath, "SYMETRICA/RADSEEKER/NAI");

  std::string upper = RadSeekerDocument({kThree});
  // Each pass replaces the first match only, which is enough because the document has a single
  // DetectorData. The second character, '/', tells the closing tag from the opening one, so both
  // halves of the pair change case together.
  for (const char* from : {"<DetectorData>", "</DetectorData>"}) {
    const std::string to = from[1] == '/' ? "</DETECTORDATA>" : "<DETECTORDATA>";
    upper.replace(upper.find(from), std::string(from).size(), to);
  }
  ASSERT_EQ(Open(upper), 2);
  Read(1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ReadRemark.rfind("Item;  ", 0), 0u);
}

// With `true` as second argument a zero is followed by the length of its run: "5 0 3 7" becomes 5,
// three zeros and 7. Without it the same text is four plain channels. An empty element yields
// three zero channels, and a run of -5 adds nothing, which leaves only the 7.
TEST_F(RadSeeker, ChannelLists) {
  struct Case {
    std::string element;
    std::vector<double> counts;
  } cases[] = {
      {Channels("5 0 3 7", true), {5, 0, 0, 0, 7}},
      {Channels("5 0 3 7"), {5, 0, 3, 7}},
      {Channels("10,20,30"), {10, 20, 30}},
      {Channels("1.5E+02 2"), {150, 2}},
      {"<ChannelData></ChannelData>", {0, 0, 0}},
      {Channels("0 -5 7", true), {7}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(RadSeekerDocument({RsSpectrum("Gamma", "Background", "NaI", c.element)})), 1);
    Read(1);
    EXPECT_EQ(Counts(), c.counts) << c.element;
    // rfind with start position 0 can match only at the beginning, so this checks the prefix
    // without fixing the rest of the remark.
    EXPECT_EQ(g_ReadRemark.rfind("Background;  ", 0), 0u);
  }
}

class RadSeekerLoad : public LoadFixture {};

// The same document as in the reader test, now through the loader, which reads record 1 by itself.
// Stepping on must replace the 9 neutron counts of the item record by -1 and not leave them
// standing.
TEST_F(RadSeekerLoad, LoadsTheItemRecordAndStepsToTheStabilizationOne) {
  Load(Write("radseeker.n42", RadSeekerDocument({kThree})));
  ASSERT_EQ(g_LoadedByN42Icd1RadSeeker, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_FileDevicePath, "SYMETRICA/RADSEEKER/LABR");
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_ReadRemark.rfind("Stabilization;  ", 0), 0u);
  EXPECT_EQ(g_ReadNeutronCounts, -1.0);
}

}  // namespace
