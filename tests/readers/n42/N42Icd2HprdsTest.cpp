// The ICD2 HPRDS reader on synthesised files: detection, the instrument text, the record scan, the
// record read (channels, calibration, remarks, neutron counts) and the file's analysis text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/n42/N42Icd2Hprds.h"

namespace {

using namespace n42test;

// Drives the reader through its modes on one shared g_SpectrumReader, in the order a file needs:
// detect, instrument information, open, then reads. The open leaves the record positions in a
// global list, which the fixture copies, because a read has to be given the position of its
// record. Results are checked in the g_Read globals, and these are overwritten by the next call
// that fills them.
class Hprds : public N42Test {
 protected:
  int Call(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42Icd2Hprds(ShortReaderRequest{mode, record, path, position});
  }
  // Returns the reader's own answer, which may be -1 as well as a count. The instrument text is
  // copied right after READER_INFO, so what later calls do to the global does not matter. A file
  // that is not claimed marks the test as failed, but the open still goes on.
  int Open(const std::string& path, int mode = READER_OPEN) {
    EXPECT_EQ(Call(READER_DETECT, path), 1) << "not claimed";
    Call(READER_INFO, path);
    info_ = g_ReadInstrumentInfo;
    const int n = Call(mode, path);
    // Index 0 is a filler so that record r sits at positions_[r]. With an answer of 0 or -1 the
    // loop does not run and the filler is all there is.
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    path_ = path;
    return n;
  }
  int OpenText(const std::string& text, const std::string& name = "file.n42") { return Open(Write(text, name)); }
  // A record outside the scanned range is still passed on, with position 0. On success the reader
  // returns the record number itself, so Read(2) gives 2.
  int Read(int record) {
    const int64_t position = record >= 1 && record < static_cast<int>(positions_.size()) ? positions_[record] : 0;
    return Call(READER_READ, path_, record, position);
  }
  // One measurement of one gamma spectrum with `body`, opened and record 1 read.
  void ReadOne(const std::vector<std::string>& body) {
    // An ASSERT that fails in here leaves only this helper. The calling test carries on with its
    // own checks.
    ASSERT_EQ(OpenText(Icd2HprdsDocument({Icd2Measurement(body)})), 1);
    ASSERT_EQ(Read(1), 1);
  }
};

// The declaration counts as a tag. With it and nine elements ahead, the format element is the
// eleventh tag and is missed; with eight ahead it is the tenth and is found. The element name may
// be in any case, but its text must hold "ICD2/HPRDS" in capitals, with other words allowed around
// it. A file that does not begin with the declaration is refused.
TEST_F(Hprds, DetectionNeedsTheFormatTextAsWrittenWithinTenTags) {
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {Icd2HprdsDocument({}), 1},
      {Icd2HprdsDocument({}, "", "icd2/hprds"), 0},
      {Icd2HprdsDocument({}, "", "ANSI N42.42 ICD2/HPRDS v1"), 1},
      {"<N42InstrumentData><ThisDataFormat>ICD2/HPRDS</ThisDataFormat></N42InstrumentData>", 0},
      {"<?xml version=\"1.0\"?><a/><b/><c/><d/><e/><f/><g/><h/><i/><ThisDataFormat>ICD2/HPRDS</ThisDataFormat>", 0},
      {"<?xml version=\"1.0\"?><a/><b/><c/><d/><e/><f/><g/><h/><THISDATAFORMAT>ICD2/HPRDS</THISDATAFORMAT>", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.claimed) << c.text;
}

TEST_F(Hprds, RefusesTheRealFilesOfOtherFormats) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      if (entry.path().extension() == ".md") continue;
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

// The parts follow the file and not a fixed order, which is why the ID comes first here. The
// second Manufacturer, "Other", is ignored. With none of these elements present the text falls
// back to the format name.
TEST_F(Hprds, InstrumentTextInFileOrderFirstElementOnly) {
  OpenText(Icd2HprdsDocument({Icd2Measurement({Channels("1 2")})},
                             El("InstrumentID", "77") + El("Manufacturer", "Acme") + El("InstrumentModel", "HH-1") +
                                 El("InstrumentVersion", "2.1") + El("Manufacturer", "Other")));
  EXPECT_EQ(info_, "ID: 77  Make: Acme  Model: HH-1  Ver: 2.1  ");
  OpenText(Icd2HprdsDocument({Icd2Measurement({Channels("1 2")})}));
  EXPECT_EQ(info_, "ICD2/HPRDS");
}

// Four records come out: gamma, background, summed, gamma. The second measurement holds only
// look-alikes, namely longer element names, an attribute value and a tag inside a comment, and
// must not shift the numbering. The neutron spectra in the two gamma measurements do not count
// either.
TEST_F(Hprds, RecordsAreTheGammaSpectra) {
  const std::string gamma = Icd2Measurement({Channels("1 2 3")}, {Channels("12")});
  const std::string text = Icd2HprdsDocument({
      gamma,
      "<Measurement><SpectrumID>x</SpectrumID><RawSpectrumStart/><Foo Kind=\"Spectrum\"/><!-- <Spectrum> --></Measurement>",
      "<Measurement><BackgroundSpectrum>" + Channels("4") + "</BackgroundSpectrum></Measurement>",
      "<Measurement><SpectrumSummed DetectorSubset=\"Full\">" + Channels("5") + "</SpectrumSummed></Measurement>",
      gamma,
  });
  ASSERT_EQ(OpenText(text), 4);
  EXPECT_EQ(Read(2), 2);
  EXPECT_EQ(g_ReadRemark, "Background: ");
  EXPECT_EQ(Counts(), std::vector<double>{4});
  EXPECT_EQ(Read(3), 3);
  EXPECT_EQ(g_ReadRemark, "SummedSpec: \"Full\"");
}

TEST_F(Hprds, RecordsPastTheCapAreDroppedAndTheLoaderIsTold) {
  // 99,999 records; two more overwrite the last position and mark the read as truncated.
  std::vector<std::string> body(100001, "<Spectrum>" + Channels("1") + "</Spectrum>");
  // The last spectrum gets two channels where the others have one, so the read below shows which
  // spectrum the final position points at. The spectra stand without a Measurement around them and
  // are still counted.
  body.back() = "<Spectrum>" + Channels("7 8") + "</Spectrum>";
  ASSERT_EQ(OpenText(Icd2HprdsDocument(body)), 99999);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  ASSERT_EQ(Read(99999), 99999);
  EXPECT_EQ(Counts(), (std::vector<double>{7, 8})) << "the last record is the file's last";
}

// The name is split at underscores. The first two parts make the location, and a last part of O
// and digits gives the occupancy, so O000347 is 347. In second place from the end it is not taken.
// The cases also run one after another on the same globals, so the 0 after 347 shows that each
// open resets the value.
TEST_F(Hprds, LinkageNameGivesOccupancyAndLocation) {
  struct Case {
    const char* name;
    int occupancy;
    const char* location;
  } cases[] = {
      {"PortA_Lane2_Run9_O000347", 347, "PortA_Lane2"},
      {"PortA_Lane2_O000347_Run9", 0, "PortA_Lane2"},
      {"Single", 0, ""},
  };
  for (const Case& c : cases) {
    OpenText(Icd2HprdsDocument({El("FileLinkageRootName", c.name), Icd2Measurement({Channels("1")})}));
    EXPECT_EQ(g_FileOccupancy, c.occupancy) << c.name;
    EXPECT_EQ(g_MeasurementLocation, c.location) << c.name;
  }
}

// The flag `true` again means that a zero is followed by its run length: 5, three zeros, 7. In a
// plain list, commas, line breaks and tabs all separate numbers, and a leading plus sign is
// accepted.
TEST_F(Hprds, ChannelData) {
  struct Case {
    std::string element;
    std::vector<double> counts;
  } cases[] = {
      {Channels("5 0 3 7", true), {5, 0, 0, 0, 7}},
      {Channels("5 0 3 7"), {5, 0, 3, 7}},
      {Channels("1,2\n3\t+12"), {1, 2, 3, 12}},
      {"<ChannelData></ChannelData>", {0, 0, 0}},
      // A run of zero or less channels advances nothing.
      {Channels("0 -5000 7", true), {7}},
  };
  for (const Case& c : cases) {
    ReadOne({c.element});
    EXPECT_EQ(Counts(), c.counts) << c.element;
  }
}

TEST_F(Hprds, LongChannelListsAreReadWhole) {
  std::string counts;
  // Every value has five digits and a blank, which makes 16384 * 6 = 98304 characters in a single
  // element. A list cut short anywhere would change the channel count or the last value.
  for (int c = 0; c < 16384; ++c) counts += std::to_string(10000 + c % 90000) + " ";
  ReadOne({Channels(counts)});
  ASSERT_EQ(g_ReadChannelCount, 16384);
  // This array counts from 1, so index 16384 is the last channel. It holds 10000 + 16383 = 26383.
  EXPECT_EQ(g_ReadCounts[16384], 10000 + 16383);
  EXPECT_NE(g_ReadStatusCode, kReadTruncated);
}

TEST_F(Hprds, Calibrations) {
  ReadOne({"<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\">" + El("Coefficients", "0 0.0000 3") +
               "</Equation></Calibration>",
           Channels("1 2")});
  // In "0 0.0000 3" the zero in the gain's place is passed over and the 3 moves up into it, which
  // leaves nothing for the square term.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kX2], 0.0);

  std::string counts;
  for (int c = 0; c < 1024; ++c) counts += "1 ";
  ReadOne({"<Calibration Type=\"Energy\"><Equation Model=\"FullRangeFraction\">" + El("Coefficients", "0 3000 0 0") +
               "</Equation></Calibration>",
           Channels(counts)});
  // A full range fraction is converted to a polynomial by the channel count, hence the 1024
  // channels: the gain is 3000 / 1024 = 2.9296875, and the offset is half a channel of that,
  // 1.46484375.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.46484375);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 2.9296875);

  // An unknown model fails the read.
  ASSERT_EQ(OpenText(Icd2HprdsDocument({Icd2Measurement(
                {"<Calibration Type=\"Energy\"><Equation Model=\"Spline\">" + El("Coefficients", "0 3") + "</Equation></Calibration>",
                 Channels("1")})})),
            1);
  EXPECT_EQ(Read(1), 0);
}

// Both calibrations stand at file level, outside the measurement. The second gives offset and
// gain, 4 and 5. It has no third coefficient, so the square term is still the 0.5 of the first.
TEST_F(Hprds, RecordWithoutCalibrationTakesTheFilesLast) {
  const std::string calib = "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\">";
  ASSERT_EQ(OpenText(Icd2HprdsDocument({
                calib + El("Coefficients", "1 2 0.5") + "</Equation></Calibration>",
                calib + El("Coefficients", "4 5") + "</Equation></Calibration>",
                Icd2Measurement({Channels("1")}),
            })),
            1);
  Read(1);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 4.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 5.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kX2], 0.5);
}

