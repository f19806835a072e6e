// The upper-case Radiation Solutions spectrometer reader: the claim, the instrument text, records
// and rates, full-range-fraction calibrations, reads of summed measurements, the summing slot, the
// chart's window rates and the second spectrum's refusal over another kind of primary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

using namespace n42test;

// Upper-case N42 texts are put together from small string builders, written to disk and passed to
// ReadN42RsiSpectrometer by mode: detect, open, then read. Header leaves the root element open,
// Record and Calibration make the inner parts, and Document closes the root. SOpen has to run
// before SRead, because it stores the path and the record positions that a read hands back.
// Results arrive in globals, so checks have to follow their call before another one overwrites
// them. The last test goes through the full load instead.
std::string Header(const std::string& type = "Spectrometer", const std::string& model = "RS-701") {
  return "<?xml version=\"1.0\"?>\n<N42INSTRUMENTDATA>\n<INSTRUMENTINFORMATION>" + El("INSTRUMENTTYPE", type) +
         El("MANUFACTURER", "Radiation Solutions Inc.") + El("INSTRUMENTMODEL", model) + El("INSTRUMENTID", "77") +
         El("INSTRUMENTVERSION", "2.1") + "</INSTRUMENTINFORMATION>\n";
}
// Every record carries a neutron measurement of 5 counts with a real time of zero, so the tests
// built on it also meet a rate without a usable time. An empty live gives a record without live
// time, and calibration goes in ahead of the channel data.
std::string Record(const std::string& counts, const std::string& calibration = "", const std::string& source = "Item",
                   const std::string& live = "PT10S") {
  return "<DETECTORDATA>" + El("STARTTIME", "2012-03-01T10:11:12.5Z") +
         "<DETECTORMEASUREMENT DETECTORTYPE=\"Gamma\">" + El("REALTIME", "PT12S") + El("LIVETIME", live) +
         El("SOURCETYPE", source) + calibration + El("CHANNELDATA", counts) + "</DETECTORMEASUREMENT>" +
         "<DETECTORMEASUREMENT DETECTORTYPE=\"Neutron\">" + El("REALTIME", "PT0S") + El("GROSSCOUNTS", "5") +
         "</DETECTORMEASUREMENT></DETECTORDATA>\n";
}
std::string Calibration(const std::string& model, const std::string& coefficients) {
  return "<CALIBRATION TYPE=\"Energy\"><EQUATION MODEL=\"" + model + "\">" + El("Coefficients", coefficients) +
         "</EQUATION></CALIBRATION>";
}
std::string Document(const std::vector<std::string>& records) {
  std::string text = Header();
  for (const std::string& r : records) text += r;
  return text + "</N42INSTRUMENTDATA>\n";
}

class Spectrometer : public N42Test {
 protected:
  int SCall(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42RsiSpectrometer(ShortReaderRequest{mode, record, path, position});
  }
  // A failed claim is only an EXPECT, so the open still runs and its result is seen too. Index 0
  // of positions_ is a filler that lets record numbers count from 1; with a result of zero or
  // below the loop adds nothing.
  int SOpen(const std::string& text, int mode = READER_OPEN) {
    path_ = Write(text, "spectrometer.n42");
    EXPECT_EQ(SCall(READER_DETECT, path_), 1);
    const int n = SCall(mode, path_);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    info_ = g_ReadInstrumentInfo;
    return n;
  }
  int SRead(int record, int mode = READER_READ) { return SCall(mode, path_, record, positions_.at(static_cast<size_t>(record))); }
  void SetUp() override {
    N42Test::SetUp();
    g_GammaSumFlags[1] = g_NeutronSumFlags[1] = 1;
  }
};

