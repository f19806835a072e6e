// The SpecPortal readers on generated files: the channel-text and quoted-value rules, the claims,
// the opens' records and series, the record reads (pod and log) and the log's chart rescan.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/portal/SpecPortalFixture.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

using specportal::Dialect;
using namespace spectest;

// The text must be prepared before it is split, since the rules on blanks and line ends belong to
// both steps together.
std::vector<double> Tokens(const std::string& text) {
  std::vector<double> out;
  specportal::ForEachChannelToken(specportal::PrepareChannelText(text), [&](double v) { out.push_back(v); });
  return out;
}

TEST(SpecPortalRules, ChannelTokens) {
  // The control and high bytes stand at the end of their own literals because a hex escape takes
  // in every hex digit after it: "\x018" would be one escape. Such a byte drops the digits
  // collected so far, so the 7 and the 12 vanish.
  struct Case {
    const char* what;
    std::string text;
    std::vector<double> values;
  } cases[] = {
      {"single blanks", "1 2 30", {1, 2, 30}},
      {"two blanks keep the count", "1  2", {1, 2}},
      {"three blanks make a 0", "1   2", {1, 0, 2}},
      {"line ends count as blanks", "4\r\n5\n6", {4, 5, 6}},
      {"a control byte restarts the value", "7\x01" "8 9", {8, 9}},
      {"a byte from 0x80 restarts the value", "12\xC3" "5 6", {5, 6}},
      {"blanks around are trimmed", "  3 4  ", {3, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.values) << c.what;
  const std::vector<double> longValue = Tokens(std::string(500, '1'));
  ASSERT_EQ(longValue.size(), 1u);
  // 99 ones are about 1.11e98; one more digit would already exceed the limit.
  EXPECT_LT(longValue[0], 1.2e98) << "a value keeps 99 characters";
}

TEST(SpecPortalRules, QuotedValuesPlainOrDoubled) {
  // The third case opens with two quotes and closes with one, which gives no identifier. A value
  // cut off at the end of the text is still taken. DetectorType must not be mistaken for Detector,
  // as the last case shows.
  struct Case {
    std::string tag;
    std::string id;
  } cases[] = {
      {"<DetectorMeasurement DetectorType=\"Gamma\" Detector=\"G1\">", "G1"},
      {"<DetectorMeasurement DetectorType=\"\"Gamma\"\" Detector=\"\"G1\"\">", "G1"},
      {"<DetectorMeasurement Detector=\"\"G1\">", ""},
      {"<DetectorMeasurement Detector=\"G1", "G1"},
      {"<DetectorMeasurement DetectorType=\"Gamma\">", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(specportal::DetectorIdOf(c.tag), c.id) << c.tag;
  EXPECT_TRUE(specportal::IsCombinedChannel("G1+G2"));
  // A plus sign counts as a join only after a first name.
  EXPECT_FALSE(specportal::IsCombinedChannel("+G1"));
}

class SpecPortal : public ::testing::Test {
 protected:
  // The readers work on global stores, so each test starts by clearing them. The selection flags
  // are set after the resets so that these cannot undo it, and from element 1 because detectors
  // are numbered from 1.
  void SetUp() override {
    ResetAllStores();
    ResetLoaderStores();
    for (int d = 1; d < kSumFlagElements; ++d) g_GammaSumFlags[d] = g_NeutronSumFlags[d] = 1;
  }
  std::string Write(const std::string& text, const std::string& name = "file.n42") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    return path;
  }
  // A record's position comes from the last open, so a read is only meaningful after opening the
  // same file. Record 0 means no record and passes position 0.
  int Call(Dialect dialect, int mode, const std::string& path, int record = 0) {
    const int64_t position = record > 0 ? g_ScanRecordPositions.Get(record) : 0;
    const ShortReaderRequest request{mode, record, path, position};
    return dialect == Dialect::Pod ? g_SpectrumReader.ReadN42MpsPod(request) : g_SpectrumReader.ReadSpecPortalCsv(request);
  }
  // Detects, asks for the instrument information and then opens, keeping the information before
  // the open can change it. The dialect and path are kept for Read, so a later Open in the same
  // test redirects the reads. Returns the open's record count.
  int Open(Dialect dialect, const std::vector<Measurement>& ms) {
    dialect_ = dialect;
    path_ = Write(Builder(dialect).Text(ms), dialect == Dialect::Pod ? "pod.n42" : "log.csv");
    EXPECT_EQ(Call(dialect, READER_DETECT, path_), 1) << "not claimed";
    Call(dialect, READER_INFO, path_);
    info_ = g_ReadInstrumentInfo;
    return Call(dialect, READER_OPEN, path_);
  }
  int Read(int record, int mode = READER_READ) { return Call(dialect_, mode, path_, record); }
  // Sums the channels from element 1 up to the channel count.
  double Total() const { return std::accumulate(g_ReadCounts + 1, g_ReadCounts + 1 + g_ReadChannelCount, 0.0); }
  static double Gamma(int d, int r) { return g_TimeSeries.Value(SeriesKind::Gamma, d, r); }

  platform::testing::ScratchFolder folder_;
  std::string path_;
  std::string info_;
  Dialect dialect_ = Dialect::Pod;
};

TEST_F(SpecPortal, ClaimsTellThePodFromTheLogAndRefuseOtherFiles) {
  const std::vector<Measurement> one = {PodMeasurement("1 2", "3", "5")};
  const std::string pod = Builder(Dialect::Pod).Text(one);
  const std::string log = Builder(Dialect::AlarmLog).Text(one);
  // The replacement has the same length, so only the model differs from the good pod file.
  std::string noModel = pod;
  noModel.replace(noModel.find("MPS Pod"), 7, "MPS Box");
  // The header alone is not enough: its rows must carry N42 documents.
  const std::string headerOnly = std::string(specportal::kLogHeader) + ",\"Latitude\",\"Longitude\"\n1,2,3,4,5,6,7\n";
  const std::string logWithoutHeader = log.substr(log.find('\n') + 1);
  struct Case {
    const char* what;
    std::string text;
    int pod, log;
  } cases[] = {
      {"a pod file", pod, 1, 0},
      {"an alarm log", log, 0, 1},
      {"a pod file of another model", noModel, 0, 0},
      {"a log header without documents", headerOnly, 0, 0},
      {"the log's rows without the header", logWithoutHeader, 0, 0},
  };
  // Both readers see each text under the same name, so the log is claimed by its content even with
  // the extension .n42.
  for (const Case& c : cases) {
    const std::string path = Write(c.text);
    EXPECT_EQ(Call(Dialect::Pod, READER_DETECT, path), c.pod) << c.what;
    EXPECT_EQ(Call(Dialect::AlarmLog, READER_DETECT, path), c.log) << c.what;
  }
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VANTOREL_FIXTURES) / folder)) {
      EXPECT_EQ(Call(Dialect::Pod, READER_DETECT, entry.path().string()), 0) << entry.path();
      EXPECT_EQ(Call(Dialect::AlarmLog, READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

TEST_F(SpecPortal, PodInformationTakesEveryInstrumentPiece) {
  ASSERT_GT(Open(Dialect::Pod, {PodMeasurement("1", "1", "1")}), 0);
  EXPECT_EQ(info_, "Type: SpecPortal:  Make: SSC Pacific  Model: MPS Pod  ");
}

TEST_F(SpecPortal, PodOpenGivesTheBackgroundRecordAndASamplePerMeasurement) {
  std::vector<Measurement> ms = {PodMeasurement("1 2", "3", "5", {"Cs137"}), PodMeasurement("4", "0", "6", {"K40"}),
                                 PodMeasurement("0.5 0.5", "1", "9")};
  // The long identifier appears as "G0" in the names. All three measurements share it, so it stays
  // one detector.
  for (Measurement& m : ms) m.detectors[0].id = "LongGammaName1";
  ASSERT_EQ(Open(Dialect::Pod, ms), 4);
  // The background record is read from the first measurement, so it shares that measurement's
  // position.
  EXPECT_EQ(g_ScanRecordPositions.Get(1), g_ScanRecordPositions.Get(2));
  EXPECT_LT(g_ScanRecordPositions.Get(2), g_ScanRecordPositions.Get(3));
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "G0");
  EXPECT_EQ(g_GammaDetectorNames[2], "G2");
  EXPECT_EQ(g_NeutronDetectorNames[1], "N1");
  // Series: the background at element 1, each measurement's item sums after it (rates as written).
  EXPECT_DOUBLE_EQ(Gamma(1, 1), 3.0);
  // Two background channels of 2 each. The series keeps the values as rates and does not multiply
  // by the live time.
  EXPECT_DOUBLE_EQ(Gamma(2, 1), 4.0);
  EXPECT_DOUBLE_EQ(Gamma(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(Gamma(1, 3), 4.0);
  EXPECT_DOUBLE_EQ(Gamma(1, 4), 1.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 3), 3.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 7.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 3), 6.0);
  // The background rates repeat the first element of the series.
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 3.0);
  EXPECT_DOUBLE_EQ(g_NeutronBkgRate[1], 7.0);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  // The analysis text gathers nuclides from all measurements, here from the first and the second.
  EXPECT_NE(g_ReadAnalysisText.find("Cs137"), std::string::npos);
  EXPECT_NE(g_ReadAnalysisText.find("K40"), std::string::npos);
  EXPECT_EQ(g_GammaSumFlags[1], 1);
  EXPECT_EQ(g_GammaSumFlags[2], 1);
}

TEST_F(SpecPortal, PodOpenSwitchesOffAnEmptyFirstPairDetector) {
  // A detector of the first pair without any counts is switched off, but one always stays on, so
  // with both empty the first is kept.
  struct Case {
    const char* what;
    std::string first, second;
    int on1, on2;
  } cases[] = {
      {"both counted", "1", "1", 1, 1},
      {"the second empty", "1", "0", 1, 0},
      {"the first empty", "0", "1", 0, 1},
      {"both empty: the first stays", "0", "0", 1, 0},
  };
  for (const Case& c : cases) {
    Measurement m = PodMeasurement(c.first, c.second, "1");
    // The backgrounds are emptied too, since their counts would otherwise keep both detectors on.
    for (Detector& d : m.detectors) {
      for (Spectrum& s : d.spectra) {
        if (s.source == "Background") s.channels = "0";
      }
    }
    ASSERT_EQ(Open(Dialect::Pod, {m}), 2) << c.what;
    EXPECT_EQ(g_GammaDetectorOn[1], c.on1) << c.what;
    EXPECT_EQ(g_GammaDetectorOn[2], c.on2) << c.what;
    EXPECT_EQ(g_GammaSumFlags[1], c.on1) << c.what;
  }
}

TEST_F(SpecPortal, PodOpenKeepsTheIdentifiersTheTablesHold) {
  Measurement m;
  // More identifiers than the tables hold, followed by the first one again, to tell "table full"
  // apart from "already known".
  for (int k = 0; k < 60; ++k) m.detectors.push_back({"D" + std::to_string(k), false, {Spec("Item", "PT3S", "1")}, "", ""});
  m.detectors.push_back({"D0", false, {Spec("Item", "PT3S", "5")}, "", ""});
  ASSERT_EQ(Open(Dialect::Pod, {m}), 2);
  EXPECT_EQ(g_GammaDetectorCount, kSpecPortalIdCapacity);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // The names start at element 1 and the identifiers at D0, so the last one kept has a number one
  // below the capacity.
  EXPECT_EQ(g_GammaDetectorNames[kSpecPortalIdCapacity], "D" + std::to_string(kSpecPortalIdCapacity - 1));
  // The detectors past the tables are passed over; a known one later still counts.
  ASSERT_EQ(Read(2), 1);
  // Each rate of 1 over 3 s gives 3 counts: 27 from nine detectors and 15 from D0's second entry,
  // 42 in all.
  EXPECT_DOUBLE_EQ(Total(), 9 * 3 + 5 * 3) << "the first nine detectors and D0 again";
}

TEST_F(SpecPortal, PodReadsBackgroundThenItemsEachOfItsOwnMeasurement) {
  std::vector<Measurement> ms = {PodMeasurement("1 2", "3", "5", {"Cs137"}), PodMeasurement("4", "0 0 10", "6", {"K40"}),
                                 PodMeasurement("0.5 0.1", "1", "9")};
  // The reference is written "CAL2" and the calibration's ID "Cal2"; they must match regardless of
  // case.
  ms[0].detectors[1].spectra[1].calibration = "CAL2";
  // Its rate of 100 over 3 s would add 300 counts to the total of record 3 if it were summed with
  // the single detectors.
  ms[1].detectors.push_back({"G1+G2", false, {Spec("Item", "PT3S", "100")}, "", ""});  // a combined channel
  ms[0].calibrations = "<n42ns:Calibration Type=\"Energy\" ID=\"Cal2\"><n42ns:Equation Model=\"Polynomial\">"
                       "<n42ns:Coefficients>0 6</n42ns:Coefficients></n42ns:Equation></n42ns:Calibration>\n";
  ASSERT_EQ(Open(Dialect::Pod, ms), 4);

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0.0);
  // Three channels at rate 1 and two at rate 2, each over 3 s: 9 + 12 = 21 counts.
  EXPECT_DOUBLE_EQ(Total(), 3 * 3 + 2 * 2 * 3);
  EXPECT_EQ(g_ReadRemark, "Background");
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 7.0);

  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadRemark, "Reported in File:  Cs137");
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 5.0);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 3.0);
  // The pod's date stays as the file writes it, without a month name.
  EXPECT_EQ(g_ReadStartDate, "2012-01-02");
  // Detector 2's item spectrum is 6 keV per channel: its 9 counts cover the record's first two channels.
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 3.0 + 4.5);
  // The first detector gives 2 × 3 = 6 counts here, and the second gives half of its 9.
  EXPECT_DOUBLE_EQ(g_ReadCounts[2], 6.0 + 4.5);
  EXPECT_DOUBLE_EQ(Total(), 3 + 6 + 9);

  // Record 3 is the second measurement alone: not the sum with the third.
  ASSERT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadRemark, "Reported in File:  K40");
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 6.0);
  // 4 × 3 = 12 from the first detector and 10 × 3 = 30 from the second.
  EXPECT_DOUBLE_EQ(Total(), 12 + 30);

  // 0.5 counts per second over 3 s make 1 count; 0.1 make none.
  ASSERT_EQ(Read(4), 1);
  // The first detector's 1.5 counts are cut to 1, not rounded to 2; the second adds 3.
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 1.0 + 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCounts[2], 0.0);
  EXPECT_EQ(g_ReadRemark, "None");

  // The chart's sum: summing slot 1, the read counts untouched.
  ASSERT_EQ(Read(3, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_SumSlotChannels[1], 1024);
  // The first channel of the slot's spectrum lies two elements past its start: 4 per second over 3
  // s.
  EXPECT_DOUBLE_EQ(g_SumSlotSpectra[g_SumSlotStart[1] + 2], 12.0);
  EXPECT_DOUBLE_EQ(g_SumSlotNeutronCounts, 6.0);
}