TEST_F(Hprds, SummedSubsetRemarkAndNeutronCounts) {
  const std::string summed =
      "<Measurement><SpectrumSummed NuclidesIdentified=\"Cs137 K40\">" +
      El("SubsetSampleList", "1 2", "Detector=\"Gamma1\"") + El("SubsetSampleList", "9 3 5", "Detector=\"Gamma2\"") +
      El("LiveTime", "PT10S") + El("RealTime", "PT12S") + Channels("1 2") + "</SpectrumSummed>" +
      "<Spectrum Detector=\"Neutron\">" + Channels("12") + "</Spectrum></Measurement>";
  ASSERT_EQ(OpenText(Icd2HprdsDocument({summed})), 1);
  Read(1);
  // The range 3-9 is the lowest and highest sample of the Gamma2 list "9 3 5", which is not in
  // order. Detector names are put in capitals, and the nuclides follow on a line of their own.
  EXPECT_EQ(g_ReadRemark, "Detectors GAMMA1 + GAMMA2:  SamplesSummed 3-9\r\nReported Nuclides: Cs137 K40");
  EXPECT_EQ(g_ReadReportedNuclides, "Reported Nuclides: Cs137 K40");
  EXPECT_EQ(g_ReadNeutronCounts, 12.0);
  // The neutron spectrum has no times of its own. The live time is 10 s, so a 12 here cannot have
  // come from it.
  EXPECT_EQ(g_ReadNeutronTime, 12.0);  // the gamma record's real time
}

