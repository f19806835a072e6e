// Symetrica ICD2 HPRDS files: detection by format, maker and model signs, the instrument and
// analysis texts of an open, the records of the upper-case model, and files of results only.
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

// Maker and model are passed as whole elements, not as text, so a test can leave one out or put
// several in its place. The location name has blanks at both ends to show that the reader trims
// it.
std::string SymetricaInformation(const std::string& maker = El("Manufacturer", "Symetrica"),
                                 const std::string& model = El("InstrumentModel", "RadSeeker CS")) {
  return "<InstrumentInformation>" + El("ThisDataFormat", "ICD2/HPRDS") + maker + model +
         El("FirmwareVersion", "F1") + El("SoftwareVersion", "S2") + "</InstrumentInformation>\n" +
         El("InstrumentLocationName", "  Gate 3 ") + "\n";
}

// Every result block carries an algorithm name and version, because the instrument text of an open
// prints both. With an empty `inner` the block has nothing for the analysis text.
std::string Results(const std::string& inner) {
  return "<AnalysisResults>" + El("AlgorithmName", "Ident") + El("AlgorithmVersion", "2.0") + inner + "</AnalysisResults>\n";
}

// The results come before the calibration and the DetectorData elements. `head` goes ahead of the
// Measurement, and `rootAttributes` into the root tag, where a namespace can name the maker.
std::string SymetricaDocument(const std::vector<std::string>& detectorData, const std::string& results = "",
                              const std::string& information = SymetricaInformation(), const std::string& head = "",
                              const std::string& rootAttributes = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData" +
                     (rootAttributes.empty() ? std::string() : " " + rootAttributes) + ">\n" + head + "<Measurement>\n" +
                     information + results +
                     "<Calibration ID=\"Cal1\" Type=\"Energy\"><Equation Model=\"Polynomial\">"
                     "<Coefficients Subequation=\"0\">1 2.5 0</Coefficients></Equation></Calibration>\n";
  for (const std::string& d : detectorData) text += "<DetectorData>" + El("StartTime", "2012-03-04T05:06:07Z") + d + "</DetectorData>\n";
  return text + "</Measurement>\n</N42InstrumentData>\n";
}

// Without CalibrationID in `attributes` the spectrum refers to no calibration, and its record is
// read with a gain of 0 even though the file defines Cal1.
std::string SymSpectrum(const std::string& detector, const std::string& source, const std::string& type,
                        const std::string& counts, const std::string& attributes = "") {
  return "<Spectrum Detector=\"" + detector + "\"" + attributes + ">" + El("SourceType", source) + El("RealTime", "PT10S") +
         El("LiveTime", "PT9S") + El("DetectorType", type) + counts + "</Spectrum>";
}

// Here each nuclide is wrapped in its own element and has its units on the activity tag.
std::string Nuclide(const std::string& name, const std::string& activity, const std::string& confidence,
                    const std::string& description = "Probable") {
  return "<Nuclide>" + El("NuclideName", name) + El("NuclideType", "Industrial") +
         El("NuclideActivity", activity, "Units=\"uCi\"") + El("NuclideIDConfidenceIndication", confidence) +
         El("NuclideIDConfidenceDescription", description) + "</Nuclide>";
}

// Stabilization spectrum first: the record still reads the item spectrum after it.
const std::string kItemRecord =
    SymSpectrum("Gamma", "Stabilization", "NaI", Channels("7 8"), " CalibrationID=\"Cal1\"") +
    SymSpectrum("Gamma", "Item", "NaI(Tl)", Channels("1 2 3"), " SpectrumID=\"S1\" SampleNumber=\"3\" CalibrationID=\"Cal1\"") +
    SymSpectrum("Neutron", "Item", "Neutron He3", Channels("4 5"));
// The counts are zero-compressed: 5, a run of three zeros, 7. The LaBr3 type serves to check which
// detector type names the device.
const std::string kLabrBackground = SymSpectrum("Gamma", "Background", "LaBr3", Channels("5 0 3 7", true));