TEST_F(SpecPortal, PodReadTakesOnlySelectedDetectors) {
  ASSERT_EQ(Open(Dialect::Pod, {PodMeasurement("1", "2", "5")}), 2);
  // Set after the open, because the open writes the selection flags itself.
  g_GammaSumFlags[2] = 0;
  g_NeutronSumFlags[1] = 0;
  ASSERT_EQ(Read(2), 1);
  EXPECT_DOUBLE_EQ(Total(), 3.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 0.0);
  g_GammaSumFlags[1] = 0;
  ASSERT_EQ(Read(2), 1);
  EXPECT_DOUBLE_EQ(Total(), 0.0);
  // With no detector selected there is no live time either, and the read still succeeds.
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 0.0);
}

TEST_F(SpecPortal, CountedZeroRunsThatAreNoCountStayInTheSpectrum) {
  // After a 0 the next number says how many channels to skip, and 7 per second over 3 s makes 21
  // counts. A plain run of 3 puts them in channel 3. A negative or non-numeric run skips nothing,
  // so they land in channel 0. A run of 1e300 fits no integer and must be caught before it is used
  // as an index.
  struct Case {
    const char* what;
    std::string channels;
    double channel0, channel3;
  } cases[] = {
      {"a plain run", "0 3 7", 0.0, 21.0},
      {"a negative run skips nothing", "0 -5000 7", 21.0, 0.0},
      {"a huge run leaves the stage", "0 1e300 7", 0.0, 0.0},
      {"a run that is no number", "0 nan 7", 21.0, 0.0},
  };
  for (const Case& c : cases) {
    Measurement m;
    m.detectors = {{"G1", false, {Spec("Item", "PT3S", c.channels, true)}, "", ""}};
    ASSERT_EQ(Open(Dialect::Pod, {m}), 2) << c.what;
    ASSERT_EQ(Read(2), 1) << c.what;
    EXPECT_DOUBLE_EQ(g_ReadCounts[1], c.channel0) << c.what;
    // Channel 3 is element 4, as the counts start at element 1.
    EXPECT_DOUBLE_EQ(g_ReadCounts[4], c.channel3) << c.what;
  }
}