TEST_F(Hprds, StartTimeFallsBackOnOnsetThenFileStart) {
  ReadOne({El("StartTime", "2010-03-04T05:06:07.25Z"), Channels("1")});
  EXPECT_EQ(g_ReadStartDate, "2010-03-04");
  // The fraction .25 is shown with one decimal.
  EXPECT_EQ(g_ReadStartTime, "05:06:07.2 Z");
  // The only StartTime now stands ahead of the measurement, so the record has to take the one of
  // the file.
  ASSERT_EQ(OpenText(Icd2HprdsDocument(
                {El("StartTime", "2011-01-02T03:04:05Z"), Icd2Measurement({Channels("1")})})),
            1);
  Read(1);
  EXPECT_EQ(g_ReadStartDate, "2011-01-02");
}

TEST_F(Hprds, FileWithoutChannelDataGivesOneEmptySpectrum) {
  // -1 means that spectra exist but have no channel data, unlike the 0 of a file with no
  // measurement at all, checked at the end.
  ASSERT_EQ(OpenText(Icd2HprdsDocument({Icd2Measurement({El("LiveTime", "PT1S")})})), -1);
  // No position was scanned for this file, so the read is called with position 0. It answers -1
  // again and fills a blank spectrum of 1111 channels with gain 1.
  EXPECT_EQ(Call(READER_READ, path_, 1, 0), -1);
  EXPECT_EQ(g_ReadChannelCount, 1111);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.0);
  EXPECT_EQ(OpenText(Icd2HprdsDocument({})), 0);
}

