// The CSV rate-row and CSV report readers on files written in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "stores/ChartStores.h"
#include "support/CsvRateRowLayout.h"
#include "support/ReaderTestBase.h"

namespace {

class RateRowsTest : public ReaderTestBase<&SpectrumReader::ReadSimpleCsv> {
 protected:
  std::string Save(const CsvRateRowLayout& layout) { return Write(layout.Build(), "rates.csv"); }
};

TEST_F(RateRowsTest, ClaimNeedsTheWholeHeader) {
  // The header is enough for a claim, even without a line end or a row. A shortened or upper-case
  // "cps" spoils it.
  EXPECT_TRUE(Claims(Write("Spectrum,Livetime,cps,cps")));
  EXPECT_FALSE(Claims(Write("Spectrum,Livetime,cps,cp")));
  EXPECT_FALSE(Claims(Write("Spectrum,Livetime,cps,CPS,cps")));
}

TEST_F(RateRowsTest, EveryLineEndEndsARowAndTheLastRowNeedsOne) {
  // `records` is what the open must count in a three-row file: a last row without its line end is
  // left out, so 3 becomes 2.
  struct Case {
    const char* lineEnd;
    bool last;
    int records;
  };
  for (const Case& c : {Case{"\r\n", true, 3}, Case{"\r\n", false, 2}, Case{"\n", true, 3}, Case{"\n", false, 2},
                        Case{"\r", true, 3}}) {
    SCOPED_TRACE(testing::Message() << "line end " << static_cast<int>(c.lineEnd[0]) << " last " << c.last);
    CsvRateRowLayout layout = CsvRateRowLayout::Regular(3, 120);
    layout.lineEnd = c.lineEnd;
    layout.lastLineEnd = c.last;
    ASSERT_EQ(Open(Save(layout)), c.records);
    for (int r = 1; r <= c.records; ++r) {
      // This reader returns 1 for success whichever row is read, not the record number.
      ASSERT_EQ(Read(r), 1);
      ASSERT_EQ(g_ReadChannelCount, 120);
      EXPECT_EQ(Counts()[0], ((r - 1) % 7) * 0.5 * 2.0);
      // Rates step by 0.5 and repeat every seven channels. For row 2, channel 119 has (1 + 119) %
      // 7 = 1, so 0.5 cps over 2 s gives one count.
      EXPECT_EQ(Counts()[119], ((r - 1 + 119) % 7) * 0.5 * 2.0);
    }
  }
}

TEST_F(RateRowsTest, CountsAreRateTimesLiveAndTheChartGetsTheSummedRates) {
  CsvRateRowLayout layout = CsvRateRowLayout::Regular(3, 100);
  // Over a live time of 2 s these rates must become 3, 0 and 6 counts.
  layout.rows[0][0] = 1.5, layout.rows[0][1] = 0, layout.rows[0][2] = 3;
  ASSERT_EQ(Open(Save(layout)), 3);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts()[0], 3);
  EXPECT_EQ(Counts()[1], 0);
  EXPECT_EQ(Counts()[2], 6);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 2.0);
  // The rows hold no real time, and 0.02 is reported instead.
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  EXPECT_EQ(g_ReadStartDate, "NA");
  for (int r = 1; r <= 3; ++r) {
    double sum = 0;
    for (double rate : layout.rows[r - 1]) sum += rate;
    // The chart holds the row's summed rate, not its counts, so the live time is not multiplied
    // in.
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, r), sum) << r;
    EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, r), 2.0);
  }
  // Point 0 lies before the first record and repeats the value of record 1.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 0), g_TimeSeries.Value(SeriesKind::Gamma, 1, 1));
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_NeutronDetectorCount, 0);
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam#1");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut#1");
  EXPECT_STREQ(info_.c_str(), "CSV File");
}

TEST_F(RateRowsTest, TheSecondOpenLeavesTheChartAlone) {
  // Planted values that an open for the displayed file would replace.
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, 1, 42.0);
  g_GammaDetectorNames[1] = "kept";
  ASSERT_EQ(Open(Save(CsvRateRowLayout::Regular(2, 100)), READER_OPEN_SECOND), 2);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 42.0);
  EXPECT_EQ(g_GammaDetectorNames[1], "kept");
  EXPECT_EQ(Read(2, READER_READ_SECOND), 1);
}