// The background spectrum of 50 is there to be left out: a log record holds the item's counts
// alone, so it would show up at once in the totals.
Measurement LogRow(const std::string& channels, const std::string& gross, const std::string& sampleReal,
                   const std::string& coordinates, std::vector<std::string> nuclides = {}) {
  Measurement m;
  m.detectors = {{"G1", false, {Spec("Background", "PT2S", "50"), Spec("Item", "PT2S", channels)}, "", ""},
                 {"N1", true, {}, gross, "4"}};
  m.sampleReal = sampleReal;
  m.coordinates = coordinates;
  m.nuclides = std::move(nuclides);
  return m;
}

TEST_F(SpecPortal, LogOpenGivesARecordPerRowWithRatesAndCoordinates) {
  ASSERT_EQ(Open(Dialect::AlarmLog, {LogRow("2 4", "120", "PT2S", "32.5 -117.25"), LogRow("6", "120", "", "1.5"),
                                      LogRow("8", "30", "PT3S", "")}),
            3);
  EXPECT_EQ(info_, "Type: SpecPortal:  Make: SSC Pacific  Model: MPS Pod  ");
  EXPECT_EQ(g_GammaDetectorNames[1], "G1");
  // The item's 2 + 4 over 2 s of live time gives 3.
  EXPECT_DOUBLE_EQ(Gamma(1, 1), 3.0);
  EXPECT_DOUBLE_EQ(Gamma(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 60.0);
  // Without a sample time the gross counts go in undivided; the rows around this one are divided
  // by theirs, 120 / 2 and 30 / 3.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 120.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 3), 10.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 32.5);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLongitude, 1), -117.25);
  // A single number is no coordinate pair, so neither value is taken.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLatitude, 2), 0.0);
  // Zero marks a log as having no background sample, where a pod file has it at element 1.
  EXPECT_EQ(g_BackgroundSampleIndex, 0);
}

TEST_F(SpecPortal, LogReadsEachRowWithItsCoordinatesAndNuclides) {
  ASSERT_EQ(Open(Dialect::AlarmLog, {LogRow("2 4", "120", "PT2S", "32.5 -117.25"),
                                      LogRow("6", "120", "", "", {"Cs137", "K40"}), LogRow("8", "30", "PT3S", "")}),
            3);
  ASSERT_EQ(Read(1), 1);
  // 2 + 4 per second over 2 s makes 12 counts.
  EXPECT_DOUBLE_EQ(Total(), 12.0);
  EXPECT_DOUBLE_EQ(g_ReadGpsLatitude, 32.5);
  EXPECT_DOUBLE_EQ(g_ReadGpsLongitude, -117.25);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 124.0) << "gross counts with a sample time and the background";
  EXPECT_EQ(g_ReadRemark, "None");
  ASSERT_EQ(Read(2), 1);
  EXPECT_DOUBLE_EQ(Total(), 12.0);
  EXPECT_EQ(g_ReadRemark, "Reported in File:  Cs137,  K40");
  // The background's 4 is left out as well, so the result is 0 and not 4.
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 0.0) << "gross counts without a sample time add nothing";
  // A row without coordinates clears the 32.5 left by the row before.
  EXPECT_DOUBLE_EQ(g_ReadGpsLatitude, 0.0);
}