TEST_F(Hprds, SecondSpectrumOpenLeavesPrimaryReadsAlone) {
  ASSERT_EQ(OpenText(Icd2HprdsDocument({El("FileLinkageRootName", "A_B_O000012"),
                                        Icd2Measurement({Channels("1 2 3")})}),
                     "primary.n42"),
            1);
  // The next Open overwrites path_ and positions_ with those of the second file. Without these
  // copies the last read would go to the wrong file.
  const std::string primary = path_;
  const std::vector<int64_t> positions = positions_;
  Read(1);
  const std::vector<double> before = Counts();

  EXPECT_EQ(Open(Write(Icd2HprdsDocument({El("FileLinkageRootName", "C_D_O000099"),
                                          Icd2Measurement({El("LiveTime", "PT1S")})}),
                       "second.n42"),
                 READER_OPEN_SECOND),
            -1);
  // Occupancy and location belong to the primary file: 12 and A_B have to survive a second file
  // that carries 99 and C_D. That file also takes the -1 path, so the blank spectrum made for it
  // must not leak into the later primary read.
  EXPECT_EQ(g_FileOccupancy, 12);
  EXPECT_EQ(g_MeasurementLocation, "A_B");
  path_ = primary;
  positions_ = positions;
  Read(1);
  EXPECT_EQ(Counts(), before);
}

// ---- The file's analysis text ----

