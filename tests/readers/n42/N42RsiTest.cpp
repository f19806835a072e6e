// The single-measurement Radiation Solutions reader on synthesised files: the claim, a record per
// ChannelData at its detector tag's position, the record read (remark, calibration, times,
// channels, neutron counts), the start date, the hand-back of multi-sample files and the separate
// primary and second-spectrum state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "readers/n42/N42Rsi.h"
#include "readers/n42/N42RsiFixture.h"

namespace {

using namespace n42test;

// Synthesised files are opened and read through ReadN42Rsi, and the globals it fills are compared
// with values chosen in the text. RsiOpen writes a file, checks the claim, opens it and keeps the
// position of each record; RsiRead passes such a position back. The record number in the request
// stays 0, so the position alone selects the spectrum and an open has to come first. A second open
// replaces path_ and positions_, so a test that goes back to an earlier file keeps its own copies.
class Rsi : public N42Test {
 protected:
  int RsiCall(int mode, const std::string& path, int64_t position = 0) {
    return g_SpectrumReader.ReadN42Rsi(ReaderRequest{mode, 0, path, position, ""});
  }
  int RsiOpen(const std::string& text, int mode = READER_OPEN, const std::string& name = "rsi.n42") {
    const std::string path = Write(text, name);
    EXPECT_EQ(RsiCall(READER_DETECT, path), 1) << "not claimed";
    const int n = RsiCall(mode, path);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    info_ = g_ReadInstrumentInfo;
    path_ = path;
    return n;
  }
  // The path argument serves a test that returns to an earlier file, since path_ names the one
  // opened last. at() throws for a record the open did not report, so no stray position is read.
  int RsiRead(int record, int mode = READER_READ, const std::string& path = "") {
    return RsiCall(mode, path.empty() ? path_ : path, positions_.at(static_cast<size_t>(record)));
  }
};

// The numbers run offset, gain, quadratic term. CmpEnCal gives only the first two, and its values
// differ from those of EnCal, so a mix-up shows in the read.
const std::string kCalibrations = RsiCalibration("EnCal", "1.5 2.5 0.001") + "\n" + RsiCalibration("CmpEnCal", "0 6");

TEST_F(Rsi, DetectionNeedsTheMakerAndTheSpectrumTags) {
  const std::string sample = RsiSample({RsiGamma("Det1")});
  const std::string far = El("InstrumentVersion", "1") + El("a", "") + El("b", "") + El("c", "") + El("d", "");
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {RsiDocument({kCalibrations, sample}), 1},
      {RsiDocument({kCalibrations, sample}, "Radiation Solutions Incorporated"), 0},
      {RsiDocument({kCalibrations, RsiSample({"<DetectorMeasurement Detector=\"D\">" + Channels("1") + "</DetectorMeasurement>"})}), 0},
      // The maker more than ten tags after the root.
      {"<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns=\"x\"><Measurement><InstrumentInformation>" + far +
           El("Manufacturer", kRsiMaker) + "</InstrumentInformation>" + sample + "</Measurement></N42InstrumentData>",
       0},
      // A root without attributes is not the maker's.
      {"<?xml version=\"1.0\"?>\n<N42InstrumentData><InstrumentInformation>" + El("Manufacturer", kRsiMaker) +
           "</InstrumentInformation>" + sample + "</N42InstrumentData>",
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(RsiCall(READER_DETECT, Write(c.text)), c.claimed) << c.text;
}

TEST_F(Rsi, RefusesTheRealFilesOfOtherFormats) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      if (entry.path().extension() == ".md") continue;
      EXPECT_EQ(RsiCall(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

TEST_F(Rsi, EveryChannelDataIsARecordReadFromItsDetectorTag) {
  const std::string text = RsiDocument({
      kCalibrations,
      RsiSample({RsiGamma("Det1", {RsiSpectrum{.counts = "1 2 3"}, RsiSpectrum{.calibration = "CmpEnCal", .counts = "4 5"}}),
                 RsiGamma("Det2", {RsiSpectrum{.calibration = "Other", .counts = "0 3 7", .live = "PT0.5S", .real = "PT0.01S", .countedZeroes = true}}),
                 RsiNeutron("Neut1", "12 99")}),
  });
  ASSERT_EQ(RsiOpen(text), 3);
  EXPECT_EQ(info_, "Radiation Solutions Inc.  Model: RS-700  InstrumentID: 4711  ");
  const int64_t det1 = static_cast<int64_t>(text.find("<DetectorMeasurement Detector=\"Det1\""));
  const int64_t det2 = static_cast<int64_t>(text.find("<DetectorMeasurement Detector=\"Det2\""));
  EXPECT_EQ(positions_[1], det1);
  // A position is more than a file offset: the second spectrum of a detector has the offset of the
  // detector tag plus one kSpectrumStep, which tells the read how many spectra to pass over. Det2
  // starts again from its own tag.
  EXPECT_EQ(positions_[2], det1 + rsi::kSpectrumStep);
  EXPECT_EQ(positions_[3], det2);

  ASSERT_EQ(RsiRead(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ReadRemark, "Detector=\"Det1\"  CalibrationIDs=\"EnCal\"");
  EXPECT_EQ(g_ReadAnalysisText, "  Detector=\"Det1\"    Calib=\"EnCal\"  ");
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 2.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kX2], 0.001);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 10.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 11.0);
  EXPECT_EQ(g_ReadStartDate, "07-Mar-2012");
  EXPECT_EQ(g_ReadStartTime, "10:11:12Z");

  // The second spectrum of the detector: one CalibrationIDs tag skipped, its own calibration.
  ASSERT_EQ(RsiRead(2), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{4, 5}));
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 6.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kOffset], 0.0);

  // An unknown calibration ID leaves no calibration; a compressed list; the neutron counts take
  // the first number and, with a real time of 0.02 s or less, the live time.
  ASSERT_EQ(RsiRead(3), 1);
  // In the compressed list 0 3 7 a zero is followed by the length of its run, so three zeroes are
  // written and then the 7.
  EXPECT_EQ(Counts(), (std::vector<double>{0, 0, 0, 7}));
  // The gain of 6 from the read before has to be cleared, otherwise this spectrum would show the
  // calibration of another.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 0.0);
  EXPECT_EQ(g_ReadNeutronCounts, 12.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 0.5);
}