TEST_F(RateRowsTest, TooFewRatesFailAndAnOverlongFieldCountsByItsStart) {
  // The open counts rows without looking at their length. The read then fails on 99 rates, while
  // the 100 used elsewhere in these tests are accepted.
  ASSERT_EQ(Open(Save(CsvRateRowLayout::Regular(1, 99))), 1);
  EXPECT_EQ(Read(1), 0);

  CsvRateRowLayout layout = CsvRateRowLayout::Regular(1, 100);
  std::string text = layout.Build();
  const size_t row = text.find("000001,");
  // Searching from row + 9 passes the row number and the live time, so the comma found closes
  // channel 0's rate and the digits go in front of channel 1's.
  text.insert(text.find(",", row + 9) + 1, "1" + std::string(150, '0'));  // channel 1: "1", 150 zeros, its rate
  ASSERT_EQ(Open(Write(text, "long.csv")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 100);
  // The first 100 characters of the field are used: a 1 and 99 zeros, or 1e99 cps, times 2 s. The
  // check is on the ratio because an absolute tolerance means nothing at this size.
  EXPECT_NEAR(Counts()[1] / 2e99, 1.0, 1e-12);
}

TEST_F(RateRowsTest, SumReadFillsSlotOneWithoutDateOrNeutrons) {
  // Leftovers from an earlier sum, which the read must clear because rate rows give no date,
  // neutrons or real time.
  g_SumStartDate = "old";
  g_SumSlotNeutronCounts = 5;
  g_SumSlotRealTime = 9;
  CsvRateRowLayout layout = CsvRateRowLayout::Regular(2, 100);
  ASSERT_EQ(Open(Save(layout)), 2);
  ASSERT_EQ(Read(2, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_SumSlotChannels[1], 100);
  EXPECT_EQ(g_SumSlotStart[1], 0);
  // Channel 5 is found at index 7, two places beyond the slot's start of 0.
  EXPECT_EQ(g_SumSlotSpectra[2 + 5], layout.rows[1][5] * 2.0);
  EXPECT_EQ(g_SumStartDate, "");
  EXPECT_EQ(g_SumSlotNeutronCounts, 0);
  EXPECT_EQ(g_SumSlotRealTime, 0);
  EXPECT_EQ(g_SumSlotLiveTime, 2.0);
}

TEST_F(RateRowsTest, RowsBeyondTheCapStopTheOpenWithTheTruncationNote) {
  std::string text = "Spectrum,Livetime,cps,cps\n";
  // The row number repeats on purpose: records are counted by line, not by the number in the first
  // field.
  for (int r = 0; r < kWideRecordCap + 2; ++r) text += "000001,1,1\n";
  ASSERT_EQ(Open(Write(text, "many.csv")), kWideRecordCap);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // The header line takes 26 bytes and each row 11, so record n starts at 26 + 11 * (n - 1).
  EXPECT_EQ(g_ScanRecordPositions.Get(kWideRecordCap), 26 + 11 * int64_t{kWideRecordCap - 1});
}

class CsvReportTest : public ReaderTestBase<&SpectrumReader::ReadCsvReport> {
 protected:
  // A report: `counts` rows, each "<count>.,<label>,<value>" with the labels given first.
  static std::string Report(const std::vector<std::string>& labelled, int counts) {
    std::string out;
    for (int c = 0; c < counts; ++c) {
      const std::string rest =
          c < static_cast<int>(labelled.size()) ? labelled[static_cast<size_t>(c)] : "Row" + std::to_string(c) + ",";
      // The count cycles from 0 to 49, so a channel's expected content is its number % 50.
      out += std::to_string(c % 50) + ".," + rest + "\r\n";
    }
    return out;
  }
};

TEST_F(CsvReportTest, ClaimCountsLabelledRowsAndRefusesABadCountColumn) {
  EXPECT_TRUE(Claims(Write(Report({}, 20), "r.csv")));
  EXPECT_FALSE(Claims(Write(Report({}, 10), "short.csv")));
  std::string bad = Report({}, 20);
  const size_t fifth = bad.find("4.,");
  // Takes the point away from a single count, which is enough to refuse 20 otherwise good rows.
  bad.replace(fifth, 3, "4,,");
  EXPECT_FALSE(Claims(Write(bad, "bad.csv")));
  std::string letter = Report({}, 20);
  letter.replace(letter.find("2.,"), 3, "2x.,");
  EXPECT_FALSE(Claims(Write(letter, "letter.csv")));
}

TEST_F(CsvReportTest, OpenGathersTheDetectorTextsAndKinds) {
  const std::string path = Write(Report({"Detector:, 3x3 probe ", "Detector Serial Number:,SN42",
                                         "Description:,LaBr and NaI pair"},
                                        20),
                                 "r.csv");
  ASSERT_EQ(Open(path), 1);
  EXPECT_EQ(info_, "3x3 probe;  Serial: SN42;  ");
  // The kinds come from the description and follow a fixed order: NAI precedes LABR although the
  // text names LaBr first.
  EXPECT_EQ(g_ReadDevicePath, "UNKNOWN/NAI/LABR/");
}

TEST_F(CsvReportTest, ReadTakesTheHeaderValues) {
  ASSERT_EQ(Open(Write(Report({"Sample Description:, Soil 7 ", "Acquisition Started:,3/4/2019 1:02:03 PM",
                                "Counting Time (sec):,300"},
                               20),
                        "r.csv")),
            1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "Soil 7");
  EXPECT_EQ(g_ReadStartDate, "3/4/2019");
  // The text is split at its first blank, so the PM stays with the time.
  EXPECT_EQ(g_ReadStartTime, "1:02:03 PM");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  ASSERT_EQ(g_ReadChannelCount, 20);
  // Labelled rows also carry counts, so the header lines take up channels like the rest.
  EXPECT_EQ(Counts()[19], 19);
}

TEST_F(CsvReportTest, CalibrationTableGivesGainOrAFit) {
  struct Case {
    std::vector<std::string> pairs;
    double offset, gain, x2;
  };
  // The single pair 100,300 gives 300 / 100 = 3 with no offset, but channel 0.005 is too near zero
  // to divide by. Three pairs are fitted, here to 10 + 3 * channel. Of twelve pairs the first ten
  // are used; the two at 9999 would bend the fit.
  const std::vector<Case> cases = {
      {{"100,300", "200,600"}, 0, 3, 0},
      {{"100,300"}, 0, 3, 0},
      {{"0.005,2"}, 0, 0, 0},
      {{"100,310", "200,610", "300,910"}, 10, 3, 0},
      {{"100,300", "200,600", "300,900", "400,1200", "500,1500", "600,1800", "700,2100", "800,2400", "900,2700",
        "1000,3000", "1100,9999", "1200,9999"},
       0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs.front());
    std::vector<std::string> rows = {"x,ENERGY CAL DATA,", "x,CHANNEL,KEV"};
    rows.insert(rows.end(), c.pairs.begin(), c.pairs.end());
    // This row must not enter the fit: as a point at the origin it would pull the offset in the
    // fourth case away from 10.
    rows.push_back("0,0");
    ASSERT_EQ(Open(Write(Report(rows, 30), "cal.csv")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_NEAR(g_ReadCalibCoeffs[4], c.offset, 1e-6);
    EXPECT_NEAR(g_ReadCalibCoeffs[3], c.gain, 1e-9);
    EXPECT_NEAR(g_ReadCalibCoeffs[2], c.x2, 1e-12);
  }
}

TEST_F(CsvReportTest, AReportLongerThanTheCountsHoldIsCutWithTheNote) {
  ASSERT_EQ(Open(Write(Report({}, 70000), "long.csv")), 1);
  SoilCounts();
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // The last channel kept still holds its own row's count, so the cut drops the end without
  // shifting the rest.
  EXPECT_EQ(Counts()[kReadChannelCapacity - 1], (kReadChannelCapacity - 1) % 50);
}

class CsvLoad : public LoadFixture {};

TEST_F(CsvLoad, RateRowFileLoadsEveryRowAsARecord) {
  Load(Write("rates.csv", CsvRateRowLayout::Regular(3, 128).Build()));
  ASSERT_EQ(g_LoadedBySimpleCsv, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_SystemType, 102);
  EXPECT_EQ(g_WaterfallAvailable, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 128);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 2.0);
}

}  // namespace