using Symetrica = LongReaderTest<&SpectrumReader::ReadN42Icd2Symetrica>;

TEST_F(Symetrica, DetectsFormatMakerAndModelSigns) {
  std::string late;
  // Twenty opening tags push the format text beyond what detection reads, as the fifth case
  // expects.
  for (int n = 0; n < 20; ++n) late += "<a>";
  // Stands in the place of the model element, so these files have no InstrumentModel at all. The
  // vendor alone is not enough: with the namespace in the root tag the file is claimed, without it
  // the same file is refused.
  const std::string vendorOnly = El("Manufacturer", "Acme") + El("AlgorithmVendor", "Smiths Detection");
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {SymetricaDocument({kItemRecord}), 1},
      // A namespace naming the maker and an algorithm vendor naming it suffice.
      {SymetricaDocument({}, "", SymetricaInformation(El("Manufacturer", "Acme"), vendorOnly), "",
                         "xmlns:sym=\"http://www.symetrica.icd2/n42\""),
       1},
      {SymetricaDocument({}, "", SymetricaInformation(El("Manufacturer", "Acme"), vendorOnly)), 0},
      {SymetricaDocument({}, "", SymetricaInformation(El("Manufacturer", "Smiths"), El("InstrumentModel", "Seeker"))), 0},
      {SymetricaDocument({kItemRecord}, "", SymetricaInformation(), late), 0},
      {SymetricaDocument({kItemRecord}).substr(39), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.claimed) << c.text;
  std::string icd1 = SymetricaDocument({kItemRecord});
  // The first "ICD2" in the text is the one in ThisDataFormat, so only the format changes while
  // maker and model still fit.
  icd1.replace(icd1.find("ICD2"), 4, "ICD1");
  EXPECT_EQ(Call(READER_DETECT, Write(icd1)), 0);
  ExpectOtherFormatsRefused({"fuzz/n42_2006", "fuzz/n42_icd1_radseeker"});
}

TEST_F(Symetrica, OpenGathersInstrumentLocationAndRecords) {
  // Records are counted by DetectorData here, not by spectrum: the first one holds stabilization,
  // item and neutron spectra and is still one record.
  ASSERT_EQ(Open(SymetricaDocument({kItemRecord, kLabrBackground}, Results(""))), 2);
  EXPECT_STREQ(g_ReadInstrumentInfo,
               "Symetrica HPRDS ICD2;  FirmwareVer: F1;  SoftwareVer: S2;  AlgorithmName: Ident;  AlgorithmVer: 2.0;  ");
  // The first recognised detector type names the device; a later LaBr3 does not change it.
  EXPECT_EQ(g_ReadDevicePath, "SYMETRICA/ICD2/NAI");
  EXPECT_EQ(g_ReadLocationName, "Gate 3");
  EXPECT_EQ(g_ReadAnalysisText, "");

  std::string emptyVersion = Results("");
  // The version becomes two blanks. After trimming nothing is left of it, and the instrument text
  // must show NA instead of an empty field.
  emptyVersion.replace(emptyVersion.find("2.0"), 3, "  ");
  ASSERT_EQ(Open(SymetricaDocument({kLabrBackground}, emptyVersion)), 1);
  EXPECT_NE(std::string(g_ReadInstrumentInfo).find("AlgorithmVer: NA;  "), std::string::npos);
  EXPECT_EQ(g_ReadDevicePath, "SYMETRICA/ICD2/LABR");
}