TEST_F(SpecPortal, LogChartRescanSumsTheWholeWindow) {
  std::string channels;
  for (int c = 0; c < 1024; ++c) channels += "1 ";
  ASSERT_EQ(Open(Dialect::AlarmLog, {LogRow(channels, "1", "PT1S", ""), LogRow("4 4", "1", "PT1S", "")}), 2);
  g_ChartSumChannelLow = 0;
  // The window reaches far beyond the 1024 channels, so the sum has to stop at the end of each
  // row's spectrum.
  g_ChartSumChannelEnd = 5000;
  // The rescan runs over all rows in one call and returns their number.
  EXPECT_EQ(Call(Dialect::AlarmLog, READER_READ_FOR_CHART, path_, 1), 2);
  EXPECT_DOUBLE_EQ(Gamma(1, 1), 1024.0 / 2.0);
  EXPECT_DOUBLE_EQ(Gamma(1, 2), 8.0 / 2.0);
  // The channel count is that of the last row scanned, not the first row's 1024.
  EXPECT_EQ(g_ReadChannelCount, 2);
  g_ChartSumChannelLow = 1;
  g_ChartSumChannelEnd = 2;
  EXPECT_EQ(Call(Dialect::AlarmLog, READER_READ_FOR_CHART, path_, 1), 2);
  // The narrow window takes in just one of the row's two channels: 4 over 2 s.
  EXPECT_DOUBLE_EQ(Gamma(1, 2), 2.0);
}