TEST_F(Rsi, StartDateWithFullStopsAndTheSourceType) {
  const std::string text = RsiDocument({
      kCalibrations,
      RsiSample({RsiGamma("Det1", {RsiSpectrum{.sourceType = " Background "}})}, " 2012.03.07T10:11:12.25"),
  });
  ASSERT_EQ(RsiOpen(text), 1);
  ASSERT_EQ(RsiRead(1), 1);
  // A leading blank and full stops still give the same date form as dashes do, and the time keeps
  // its fraction.
  EXPECT_EQ(g_ReadStartDate, "07-Mar-2012");
  EXPECT_EQ(g_ReadStartTime, "10:11:12.25");
  EXPECT_EQ(g_ReadAnalysisText, "  Detector=\"Det1\"    Calib=\"EnCal\"    Type=\"Background\"  ");
}

TEST_F(Rsi, ASecondDetectorDataHandsTheFileBack) {
  const std::string sample = RsiSample({RsiGamma("Det1")});
  // -1 passes the file on to another reader, while the 0 below stands for a claimed file whose
  // spectrum has no channel data and so no records.
  EXPECT_EQ(RsiOpen(RsiDocument({kCalibrations, sample, sample})), -1);
  EXPECT_EQ(RsiOpen(RsiDocument({kCalibrations, RsiSample({"<DetectorMeasurement Detector=\"D\" DetectorType=\"Gamma\"><Spectrum CalibrationIDs=\"EnCal\"></Spectrum></DetectorMeasurement>"})})), 0);
}

// A read can step over at most ten spectra of one detector: the open keeps eleven and tells the cut.
TEST_F(Rsi, TwelveSpectraOfOneDetectorKeepEleven) {
  std::vector<RsiSpectrum> spectra;
  // Each spectrum holds just its own number as its single count, so reading record 11 and finding
  // 11 proves that ten spectra were stepped over.
  for (int k = 1; k <= 12; ++k) spectra.push_back(RsiSpectrum{.counts = std::to_string(k)});
  ASSERT_EQ(RsiOpen(RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1", spectra)})})), 11);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  ASSERT_EQ(RsiRead(11), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{11}));
}

TEST_F(Rsi, TheSecondSpectrumKeepsItsOwnCalibrationsAndDates) {
  ASSERT_EQ(RsiOpen(RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1")})}), READER_OPEN, "primary.n42"), 1);
  const std::string primary = path_;
  const std::vector<int64_t> primaryPositions = positions_;
  // The second file uses the same ID, EnCal, with a gain of 9 instead of 2.5. If both files shared
  // one calibration table, the later read of the primary would give 9.
  ASSERT_EQ(RsiOpen(RsiDocument({RsiCalibration("EnCal", "0 9"), RsiSample({RsiGamma("Det1")}, "2011-12-01T01:02:03")}),
                    READER_OPEN_SECOND, "second.n42"),
            1);
  ASSERT_EQ(RsiRead(1, READER_READ_SECOND), 1);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 9.0);
  EXPECT_EQ(g_ReadStartDate, "01-Dec-2011");
  positions_ = primaryPositions;
  ASSERT_EQ(RsiRead(1, READER_READ, primary), 1);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 2.5);
  EXPECT_EQ(g_ReadStartDate, "07-Mar-2012");
}

TEST_F(Rsi, NuclideAnalysisBecomesTheAnalysisText) {
  const std::string analysis =
      "<NuclideAnalysis><Nuclide>" + El("NuclideName", " Cs-137 ") + El("NuclideType", "Industrial") +
      El("NuclideIDConfidence", "9") + El("NuclideCategory", "x") + "</Nuclide></NuclideAnalysis>";
  // The text is ready after the open alone, with no read. The name loses its blanks, and the
  // category x does not appear.
  ASSERT_EQ(RsiOpen(RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1")}), analysis})), 1);
  EXPECT_EQ(g_ReadAnalysisText, "Analysis Results in File:\r\nCs-137   Industrial   Confidence: 9");
}

}  // namespace