TEST_F(Symetrica, AnalysisTextHasThreatsAndTheReportedNuclides) {
  // Covers what is left out: the repeated "Gamma Alarm", the threat text of 25 characters, Ba133
  // because it is "not present", and Am241 under a prefixed element name. "Gamma" stays although
  // "Gamma Alarm" contains it. Both Co60 entries stay because their activity and confidence
  // differ.
  const std::string results = Results(
      El("ThreatDescription", "Gamma Alarm") + El("ThreatDescription", "Gamma") + El("ThreatDescription", "Gamma Alarm") +
      El("ThreatDescription", "A threat text over twenty") + Nuclide("Cs137", "0.25", "7", "Likely") +
      Nuclide("Co60", "8", "1.0") + Nuclide("Co60", "5", "2.0") + Nuclide("Ba133", "12", "3", "not present") +
      El("ns:NuclideName", "Am241") + "<NuclideAnalysis ActivityUnits=\"uCi\"/>");
  // A second result block in the same file. Neither its threat nor K40 may turn up in the expected
  // text, which comes from the first block alone.
  const std::string later = Results(El("ThreatDescription", "Neutron") + Nuclide("K40", "1", "1"));
  ASSERT_EQ(Open(SymetricaDocument({kItemRecord}, results + later)), 1);
  EXPECT_EQ(g_ReadAnalysisText,
            "Threat: Gamma Alarm\r\nThreat: Gamma\r\nReported Nuclides:"
            "\r\nCs137:  Industrial   (0.25 uCi)   (7.0  Likely QFN)"
            "\r\nCo60:  Industrial   (8.0 uCi)   (1.0  Probable QFN)"
            "\r\nCo60:  Industrial   (5.0 uCi)   (2.0  Probable QFN)");
  // These nuclides go into the analysis text only; the separate nuclide text used for a record's
  // remark stays empty.
  EXPECT_EQ(g_ReadReportedNuclides, "");
}

TEST_F(Symetrica, ReadsTheItemSpectrumAndPassesOverStabilization) {
  ASSERT_EQ(Open(SymetricaDocument({kItemRecord, kLabrBackground, SymSpectrum("Gamma", "Stabilization", "NaI", Channels("7 8"))})), 3);
  EXPECT_EQ(Read(1), 1);
  // The stabilization spectrum stands first in this DetectorData, so its 7 8 would show up here if
  // the read stopped at the first gamma spectrum.
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ReadRemark, "Item;  Detector=Gamma;  SpectrumID=S1;  SampleNum=3;  DetectorType=NaI(Tl)");
  // The counts are the neutron channels 4 + 5. The time is the live time, which happens to be 9 as
  // well.
  EXPECT_EQ(g_ReadNeutronCounts, 9.0);
  EXPECT_EQ(g_ReadNeutronTime, 9.0);
  EXPECT_EQ(g_ReadLiveTime, 9.0);
  EXPECT_EQ(g_ReadStartDate, "2012-03-04");
  EXPECT_EQ(g_ReadStartTime, "05:06:07 Z");
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 2.5);
  EXPECT_EQ(g_ReadCalibForm, 3);
  EXPECT_EQ(g_ReadNeutronAlarmLevel, 1.0);

  Read(2);
  EXPECT_EQ(Counts(), (std::vector<double>{5, 0, 0, 0, 7}));
  EXPECT_EQ(g_ReadRemark, "Background;  Detector=Gamma;  DetectorType=LaBr3");
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 0.0);  // the spectrum names no calibration

  // A record of a stabilization spectrum alone keeps the reset spectrum.
  Read(3);
  EXPECT_EQ(g_ReadChannelCount, 2);
  // The channel count of 2 would also fit the list "7 8". The live time settles it: 0.02 is the
  // reset value, whereas reading the spectrum would have given 9.
  EXPECT_EQ(g_ReadLiveTime, 0.02);

  // The reader answers 0 to these modes, even for a file it has opened.
  for (int mode : {READER_INFO, READER_READ_FOR_SUM, READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL}) {
    EXPECT_EQ(Call(mode, path_), 0);
  }
}

TEST_F(Symetrica, SecondOpenKeepsItsOwnCalibration) {
  const std::string first = SymetricaDocument({kItemRecord});
  std::string other = first;
  // The replacement has the same seven characters, so record 1 starts at the same place in both
  // files. That is why positions_[1], scanned from the first file, can be used to read the second.
  other.replace(other.find("1 2.5 0"), 7, "3 4.5 0");
  ASSERT_EQ(Open(first), 1);
  const std::string second = Write(other, "second.n42");
  ASSERT_EQ(Call(READER_OPEN_SECOND, second), 1);
  EXPECT_EQ(Call(READER_READ_SECOND, second, 1, positions_[1]), 1);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 4.5);
  // The primary file is read again without a new open, so its calibration must have been kept
  // apart from the 4.5 of the second file.
  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 2.5);
}