// Damaged copies of the fuzz seeds (cut short, bytes flipped) go through detection, open, reads,
// the chart's sum and the log's rescan without a fault (the sanitizers watch).
TEST(SpecPortalDamage, SeedsSurviveCutsAndFlippedBytes) {
  // Each reader is held as a pointer to a member function, so one loop drives both through the
  // same damage.
  struct Seed {
    const char* file;
    ShortFormReader reader;
    const char* extension;
  } seeds[] = {{"/fuzz/n42_mps_pod/three_records.n42", &SpectrumReader::ReadN42MpsPod, ".n42"},
               {"/fuzz/specportal_csv/two_rows.csv", &SpectrumReader::ReadSpecPortalCsv, ".csv"}};
  for (const Seed& seed : seeds) {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + seed.file, bytes)) << seed.file;
    FuzzReaderOptions options;
    options.extension = seed.extension;
    // FuzzReader runs first and leaves the record positions behind; the two chart modes then run
    // on a fresh copy of the same input. Record 2 is asked for even when the damaged file has no
    // such record.
    const auto run = [&](const std::string& input) {
      FuzzReader(reinterpret_cast<const uint8_t*>(input.data()), input.size(), seed.reader, options);
      const std::string path = WriteReaderFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size(), seed.extension);
      for (int mode : {READER_READ_FOR_SUM, READER_READ_FOR_CHART}) {
        (g_SpectrumReader.*seed.reader)(ShortReaderRequest{mode, 2, path, g_ScanRecordPositions.Get(2)});
      }
    };
    // The undamaged seed goes first, to show that the path works before anything is broken.
    run(bytes);
    // The cuts start at 0, so an empty file is tried as well.
    for (size_t cut = 0; cut <= bytes.size(); cut += 37) run(bytes.substr(0, cut));
    for (size_t at = 0; at < bytes.size(); at += 23) {
      std::string damaged = bytes;
      // XOR with a value that is not 0 always changes the byte, and this one flips the top bit, so
      // plain text turns into bytes from 0x80 up.
      damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
      run(damaged);
    }
  }
  // This test has no fixture to clean up after it, so the loader's stores are cleared here for the
  // tests that follow.
  ResetLoaderStores();
}

}  // namespace