class HprdsAnalysis : public Hprds {
 protected:
  // The gamma measurement added at the end gives the file a record to open. No record is read: the
  // analysis text is already complete after the open.
  std::string AnalysisOf(const std::vector<std::string>& results) {
    std::vector<std::string> body = results;
    body.push_back(Icd2Measurement({Channels("1")}));
    OpenText(Icd2HprdsDocument(body));
    return g_ReadAnalysisText;
  }
  // Empty arguments leave their element out instead of writing it empty. There is no element
  // around the group, so in a list of nuclides the next NuclideName is what begins a new entry.
  static std::string Nuclide(const std::string& name, const std::string& activity, const std::string& confidence = "",
                             const std::string& description = "") {
    std::string text = El("NuclideName", name);
    if (!activity.empty()) text += El("NuclideActivity", activity);
    if (!confidence.empty()) text += El("NuclideIDConfidenceIndication", confidence);
    if (!description.empty()) text += El("NuclideIDConfidenceDescription", description);
    return text;
  }
};

// Only an exact repeat is dropped: "Cs-13" is kept although "Cs-137" contains it. A description of
// 20 characters is shown, one of 21 is left out.
TEST_F(HprdsAnalysis, Threats) {
  const auto threat = [](const std::string& t) { return El("ThreatDescription", t); };
  EXPECT_EQ(AnalysisOf({threat("Cs-137"), threat("Cs-13"), threat("Cs-137")}), "Threat: Cs-137\r\nThreat: Cs-13");
  EXPECT_EQ(AnalysisOf({threat(std::string(20, 'x')), threat(std::string(21, 'y'))}), "Threat: " + std::string(20, 'x'));
}

// The units come from the enclosing NuclideAnalysis tag. K-40 has no activity and no confidence,
// so its line ends after the type, without empty brackets.
TEST_F(HprdsAnalysis, ExampleLayout) {
  EXPECT_EQ(AnalysisOf({El("ThreatDescription", "Cs-137"), "<NuclideAnalysis ActivityUnits=\"uCi\">",
                        Nuclide("Cs-137", "2.5", "9", "High") + El("NuclideType", "Industrial"),
                        El("NuclideName", "K-40") + El("NuclideType", "NORM"), "</NuclideAnalysis>"}),
            "Threat: Cs-137\r\nReported Nuclides:\r\nCs-137  Industrial  (2.5 uCi)  (9 High confidence)\r\nK-40  NORM");
}

// An entry described as not present is dropped, but the heading stays. Repeats are judged by the
// printed line: 1.04 and 1.01 both print as 1.0 and merge, while 1.06 prints as 1.1 and keeps its
// own line. Very small activities change to exponent form, 0.0005 to 5.0e-04. Without units the
// blank before the bracket remains.
TEST_F(HprdsAnalysis, WhichEntriesAreShown) {
  struct Case {
    std::vector<std::string> results;
    std::string text;
  } cases[] = {
      {{Nuclide("Cs-137", "", "", "Not present")}, "Reported Nuclides:"},
      {{Nuclide("Co-60", "1.04", "5", "Low"), Nuclide("Co-60", "1.01", "5", "Low")}, "Reported Nuclides:\r\nCo-60  (1.0 )  (5 Low confidence)"},
      {{Nuclide("Co-60", "1.04"), Nuclide("Co-60", "1.06")}, "Reported Nuclides:\r\nCo-60  (1.0 )\r\nCo-60  (1.1 )"},
      {{Nuclide("A", "0"), Nuclide("B", "0.0005"), Nuclide("C", "5")},
       "Reported Nuclides:\r\nA  (0.0 )\r\nB  (5.0e-04 )\r\nC  (5.0 )"},
      // Units given again on an activity tag: every entry prints the last ones.
      {{"<NuclideAnalysis ActivityUnits=\"uCi\">", Nuclide("A", "1"),
        El("NuclideName", "B") + El("NuclideActivity", "2", "Units=\"Bq\"")},
       "Reported Nuclides:\r\nA  (1.0 Bq)\r\nB  (2.0 Bq)"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnalysisOf(c.results), c.text);
}

}  // namespace