TEST_F(Symetrica, FilesWithoutRecordsAnswerByTheirResults) {
  // With no records the answer depends on the results: -1 if they gave an analysis text, -2 if
  // there is nothing to show.
  EXPECT_EQ(Open(SymetricaDocument({}, Results(El("ThreatDescription", "Cs-137")))), -1);
  EXPECT_EQ(g_ReadAnalysisText, "Threat: Cs-137");
  EXPECT_EQ(Open(SymetricaDocument({}, Results(""))), -2);
  // DetectorData before the first Measurement is no record.
  EXPECT_EQ(Open(SymetricaDocument({}, "", SymetricaInformation(), "<DetectorData></DetectorData>\n")), -2);
}

class SymetricaLoad : public LoadFixture {};

// Record 1 is loaded at once, and the analysis text is set both for the file and for the record.
// The device path keeps the NaI of the first record after the LaBr3 one has been scanned.
TEST_F(SymetricaLoad, LoadsRecordsAndStepsToTheNext) {
  Load(Write("icd2.n42", SymetricaDocument({kItemRecord, kLabrBackground}, Results(El("ThreatDescription", "Gamma")))));
  ASSERT_EQ(g_LoadedByN42Icd2Symetrica, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_FileDevicePath, "SYMETRICA/ICD2/NAI");
  EXPECT_EQ(g_FileLocationName, "Gate 3");
  EXPECT_EQ(g_FileAnalysisText, "Threat: Gamma");
  EXPECT_EQ(g_RecordAnalysisText, "Threat: Gamma");
  EXPECT_EQ(g_RecordKindLabelBackground, 1);
  EXPECT_EQ(g_NoTimeWarnings, 0);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_ReadRemark.rfind("Background;  ", 0), 0u);
}

// The reader's -1 becomes one record with 1024 empty channels. The analyst is told by the status
// text and must not also get a message box saying that no data was found, since the results are
// worth showing.
TEST_F(SymetricaLoad, ResultsOnlyFileShowsAnEmptySpectrum) {
  Load(Write("results.n42", SymetricaDocument({}, Results(El("ThreatDescription", "Cs-137")))));
  ASSERT_EQ(g_LoadedByN42Icd2Symetrica, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(g_Icd2NoSpectrumState, 1);
  EXPECT_EQ(g_NoTimeWarnings, 1);
  EXPECT_EQ(g_DataWindowOpen, 1);
  EXPECT_EQ(g_StatusText.rfind("   No Spectra Found:    ", 0), 0u) << g_StatusText;
  for (const auto& box : host_->Boxes()) EXPECT_EQ(box.text.find("No spectra data found"), std::string::npos);
}

TEST_F(SymetricaLoad, RecordsBeyondTheCapAreCutAndTheAnalystIsWarned) {
  std::string text = SymetricaDocument({kItemRecord});
  const size_t end = text.find("</Measurement>");
  std::string many;
  many.reserve(100000 * 32);
  // Adds 99,999 empty elements to the one already there, which makes 100,000 records, one more
  // than the cap. Each is 30 characters long, so the 32 reserved per element are enough.
  for (int k = 1; k < 100000; ++k) many += "<DetectorData></DetectorData>\n";
  text.insert(end, many);
  Load(Write("many.n42", text));
  ASSERT_EQ(g_LoadedByN42Icd2Symetrica, 1);
  EXPECT_EQ(g_RecordCount, 99999);
  // One warning for the whole file, not one for each dropped record. The ASSERT also guards the
  // access to the first box below.
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text.rfind("File size exceeded Vantorel memory. Data will be truncated.", 0), 0u);
}

}  // namespace
