/*
 * Checks the loaders that fill the chart's shared time series from MPS, WFS and PFPA files, or
 * that adopt the series a file reader left behind, and the later re-read of MPS gammas under
 * energy windows. Test files are built in memory and either handed straight to one loader or
 * written to a scratch folder and loaded through the function that chooses by system type. The
 * record count has to be set before an MPS or WFS load, while the PFPA loader finds its own count.
 * Samples are numbered from 1, and sample 0 repeats sample 1. Failures are read from the scripted
 * host's message boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "charts/ChartBuild.h"
#include "charts/ChartLoaders.h"
#include "ChartFixtures.h"
#include "platform/Files.h"
#include "platform/FinalNameAttack.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using platform::testing::ScratchFolder;

// Shorthands for reading the series; detector d counts from 1.
double Gamma(int d, int s) { return g_TimeSeries.Value(SeriesKind::Gamma, d, s); }
double Neutron(int d, int s) { return g_TimeSeries.Value(SeriesKind::Neutron, d, s); }

// The reader keeps a reference to the bytes, so the string must outlive it. A range that does not
// fit entirely gives false and leaves the output as it was, which is how a cut record looks to a
// loader.
ChartRecordReader ReaderOver(const std::string& bytes) {
  return [&bytes](int64_t offset, int64_t width, std::string& out) {
    if (offset < 0 || offset + width > static_cast<int64_t>(bytes.size())) return false;
    out.assign(bytes, static_cast<size_t>(offset), static_cast<size_t>(width));
    return true;
  };
}

using ChartLoaderTest = ChartTest;

TEST_F(ChartLoaderTest, MpsRecordsGiveEightSeriesPositionsAndPresence) {
  std::vector<MpsSample> samples(3);
  for (int r = 0; r < 3; ++r) {
    // Record r becomes sample r + 1 and array element 0 becomes detector 1, so detector 1 at
    // sample 2 reads 100 + 1 = 101.
    samples[r].gamma[0] = 100 + r;
    samples[r].gamma[1] = 200 + r;
    samples[r].gamma[2] = 300 + r;  // gamma 4 stays 0 in every record
    samples[r].neutron[0] = 5 + r;
    samples[r].neutron[3] = 7;
    samples[r].latitude = 38.0 + r;
    samples[r].longitude = -77.0;
  }
  const std::string file = BuildMps(samples);
  g_RecordCount = 3;
  ChartSeriesFlags flags;
  LoadMpsSeries(ReaderOver(file), flags);

  EXPECT_EQ(g_ChartSampleCount, 3);
  EXPECT_EQ(Gamma(1, 2), 101);
  EXPECT_EQ(Gamma(2, 3), 202);
  EXPECT_EQ(Gamma(3, 1), 300);
  EXPECT_EQ(Neutron(1, 3), 7);
  EXPECT_EQ(Neutron(4, 2), 7);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 3), 40.0);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 0), 38.0);
  // The test expects a sample time of 1 for every MPS record.
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 2), 1.0);
  EXPECT_EQ(g_ChartSampleX.Get(3), 3.0);
  // Sample 0 is a copy of sample 1 in every series.
  EXPECT_EQ(Gamma(1, 0), 100);
  EXPECT_EQ(Neutron(1, 0), 5);
  EXPECT_EQ(g_ChartSampleTimes.Get(0), 1.0);
  EXPECT_EQ(g_GammaDetectorCount, 4);
  EXPECT_EQ(g_GammaDetectorOn[3], 1);
  EXPECT_EQ(g_GammaDetectorOn[4], 0) << "a detector whose counts are all 0 is absent";
  EXPECT_EQ(g_NeutronDetectorOn[2], 0);
  EXPECT_EQ(g_NeutronDetectorOn[4], 1);
  EXPECT_EQ(flags.hasGammas, 1);
  EXPECT_EQ(flags.hasNeutrons, 1);
}

TEST_F(ChartLoaderTest, MpsFileShorterThanItsRecordCountChartsTheWholeRecords) {
  std::vector<MpsSample> samples(2);
  samples[1].gamma[0] = 9;
  std::string file = BuildMps(samples);
  // The record count promises five records, but just one is whole.
  file.resize(file.size() - 100);  // the second record is cut
  g_RecordCount = 5;
  ChartSeriesFlags flags;
  LoadMpsSeries(ReaderOver(file), flags);
  EXPECT_EQ(g_ChartSampleCount, 1);
  // The cut record's count of 9 must not show up, even though its gamma field lies before the cut.
  EXPECT_EQ(Gamma(1, 2), 0.0);
}

TEST_F(ChartLoaderTest, WfsSpectraSumOverTheSampleTime) {
  g_RecordCount = 2;
  g_WfsSampleTime = 2.0;
  const std::vector<int> neutrons = {4, 6};
  ChartSeriesFlags flags;
  LoadWfsSeries(BuildWfs({{40, 60}, {10, 10, 10}}, &neutrons), flags);
  // The channels of a spectrum are added and divided by the sample time: (40 + 60) / 2 = 50 and 30
  // / 2 = 15.
  EXPECT_EQ(Gamma(1, 1), 50.0);
  EXPECT_EQ(Gamma(1, 2), 15.0);
  EXPECT_EQ(Gamma(1, 0), 50.0);
  // Neutron numbers are taken as they stand; the sample time of 2 does not divide them.
  EXPECT_EQ(Neutron(1, 2), 6.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 2), 2.0);
  // The file writes the pair as "-77.25,38.5", longitude first.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLongitude, 2), -77.25);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 38.5);
  EXPECT_EQ(flags.hasNeutrons, 1);
  EXPECT_EQ(flags.shown[0], 1);
  EXPECT_EQ(flags.shown[2], 1);
  EXPECT_EQ(g_NeutronDetectorOn[1], 1);
  // Also records where each spectrum lies in the file; the test checks just that the offsets rise.
  EXPECT_GT(g_ChartSampleOffsets.Get(2), g_ChartSampleOffsets.Get(1));
}

TEST_F(ChartLoaderTest, WfsWithoutNeutronBlockStillGetsItsGammaValues) {
  g_RecordCount = 2;
  ChartSeriesFlags flags;
  LoadWfsSeries(BuildWfs({{100}, {7}}, nullptr), flags);
  EXPECT_EQ(flags.hasNeutrons, 0);
  EXPECT_EQ(flags.hasGammas, 1);
  // The sample time is left at its reset value here, and the counts come out undivided.
  EXPECT_EQ(Gamma(1, 1), 100.0);
  EXPECT_EQ(Gamma(1, 2), 7.0);
}

TEST_F(ChartLoaderTest, WfsKeepsItsValuesWithinTheSampleCount) {
  g_RecordCount = 3;
  const std::vector<int> neutrons = {1, 2, 3, 4, 5};  // more neutron numbers than samples
  ChartSeriesFlags flags;
  LoadWfsSeries(BuildWfs({{5}}, &neutrons), flags);  // fewer spectra than samples
  // The third neutron number is the last one used. The fourth and fifth have no sample to go to
  // and are dropped.
  EXPECT_EQ(Neutron(1, 3), 3.0);
  EXPECT_EQ(Neutron(1, 4), 0.0);
  EXPECT_EQ(Gamma(1, 1), 5.0);
  // One spectrum for three samples leaves the later ones at 0.
  EXPECT_EQ(Gamma(1, 2), 0.0);
}

TEST_F(ChartLoaderTest, PfpaRecordsOfEachType) {
  struct Case {
    uint8_t type;
    double gamma2, neutron1;
    int hasNeutrons;
  } cases[] = {{165, 0, 0, 0}, {166, 22, 33, 1}, {167, 0, 33, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Type 165 has neither a second gamma nor a neutron value, and 167 has no second gamma.
    // Without a reset a value left by an earlier case could pass for one that was read.
    ResetAllStores();
    const std::string file = BuildPfpaFile(c.type, {{11, 22, 33}, {12, 22, 33}});
    ChartSeriesFlags flags;
    ASSERT_TRUE(LoadPfpaSeries(file, flags));
    EXPECT_EQ(g_ChartSampleCount, 2);
    EXPECT_EQ(Gamma(1, 2), 12.0);
    EXPECT_EQ(Gamma(1, 0), 11.0);
    // The builder writes a value only if the type has a field for it, so the 22 given for every
    // record reaches the file for type 166 alone.
    EXPECT_EQ(Gamma(2, 1), c.gamma2);
    EXPECT_EQ(Neutron(1, 1), c.neutron1);
    EXPECT_EQ(flags.hasNeutrons, c.hasNeutrons);
    EXPECT_EQ(g_ChartSampleOffsets.Get(2), 64);
    // One offset more than there are samples is stored. The extra one is the end of the data, 2 *
    // 64 = 128, so the last sample has an end as well.
    EXPECT_EQ(g_ChartSampleOffsets.Get(3), static_cast<int64_t>(file.size()));
    EXPECT_EQ(g_GammaDetectorNames[1], "Gam#1");
  }
}

TEST_F(ChartLoaderTest, PfpaTypeByteUnknownLoadsNothing) {
  ScriptedHostGuard host;
  std::string file = BuildPfpaFile(165, {{11}});
  // Changing the first marker byte is enough to have the whole file refused, although the other
  // three still say 165.
  file[0] = static_cast<char>(164);
  ChartSeriesFlags flags;
  EXPECT_FALSE(LoadPfpaSeries(file, flags));
  EXPECT_EQ(g_ChartSampleCount, 0);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Error T201: Detector type 165,166, or 167 not found!");
}

TEST_F(ChartLoaderTest, PfpaMarkerNearTheEndEndsTheScan) {
  std::string file = BuildPfpaFile(166, {{11, 22, 33}});
  file.append(6, '\0');
  file.append(4, static_cast<char>(166));  // a marker 10 bytes before the end, its fields missing
  file.append(6, '\0');
  ChartSeriesFlags flags;
  // The stray marker starts at byte 70 of 80, while the first gamma of a type 166 record lies 36
  // bytes after its marker. The scan has to stop there without reading past the end, and still
  // report success for the record before it.
  ASSERT_TRUE(LoadPfpaSeries(file, flags));
  EXPECT_EQ(g_ChartSampleCount, 1);
  EXPECT_EQ(Gamma(1, 1), 11.0);
}

TEST_F(ChartLoaderTest, PfpaOverTheRecordLimitKeepsTheFirstHundredThousand) {
  ScriptedHostGuard host;
  std::vector<PfpaValues> records(kPfpaMaxSamples + 1);
  // One record more than the limit. The last one kept holds 5 and the one dropped holds 77, so an
  // error of one at the limit would show.
  records.back().gamma1 = 77;
  records[kPfpaMaxSamples - 1].gamma1 = 5;
  // For type 165 the value takes bytes 20 to 23, so 24 is the shortest record that holds it, which
  // keeps this large file small.
  const std::string file = BuildPfpaFile(165, records, 24);
  ChartSeriesFlags flags;
  ASSERT_TRUE(LoadPfpaSeries(file, flags));
  EXPECT_EQ(g_ChartSampleCount, kPfpaMaxSamples);
  EXPECT_EQ(Gamma(1, kPfpaMaxSamples), 5.0);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Error T200:  MAX_RECORD exceeded in Loading Count Rates!");
}

TEST_F(ChartLoaderTest, ReaderSeriesAreAdoptedWithTheirCountCapped) {
  ScriptedHostGuard host;
  struct Case {
    int flag, timeBins, records, gammaDetectors;
    int expected;
    bool reported;
  } cases[] = {
      {0, 0, 12, 2, 12, false},
      {1, 7, 12, 2, 7, false},
      {0, 0, 200000, 2, kChartMaxSamples, true},
      {0, 0, 120000, 6, kChartMaxSamplesShortSeries, true},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    // The host lives through the whole loop and keeps its lines, so a report is recognised by
    // growth since this point.
    const size_t linesBefore = host->Lines().size();
    // With the flag set the count comes from the time bins, 7, and not from the 12 records. Either
    // limit applies to a larger count: the lower detector count gets the general limit, six gamma
    // detectors the one for short series.
    g_TimeBinChartFlag = c.flag;
    g_TimeBinChartCount = c.timeBins;
    g_RecordCount = c.records;
    g_GammaDetectorCount = c.gammaDetectors;
    g_NeutronDetectorCount = 1;
    g_GammaDetectorOn[2] = 1;
    g_NeutronDetectorOn[1] = 1;
    g_TimeSeries.SetValue(SeriesKind::Gamma, 6, 1, 4.0);
    ChartSeriesFlags flags;
    AdoptReaderSeries(flags);
    EXPECT_EQ(g_ChartSampleCount, c.expected);
    EXPECT_EQ(host->Lines().size() > linesBefore, c.reported);
    // X equals the sample number up to the last sample kept.
    EXPECT_EQ(g_ChartSampleX.Get(c.expected), c.expected);
    EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 6, 0), 4.0) << "short series get their sample 0 too";
    // The first two entries stand for gamma detectors 1 and 2 and the third for neutron detector
    // 1. Gamma 1 was never switched on, so it is not shown.
    EXPECT_EQ(flags.shown[0], 0);
    EXPECT_EQ(flags.shown[1], 1);
    EXPECT_EQ(flags.shown[2], 1);
    EXPECT_EQ(flags.hasNeutrons, 1);
  }
}

TEST_F(ChartLoaderTest, ChartFileThatCannotBeOpenedIsReported) {
  ScriptedHostGuard host;
  ScratchFolder folder;
  // Types 1, 3 and 4 lead to the PFPA, MPS and WFS loaders, so each way of opening the file is
  // tried once.
  for (int type : {1, 3, 4}) {
    g_SystemType = type;
    g_ChartFilePath = folder.Path() + "/missing.dat";
    ChartSeriesFlags flags;
    LoadChartSeries(flags);
  }
  ASSERT_EQ(host->Boxes().size(), 3u);
  for (const auto& box : host->Boxes()) EXPECT_EQ(box.caption, "Could Not Open File");
}

// A FIFO where the loaded file was (put there since) gives each read of it the message with the
// reason at once, the chart's re-read too: nothing waits for a writer.
TEST_F(ChartLoaderTest, AFifoAtTheChartFileGivesTheMessageWithoutWaiting) {
  ScratchFolder folder;
  g_ChartFilePath = folder.Path() + "/a.mps";
  ASSERT_EQ(mkfifo(g_ChartFilePath.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer opens it, so the calls run under a
  // limit instead of hanging the test run.
  EXPECT_TRUE(platform::testing::ReturnsWithin(5, [] {
    ScriptedHostGuard host;
    for (int type : {1, 3, 4}) {
      g_SystemType = type;
      ChartSeriesFlags flags;
      LoadChartSeries(flags);
    }
    const bool reloaded = ReloadTimeSeries();
    const std::string reason = platform::FinalNameErrorText(platform::kErrorNotRegularFile);
    int told = 0;
    for (const auto& box : host->Boxes()) told += box.text.find(reason) != std::string::npos ? 1 : 0;
    // Three loads and one reload must each have given the reason, which makes four.
    return !reloaded && told == 4;
  }));
}

// A read that stops after a given number of bytes, as a file on a failing medium would.
int64_t g_bytesBeforeFailure = 0;
// Hands out bytes until the allowance is used up and then returns 0. A request is cut to what is
// left, so with 150 allowed a larger read gets 150 bytes and the next one none.
size_t ReadUntilFailure(std::FILE* file, char* into, size_t bytes) {
  const size_t n = static_cast<size_t>(std::clamp<int64_t>(g_bytesBeforeFailure, 0, static_cast<int64_t>(bytes)));
  const size_t got = std::fread(into, 1, n, file);
  g_bytesBeforeFailure -= static_cast<int64_t>(got);
  return got;
}

class ChartShortReadTest : public ChartLoaderTest {
 protected:
  void SetUp() override {
    ChartLoaderTest::SetUp();
    platform::SetFilePieceReader(ReadUntilFailure);
  }
  void TearDown() override {
    // Puts the normal reader back; otherwise later tests would go on reading through the used-up
    // allowance.
    platform::SetFilePieceReader(nullptr);
    ChartLoaderTest::TearDown();
  }
  // Writes the file and then sets how many of its bytes can be read. The allowance is used up by
  // reading, so it is set anew for each load. The assertion ends this helper alone, not the test
  // that called it.
  void Load(int systemType, const std::string& bytes, int64_t readable) {
    g_ChartFilePath = folder_.Path() + "/chart.dat";
    ASSERT_TRUE(platform::WriteWholeFile(g_ChartFilePath, bytes));
    g_bytesBeforeFailure = readable;
    g_SystemType = systemType;
    ChartSeriesFlags flags;
    LoadChartSeries(flags);
  }
  ScratchFolder folder_;
};

TEST_F(ChartShortReadTest, PfpaChartsTheRecordsReadAndSaysTheReadFailed) {
  ScriptedHostGuard host;
  // Three records of 64 bytes; the read stops inside the third one's fields.
  Load(1, BuildPfpaFile(166, {{11, 22, 33}, {12, 22, 33}, {13, 22, 33}}), 150);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Error T104:  Error reading in data!");
  // Of the third record, which starts at byte 128, only 22 bytes arrive. Its first gamma lies at
  // offset 36, so two samples remain.
  EXPECT_EQ(g_ChartSampleCount, 2);
  EXPECT_EQ(Gamma(1, 2), 12.0);
  EXPECT_EQ(Neutron(1, 1), 33.0);
  // The scan showed its progress window and closed it.
  EXPECT_EQ(host->ProgressWindows().size(), 1u);
  // A pointer left here would refer to a progress window that is already closed.
  EXPECT_EQ(g_ProgressDialog, nullptr);
}

TEST_F(ChartShortReadTest, WfsAbandonsTheLoadAfterZeroingAndSaysTheReadFailed) {
  ScriptedHostGuard host;
  const std::vector<int> neutrons = {5, 6};
  const std::string file = BuildWfs({{40, 60}, {10, 10}}, &neutrons);
  g_RecordCount = 2;
  // A leftover value, to show that the series are zeroed before the read fails.
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, 1, 99.0);
  // The last 30 bytes begin inside the closing tag of the second spectrum. The neutron numbers and
  // both spectra were therefore readable, yet none of them is charted.
  Load(4, file, static_cast<int64_t>(file.size()) - 30);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Error XML104t:  Error reading in data!");
  EXPECT_EQ(Gamma(1, 1), 0.0);
  EXPECT_EQ(Neutron(1, 1), 0.0);

  // Read whole, the same file charts both samples.
  Load(4, file, static_cast<int64_t>(file.size()));
  // Still the one box from the failed load: the second load adds none.
  EXPECT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(Gamma(1, 1), 100.0);
}

TEST_F(ChartLoaderTest, ChartFilePicksItsLoaderBySystemType) {
  ScratchFolder folder;
  const std::string path = folder.Path() + "/a.mps";
  std::vector<MpsSample> samples(2);
  samples[1].gamma[1] = 44;
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildMps(samples)));
  g_SystemType = 3;
  g_RecordCount = 2;
  g_ChartFilePath = path;
  ChartSeriesFlags flags;
  LoadChartSeries(flags);
  EXPECT_EQ(g_ChartSampleCount, 2);
  // The 44 was put in the second record's second gamma, so finding it as detector 2 at sample 2
  // shows that type 3 went to the MPS loader.
  EXPECT_EQ(Gamma(2, 2), 44.0);
}

// ---- The MPS re-read under the energy windows ------------------------------------------------------

class ChartReloadTest : public ChartTest {
 protected:
  // Prepares an already loaded file, since a reload replaces gammas in series that the first load
  // has set up. The total counts, 100 * detector + r, differ clearly from the window sums, so a
  // test can tell which of the two was stored.
  void SetUp() override {
    ChartTest::SetUp();
    // One keV per channel, so the windows' bounds are channels.
    g_PrimaryChannelCount = 1024;
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
    samples_.resize(2);
    for (int r = 0; r < 2; ++r) {
      for (int d = 0; d < 4; ++d) {
        samples_[r].gamma[d] = static_cast<uint32_t>(100 * (d + 1) + r);
        // Channel 9 lies below the summation window 10 .. 20, channel 20 is its (excluded) end.
        samples_[r].spectrum[d] = {{9, 1000}, {10, 3}, {15, static_cast<uint16_t>(4 + d + r)}, {20, 1000}, {50, 8}};
      }
    }
    file_ = BuildMps(samples_);
    g_RecordCount = 2;
    ChartSeriesFlags flags;
    LoadMpsSeries(ReaderOver(file_), flags);
  }
  std::vector<MpsSample> samples_;
  std::string file_;
};

TEST_F(ChartReloadTest, WindowsOffGiveEachDetectorItsOwnCountAsTheFirstLoad) {
  // Overwrites sample 2 so that finding the counts again proves they were written by the reload.
  for (int d = 1; d <= 4; ++d) g_TimeSeries.SetValue(SeriesKind::Gamma, d, 2, -1.0);
  // The last argument says whether pod 2, detectors 3 and 4, is read as well.
  ReloadMpsGammaSeries(ReaderOver(file_), true);
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(Gamma(d, 1), 100.0 * d) << d;
    EXPECT_EQ(Gamma(d, 2), 100.0 * d + 1) << d;
    EXPECT_EQ(Gamma(d, 0), Gamma(d, 1)) << d;
  }
  // Without pod 2 its detectors keep what they held.
  g_TimeSeries.SetValue(SeriesKind::Gamma, 3, 2, -1.0);
  ReloadMpsGammaSeries(ReaderOver(file_), false);
  EXPECT_EQ(Gamma(3, 2), -1.0);
}

TEST_F(ChartReloadTest, WindowsSumTheirChannelsAndTheNormalisedModeFormsTheRatio) {
  g_ChartEnergyWindows.applied = 1;
  g_ChartEnergyWindows.sum_low = 9.6;  // rounds to channel 10
  g_ChartEnergyWindows.sum_high = 20.0;
  ReloadMpsGammaSeries(ReaderOver(file_), true);
  // Channels 10 and 15 fall inside: 3 + 4 = 7 for detector 1 at sample 1, and 3 + (4 + 3 + 1) = 11
  // for detector 4 at sample 2. The counts of 1000 at channels 9 and 20 would make a wrong bound
  // obvious.
  EXPECT_EQ(Gamma(1, 1), 3.0 + 4.0);
  EXPECT_EQ(Gamma(4, 2), 3.0 + 8.0);
  EXPECT_EQ(g_ChartSumChannelLow, 10);
  EXPECT_EQ(g_ChartSumChannelEnd, 20);

  g_ChartEnergyWindows.norm_mode = 2;
  g_ChartEnergyWindows.norm_low = 40.0;
  g_ChartEnergyWindows.norm_high = 5000.0;  // kept within the spectrum
  ReloadMpsGammaSeries(ReaderOver(file_), true);
  // The end is exclusive, so 1024 takes in the last channel, 1023. Channel 50 with its 8 counts is
  // the one filled channel in this window.
  EXPECT_EQ(g_ChartNormChannelEnd, 1024);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::GammaNorm, 2, 1), 8.0);
  // Detectors 1 and 2 selected: (7 + 8) / (8 + 8), in floating point.
  g_ChartSampleCount = 2;
  g_ChartGammaSelected[1] = g_ChartGammaSelected[2] = 1;
  // The selected detectors are summed above and below before dividing. Sample 1 gives 15 / 16 and
  // sample 2 gives (8 + 9) / 16 = 17 / 16; the function stores the totals and returns the largest.
  EXPECT_DOUBLE_EQ(SumChartTotals(SeriesKind::Gamma), 17.0 / 16.0);
  EXPECT_DOUBLE_EQ(g_ChartGammaTotal.Get(1), 15.0 / 16.0);
}

TEST_F(ChartReloadTest, ReloadShowsItsProgressAndReportsAMissingFile) {
  ScriptedHostGuard host;
  ScratchFolder folder;
  g_ChartFilePath = folder.Path() + "/a.mps";
  ASSERT_TRUE(platform::WriteWholeFile(g_ChartFilePath, file_));
  // The file has four gamma detectors, but the layout shows only pod 1's: pod 2 is not re-read.
  g_GammaDetectorCount = 4;
  // Slots 1 and 2 hold pod 1's detectors. The layout decides whether pod 2 is read, not the
  // detector count of 4 set above.
  g_LayoutGammaSlots[1] = 1;
  g_LayoutGammaSlots[2] = 2;
  for (int d = 1; d <= 4; ++d) g_TimeSeries.SetValue(SeriesKind::Gamma, d, 1, 0.0);
  EXPECT_TRUE(ReloadTimeSeries());
  EXPECT_EQ(Gamma(2, 1), 200.0);
  // Still the 0 written before the reload, which shows that pod 2 was passed over.
  EXPECT_EQ(Gamma(4, 1), 0.0);
  // A layout slot 4 holding a detector brings pod 2 back.
  g_LayoutGammaSlots[4] = 4;
  EXPECT_TRUE(ReloadTimeSeries());
  EXPECT_EQ(Gamma(4, 1), 400.0);
  // Each of the two reloads opened a progress window of its own.
  ASSERT_EQ(host->ProgressWindows().size(), 2u);
  EXPECT_EQ(host->ProgressWindows()[0]->title, "Re-Loading Data ...");
  EXPECT_EQ(g_ProgressDialog, nullptr);

  g_ChartFilePath = folder.Path() + "/gone.mps";
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, 1, -5.0);
  EXPECT_FALSE(ReloadTimeSeries());
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].caption, "Could Not Open File");
  // A reload that cannot open its file returns false and leaves the old values in place.
  EXPECT_EQ(Gamma(1, 1), -5.0);
}

}  // namespace