TEST_F(Spectrometer, DetectionTestsTheTextsAsWritten) {
  std::string late = Header();
  for (int k = 0; k < 20; ++k) late += "<X/>";
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {Document({Record("1 2")}), 1},
      {Header("Spectrometer", "rs-701") + Record("1"), 0},
      {Header("spectrometer") + Record("1"), 0},
      {late + Record("1"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SCall(READER_DETECT, Write(c.text)), c.claimed) << c.text;
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      if (entry.path().extension() == ".md") continue;
      EXPECT_EQ(SCall(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

TEST_F(Spectrometer, OpenAndReadOfFullRangeFractionRecords) {
  std::string counts;
  for (int c = 0; c < 1024; ++c) counts += "2 ";
  // With 1024 channels the full range of 3000 gives a gain of 3000 / 1024 = 2.9296875, and the
  // offset is 0 plus half a channel, 1.46484375. The channel count of the record is therefore part
  // of the calibration.
  ASSERT_EQ(SOpen(Document({Record(counts, Calibration("FullRangeFraction", "0 3000 0 0 0"), "Background"), Record("5 0 3 7")})), 2);
  EXPECT_EQ(info_, "Type:Spectrometer:  Make:Radiation Solutions Inc.  Model:RS-701  ID:77  Ver:2.1  ");
  EXPECT_EQ(g_ReadFileVariant, 1001);
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam #1");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut #1");
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), static_cast<float>(2048.0 / 10.0));
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 5.0f) << "a real time of 0 counts as 1 s";
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  EXPECT_EQ(g_BackgroundLabelCountdown, 2);
  EXPECT_DOUBLE_EQ(g_RsiSpectrometerCalib[1][n42::kOffset], 1.46484375);
  EXPECT_DOUBLE_EQ(g_RsiSpectrometerCalib[1][n42::kGain], 2.9296875);

  ASSERT_EQ(SRead(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 2.9296875);
  EXPECT_NEAR(g_ReadCounts[100], 2.0, 1e-6);
  EXPECT_EQ(g_ReadStartDate, "2012-03-01");
  EXPECT_EQ(g_ReadStartTime, "10:11:12.5 Z");
  EXPECT_EQ(g_ReadNeutronCounts, 5.0);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 10.0);
  EXPECT_EQ(g_ReadRemark, "None");

  ASSERT_EQ(SRead(1, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_SumSlotChannels[1], 1024);
  EXPECT_EQ(g_SumStartDate, "NA");

  g_GammaSumFlags[1] = 0;
  // The result is a success mark, not the record number: record 2 gives 1 as well, even with its
  // gamma detector left out of the sum.
  ASSERT_EQ(SRead(2), 1);
  EXPECT_EQ(g_ReadChannelCount, 2) << "nothing summed";
}

TEST_F(Spectrometer, ChannelListsAndChartRates) {
  struct Case {
    std::string counts;
    std::vector<double> channels;
  } cases[] = {
      {"5 0 3 7", {5, 0, 0, 0, 7}},
      {"5 \r\n7 \r\n 9", {5, 7, 9}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SOpen(Document({Record(c.counts), Record(c.counts)})), 2);
    ASSERT_EQ(SRead(1), 1);
    // Counted zeroes are marked on the tag; plain lists keep every value.
    if (c.channels.size() == 3) {
      EXPECT_EQ(g_ReadChannelCount, 3);
      // Channels count from 1 in g_ReadCounts. The list with carriage returns and doubled blanks
      // still gives three channels, so a run of white space is one separator.
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(g_ReadCounts[k + 1], c.channels[k], 1e-6);
    }
  }
  ASSERT_EQ(SOpen(Document({Record("2 2 2"), Record("4 4 4", "", "Item", "")})), 2);
  // The window is set before the read and is wider than the spectrum: an end of 50 is cut to the 3
  // channels present. Record 1 then gives (2 + 2 + 2) / 10 s = 0.6.
  g_ChartSumChannelLow = 0;
  g_ChartSumChannelEnd = 50;
  ASSERT_EQ(SRead(1, READER_READ_FOR_CHART), 1);
  EXPECT_EQ(g_ChartSumChannelEnd, 3);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 0.6, 1e-6);
  ASSERT_EQ(SRead(2, READER_READ_FOR_CHART), 1);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), 12.0, 1e-6) << "a record without live time is counted over 1 s";
}

TEST_F(Spectrometer, TheSecondSpectrumNeedsAPrimaryFileOfThisKind) {
  const std::string path = Write(Document({Record("1 2 3")}), "second.n42");
  g_FileVariant = 0;
  // 1001 is the variant that an open of this reader leaves in g_ReadFileVariant; with 0 in
  // g_FileVariant the second file is refused with -2 rather than given a record count.
  EXPECT_EQ(SCall(READER_OPEN_SECOND, path), -2);
  g_FileVariant = 1001;
  EXPECT_EQ(SCall(READER_OPEN_SECOND, path), 1);
  // The global outlives the test, so it is put back for the tests that run later.
  g_FileVariant = 0;
}

class SpectrometerLoad : public LoadFixture {};

TEST_F(SpectrometerLoad, LoadsAsAnRsiSpectrometer) {
  // Write takes the name before the text here, the reverse of the N42Test helper. Load covers the
  // choice of reader as well as the reading.
  Load(Write("spectrometer.n42", Document({Record("1 2 3", Calibration("Polynomial", "0 3")), Record("4 5 6")})));
  ASSERT_EQ(g_LoadedByN42RsiSpectrometer, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_SystemType, 102);
  EXPECT_TRUE(Posted("INFO> Detector:  RSI Spectrometer"));
}

}  // namespace
