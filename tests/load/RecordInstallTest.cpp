#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/AppUpcalls.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ReadResult.h"
#include "load/RecordInstall.h"
#include "platform/Numbers.h"
#include "plot/PlotEngine.h"
#include "support/ReaderFuzzDriver.h"
#include "support/ScriptedHostGuard.h"
#include "stores/PeakStores.h"
#include "stores/SecondStores.h"

namespace {

// Records the order of the calls into the main window's controls.
class ControlCallLog : public RecordingControls {
 public:
  // Logs the call and then passes it on, so the base class still tracks its own state. The entry
  // is name, id and flag, as in "show 1267 1", which lets a test compare a whole sequence at once.
  void ShowControl(int id, bool shown) override {
    calls.push_back(platform::FormatPrintf("show %d %d", id, shown));
    RecordingControls::ShowControl(id, shown);
  }
  void EnableCommand(int id, bool enabled) override {
    calls.push_back(platform::FormatPrintf("enable %d %d", id, enabled));
    RecordingControls::EnableCommand(id, enabled);
  }
  void CheckCommand(int id, bool checked) override {
    calls.push_back(platform::FormatPrintf("check %d %d", id, checked));
    RecordingControls::CheckCommand(id, checked);
  }
  std::vector<std::string> calls;
};

class RecordInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLoaderStores();
    g_KeepRoisOnLoad = 0;
    g_SecondPeakLabelCount = 0;
    g_PrimaryCalibration = EnergyCalibration{};
    g_FileCalibration = FileCalibrationCopy{};
    // Hooks the logging controls into the global table and keeps the old pointer. TearDown must
    // put it back, because controls_ is destroyed with the fixture.
    previous_ = std::exchange(AppUpcallTable().mainWindowControls, &controls_);
    // The static initializer runs once per process, so the plot engine is set up by the first test
    // and shared by the later ones.
    static const bool plotReady = [] {
      const double init[] = {APLOT_INIT, 10, 10, 610, 410, 0};
      AplotCommand(init);
      return true;
    }();
    (void)plotReady;
  }
  void TearDown() override {
    AppUpcallTable().mainWindowControls = previous_;
    // The loaded counts are global; releasing them keeps one test's channels out of the next.
    g_LoadedCounts.Release();
  }

  // A built-in read of `channels` channels, counts 1, 2, 3, ... and 3 keV per channel.
  static void Read(int channels, double gain = 3.0) {
    // Must come first: labels, dates or a position left from an earlier read would otherwise be
    // installed with this one.
    ResetReadResult();
    g_ReadChannelCount = channels;
    // Channel c is stored at element c + 1, since the read counts start at element 1. The loop
    // stops at the capacity of the array even when the declared channel number is larger.
    for (int c = 0; c < channels && c < kReadChannelCapacity; ++c) g_ReadCounts[c + 1] = c + 1;
    g_ReadCalibCoeffs[3] = gain;
    g_ReadLiveTime = 100.0;
    g_ReadRealTime = 110.0;
  }

  ScriptedHostGuard host_;
  ControlCallLog controls_;
  MainWindowControls* previous_ = nullptr;
};

// A plug-in record over its own channel data.
struct QsrFixture {
  // A negative channel number is kept in the record but gives an empty vector, where a direct cast
  // to size_t would ask for a huge one.
  explicit QsrFixture(int channels) : counts(static_cast<size_t>(std::max(channels, 0)), 2.0) {
    record.number_of_channels = channels;
    // Points into this object's own vector. A copied fixture would still point at the counts of
    // the original.
    record.channel_data = counts.data();
    record.live_time = 100.0;
    record.real_time = 120.0;
    // Plug-in coefficients run upward from the offset, so the gain is at index 1; in
    // g_ReadCalibCoeffs it is at index 3.
    record.calib_coef[1] = 1.5;
    record.start_year = 2021;
    record.start_month = 10;
    record.start_day = 5;
    record.start_hour = 9;
    record.start_minute = 7;
    record.start_second = 3.5;
  }
  std::vector<double> counts;
  QSR_Record_Data record;
};

// A module record over its own channel data.
struct ModuleFixture {
  explicit ModuleFixture(int channels) : counts(static_cast<size_t>(channels), 4.0) {
    // Has to run before the fields below are set, or it would wipe them.
    record.Reset();
    record.ChannelCount = channels;
    record.Counts = counts.data();
    // The plain form takes the coefficients as a polynomial in the channel number, so index 1 is
    // simply keV per channel.
    record.CalibForm = SpectrumRecord::kPlainForm;
    record.CalibCoeffs[1] = 3.0;
    record.LiveTime = 60.0;
    record.RealTime = 61.0;
  }
  std::vector<double> counts;
  SpectrumRecord record;
};

TEST_F(RecordInstall, ALiveTimeOf25MillisecondsIsAbsentInABuiltInReadButKeptFromAPluginRecord) {
  Read(16);
  g_ReadLiveTime = 0.025;
  AcceptReadResult(1);
  EXPECT_EQ(g_RecordLiveTimes[1], 0.0);
  EXPECT_EQ(g_RecordRealTimes[1], 110.0);
  EXPECT_EQ(g_FileLiveTimeRead, 0);
  EXPECT_EQ(g_FileRealTimeRead, 1);
  EXPECT_EQ(g_NoLiveTime, 1) << "only a real time: the live time is not usable";

  // Cleared by hand after the built-in read set it, so the check below shows that the plug-in
  // install does not set it for 25 ms.
  g_NoLiveTime = 0;
  QsrFixture qsr(16);
  qsr.record.live_time = 0.025;
  InstallQsrRecord(qsr.record);
  EXPECT_EQ(g_RecordLiveTimes[1], 0.025);
  EXPECT_EQ(g_FileLiveTimeRead, 1);
  EXPECT_EQ(g_NoLiveTime, 0);

  // The real time is 120 s, so the live time is stored but cannot be used for rates or dead time.
  qsr.record.live_time = 130.0;  // more live time than real time
  InstallQsrRecord(qsr.record);
  EXPECT_EQ(g_NoLiveTime, 1);
}

TEST_F(RecordInstall, FortyThousandChannelsAreInstalledAs32768) {
  Read(40000);
  AcceptReadResult(1);
  EXPECT_EQ(g_PrimaryChannelCount, 32768);
  EXPECT_EQ(g_RecordChannelCounts[1], 32768);
  EXPECT_EQ(g_PrimaryCounts[32768], 32768.0) << "channel 32767 at element 32768";
  // The loaded counts start at index 0 and the primary counts at element 1, so the same channel
  // has two different indexes. Read gave channel c the value c + 1, hence 32768.
  EXPECT_EQ(g_LoadedCounts.Get(32767), 32768.0);
  EXPECT_EQ(g_SpectrumLoaded, 1);

  QsrFixture qsr(40000);
  InstallQsrRecord(qsr.record);
  EXPECT_EQ(g_PrimaryChannelCount, 32768);
  EXPECT_TRUE(host_->Boxes().empty()) << "built-in reads and plug-in records are cut with no box";
  // ... but each says so in the Messages pane: a spectrum shown shorter than its file with no
  // word would pass for the whole of it.
  EXPECT_EQ(std::count(host_->Lines().begin(), host_->Lines().end(), "WARNING> Truncating data to 32k"), 2);

  ModuleFixture module(40000);
  // Marks the whole array with 9, so the checks below can tell which elements the install wrote
  // and where it stopped.
  std::fill(g_PrimaryCounts, g_PrimaryCounts + kPrimaryCountsCapacity, 9.0);
  InstallModuleRecord(module.record);
  // The module installer shortens the caller's record as well, so later users of the record see
  // the reduced number.
  EXPECT_EQ(module.record.ChannelCount, 32768);
  EXPECT_EQ(g_PrimaryChannelCount, 32768);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of channels exceeds 32k.\nData will be truncated to 32k.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Error");
  // The style also carries button bits; the mask leaves only the icon to compare.
  EXPECT_EQ(host_->Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
  EXPECT_EQ(g_PrimaryCounts[32768], 4.0);
  // Elements 32769 to 32868 are the 100 places directly behind the last installed channel. Stale
  // counts there would otherwise still be found by code that looks a little past the end.
  for (int e = 32769; e <= 32868; ++e) ASSERT_EQ(g_PrimaryCounts[e], 0.0) << "element " << e;
  EXPECT_EQ(g_PrimaryCounts[32869], 9.0) << "only the 100 channels behind the count are cleared";
  // The last of the same 100 channels in the loaded counts, which are cleared alongside the
  // primary ones.
  EXPECT_EQ(g_LoadedCounts.Get(32867), 0.0);
}

TEST_F(RecordInstall, APluginRecordsPairsGetAnEndPairOnEachSide) {
  QsrFixture qsr(1024);
  const float energies[] = {100.0f, 500.0f, 1000.0f};
  const float deviations[] = {1.5f, -2.0f, 3.0f};
  qsr.record.deviation_count = 3;
  std::copy(energies, energies + 3, qsr.record.deviation_energy);
  std::copy(deviations, deviations + 3, qsr.record.deviation_value);
  InstallQsrRecord(qsr.record);
  // The calibration in force and the copy of the file's own calibration must hold the same pairs.
  for (const DeviationPairs* pairs : {&g_PrimaryCalibration.pairs, &g_FileCalibration.pairs}) {
    // Three pairs become five. The first deviation is repeated at -10000 keV and the last one
    // 100000 keV above the last energy, 1000 + 100000 = 101000. Energies outside the file's range
    // therefore still lie between two pairs, with equal deviations at both.
    ASSERT_EQ(pairs->count, 5);
    EXPECT_EQ(std::vector<double>(pairs->energies, pairs->energies + 5),
              (std::vector<double>{-10000, 100, 500, 1000, 101000}));
    EXPECT_EQ(std::vector<double>(pairs->deviations, pairs->deviations + 5),
              (std::vector<double>{1.5, 1.5, -2.0, 3.0, 3.0}));
  }
  EXPECT_EQ(g_PrimaryCalibration.pairs.on, 1);
  EXPECT_EQ(g_RecordDeviationPairsOn[1], 1);
  // Three pairs and the two end pairs fit, so nothing is reported.
  EXPECT_TRUE(host_->Lines().empty());
}

TEST_F(RecordInstall, APluginRecordWith99PairsKeeps98AndSaysSo) {
  QsrFixture qsr(1024);
  // With the two end pairs this would make 101, one more than the table holds, so the last pair is
  // dropped to leave room for the upper end pair.
  qsr.record.deviation_count = 99;
  for (int k = 0; k < 99; ++k) {
    qsr.record.deviation_energy[k] = 10.0f * (k + 1);
    qsr.record.deviation_value[k] = 0.1f * k;
  }
  InstallQsrRecord(qsr.record);
  EXPECT_EQ(g_PrimaryCalibration.pairs.count, kDeviationPairCapacity);
  // The lower end pair takes index 0, which moves the file's 98th pair (10 x 98 = 980 keV) to
  // index 98. The upper end pair at index 99 is built from it and not from the dropped 990 keV.
  EXPECT_EQ(g_PrimaryCalibration.pairs.energies[98], 980.0);
  EXPECT_EQ(g_PrimaryCalibration.pairs.energies[99], 980.0 + 100000.0);
  ASSERT_EQ(host_->Lines().size(), 1u);
  EXPECT_EQ(host_->Lines()[0], "WARNING> Only the first 98 of the 99 deviation pairs in the file are used.");
}

TEST_F(RecordInstall, APluginRecordsDateAndTimeAreFormatted) {
  struct Case {
    int month;
    const char* date;
  };
  // A month outside 1 to 12 gives "00" in place of a name; day and year are still written.
  for (const Case& c :
       {Case{10, "05-Oct-2021"}, Case{1, "05-Jan-2021"}, Case{13, "05-00-2021"}, Case{0, "05-00-2021"}}) {
    QsrFixture qsr(64);
    qsr.record.start_month = c.month;
    InstallQsrRecord(qsr.record);
    EXPECT_EQ(g_ReadStartDate, c.date);
    EXPECT_STREQ(g_RecordDates[1], c.date);
  }
  // The time is the same in every case, so checking it once after the loop is enough. Seconds are
  // padded too: 3.5 becomes "03.5".
  EXPECT_EQ(g_ReadStartTime, "09:07:03.5");
  EXPECT_STREQ(g_RecordTimes[1], "09:07:03.5");
}

TEST_F(RecordInstall, AFullScaleModuleCalibrationIsConvertedToChannels) {
  ModuleFixture module(1024);
  module.record.CalibForm = SpectrumRecord::kFullScaleForm;
  const double fullScale[] = {0.0, 3000.0, 0.0, 0.0};
  std::copy(fullScale, fullScale + 4, module.record.CalibCoeffs);
  InstallModuleRecord(module.record);
  // The full-scale form works on u = (x + 0.5) / channels. The gain becomes 3000 / 1024 =
  // 2.9296875, and the half channel moves into the offset as half of that, 1.46484375.
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.offset[1], 1.46484375);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 2.9296875);
  EXPECT_EQ(g_RecordCalibCoeffs.x2[1], 0.0);

  // With every term: the plain polynomial gives the full-scale energies at every channel.
  const double a = 12.0, b = 2900.0, c = 150.0, d = -40.0;
  const double terms[] = {a, b, c, d};
  std::copy(terms, terms + 4, module.record.CalibCoeffs);
  // Form and coefficients are both written again, so this install does not depend on what the
  // first one left in the record.
  module.record.CalibForm = SpectrumRecord::kFullScaleForm;
  InstallModuleRecord(module.record);
  for (double x : {0.0, 17.0, 511.0, 1023.0}) {
    // The energy is worked out here straight from the full-scale definition, so a wrong factor in
    // the expansion into powers of x shows at one of the four channels.
    const double u = (x + 0.5) / 1024.0;
    const double expected = a + b * u + c * u * u + d * u * u * u;
    const double got = g_RecordCalibCoeffs.offset[1] + g_RecordCalibCoeffs.gain[1] * x +
                       g_RecordCalibCoeffs.x2[1] * x * x + g_RecordCalibCoeffs.x3[1] * x * x * x;
    EXPECT_NEAR(got, expected, 1e-9) << "channel " << x;
  }
  EXPECT_EQ(g_RecordCalibCoeffs.x4[1], 0.0);
}

TEST_F(RecordInstall, AnotherChannelCountEmptiesTheRoisUnlessTheBatchKeepsThem) {
  for (int keep : {0, 1}) {
    // Forgets the installs of the previous pass; otherwise the first read here would be compared
    // with the 2048 channels that pass ended on.
    ResetInstallMemories();
    g_KeepRoisOnLoad = keep;
    Read(1024);
    AcceptReadResult(1);
    // Set after the first install, which gives the following reads something to be compared with.
    g_RoiCount = 1;
    g_RoiTable.lowerChannel[0] = 10;
    g_RoiTable.upperChannel[0] = 20;
    g_PeakLabelCount = 1;
    g_PeakLabels[0].position = 15;

    Read(1024);
    AcceptReadResult(1);
    EXPECT_EQ(g_RoiCount, 1) << "the same count and gain keep both";
    EXPECT_EQ(g_PeakLabelCount, 1);

    Read(2048);
    AcceptReadResult(1);
    // keep doubles as the expected number: 0 when the ROI is emptied, 1 when it stays.
    EXPECT_EQ(g_RoiCount, keep) << "keep-ROIs " << keep;
    // The labels go in both passes, even though the one at channel 15 lies inside the kept ROI
    // from 10 to 20.
    EXPECT_EQ(g_PeakLabelCount, 0);
  }
  g_KeepRoisOnLoad = 0;

  // Another gain is a change too, and each installer remembers only its own installs.
  ResetInstallMemories();
  QsrFixture qsr(1024);
  InstallQsrRecord(qsr.record);
  g_RoiCount = 1;
  Read(2048);
  AcceptReadResult(1);
  EXPECT_EQ(g_RoiCount, 1) << "the built-in installer had no previous install";
  // The last plug-in install also had 1024 channels, so only the change of gain from 1.5 to 2.0
  // can empty the ROIs. The built-in install of 2048 channels in between does not count.
  qsr.record.calib_coef[1] = 2.0;
  InstallQsrRecord(qsr.record);
  EXPECT_EQ(g_RoiCount, 0);
}

TEST_F(RecordInstall, LabelsFromTheFileReplaceTheListAndSwitchTheControlsOn) {
  Read(1024);
  g_ReadPeakLabelCount = 2;
  g_ReadPeakLabelChannels[0] = 100.0;
  g_ReadPeakLabelTexts[0] = "Cs-137";
  g_ReadPeakLabelChannels[1] = 300.5;
  g_ReadPeakLabelTexts[1] = "K-40";
  // A marker that a layout overwrites with a real channel; finding it afterwards would mean the
  // new labels were never laid out.
  g_PeakLabels[0].peakChannel = -12345;
  AcceptReadResult(1);
  ASSERT_EQ(g_PeakLabelCount, 2);
  EXPECT_EQ(g_PeakLabels[1].position, 300.5);
  EXPECT_EQ(g_PeakLabels[1].text, "K-40");
  EXPECT_NE(g_PeakLabels[0].peakChannel, -12345) << "the labels were laid out";
  EXPECT_EQ(g_PeakLabelsShown, 1);
  EXPECT_EQ(controls_.calls, (std::vector<std::string>{"show 1267 1", "enable 32870 1"}));

  // The next record brings none: only labels inside a ROI stay, and the controls go off.
  controls_.calls.clear();
  // The ROI covers the label at 300.5 but not the one at 100, so one label of each kind is tested.
  g_RoiCount = 1;
  g_RoiTable.lowerChannel[0] = 250;
  g_RoiTable.upperChannel[0] = 350;
  Read(1024);
  AcceptReadResult(1);
  ASSERT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "K-40");
  EXPECT_EQ(g_PeakLabelsShown, 0);
  // The command is unchecked before it is disabled, and the list compares this order as well.
  EXPECT_EQ(controls_.calls, (std::vector<std::string>{"show 1267 0", "check 32870 0", "enable 32870 0"}));

  // Labels of the second spectrum keep the controls on.
  ShowPeakLabelControls();
  // Drops the calls that switching the controls on has just logged, so the list holds only what
  // the install does.
  controls_.calls.clear();
  g_SecondPeakLabelCount = 3;
  Read(1024);
  AcceptReadResult(1);
  EXPECT_TRUE(controls_.calls.empty());
  EXPECT_EQ(g_PeakLabelsShown, 1);
}

TEST_F(RecordInstall, LabelPositionsFromTheFileAreHeldToTheChannelsInstalled) {
  Read(1024);
  const double inf = std::numeric_limits<double>::infinity();
  // Values that an int cannot hold come first, since converting them unchecked to a channel number
  // is undefined in C++.
  const double positions[] = {3000000000.0, inf, 500.5, -inf, std::numeric_limits<double>::quiet_NaN(), 1024.0};
  // Positions are held to 0 .. 1024: 3000000000 and infinity become 1024, minus infinity and NaN
  // become 0, and 500.5 is kept. The channel number itself is a valid position.
  const double installed[] = {1024.0, 1024.0, 500.5, 0.0, 0.0, 1024.0};
  g_ReadPeakLabelCount = static_cast<int>(std::size(positions));
  for (int k = 0; k < g_ReadPeakLabelCount; ++k) {
    g_ReadPeakLabelChannels[k] = positions[k];
    g_ReadPeakLabelTexts[k] = "Cs-137";
  }
  AcceptReadResult(1);
  ASSERT_EQ(g_PeakLabelCount, g_ReadPeakLabelCount);
  for (int k = 0; k < g_PeakLabelCount; ++k) {
    EXPECT_EQ(g_PeakLabels[k].position, installed[k]) << positions[k];
    // The peak channel is an index, so its limit is one lower than that of the position: 1023 for
    // a label at 1024.
    EXPECT_TRUE(g_PeakLabels[k].peakChannel >= 0 && g_PeakLabels[k].peakChannel < 1024) << positions[k];
  }
}

TEST_F(RecordInstall, TheFilesChannelEnergiesGetOneExtrapolatedEntry) {
  struct Case {
    int count;
    int expectedCount;
  };
  // The cases are an ordinary table, one too short to have a step between entries, and one that is
  // cut to the 33000 entries kept.
  for (const Case& c : {Case{5, 5}, Case{1, 1}, Case{40000, 33000}}) {
    // A gain of 0 leaves the read without a polynomial, so the energy table is its only
    // calibration.
    Read(1024, 0.0);
    g_ReadChannelEnergyCount = c.count;
    g_ReadBoundaryEnergies = 1;
    for (int k = 0; k < kReadChannelEnergyElements; ++k) g_ReadChannelEnergies[k] = 2.0f * k + 1.0f;
    // Marks the element behind the last entry, which shows whether the install writes there.
    g_FileCalibration.table[c.expectedCount] = -7.0f;
    AcceptReadResult(1);
    EXPECT_EQ(g_FileCalibration.table.count, c.expectedCount);
    EXPECT_EQ(g_FileCalibration.table.boundary, 1);
    EXPECT_EQ(g_FileCalibration.table[c.expectedCount - 1], 2.0f * (c.expectedCount - 1) + 1.0f);
    // The extra entry continues the last step: five entries end at 9, so the sixth is 11. The
    // stored count does not include it. A single entry has no step to continue, so the marker
    // stays.
    const float behind = c.expectedCount >= 2 ? 2.0f * c.expectedCount + 1.0f : -7.0f;
    EXPECT_EQ(g_FileCalibration.table[c.expectedCount], behind) << c.count << " entries";
    EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 1.0) << "a table takes an identity gain";
  }
}

TEST_F(RecordInstall, TheReadsDateIsNormalisedAndTheSlotKeepsFourteenCharacters) {
  Read(64);
  // The read's own date is rewritten in place, and the slot gets the rewritten form.
  g_ReadStartDate = "2015-10-12";
  // Cut after 14 characters, in the middle of the fraction, and not rounded.
  g_ReadStartTime = "10:30:00.123456789Z";
  g_ReadRemark = std::string(1500, 'r');
  AcceptReadResult(1);
  EXPECT_EQ(g_ReadStartDate, "12-Oct-2015");
  EXPECT_STREQ(g_RecordDates[1], "12-Oct-2015");
  EXPECT_STREQ(g_RecordTimes[1], "10:30:00.12345");
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), std::string(999, 'r'));

  Read(64);
  AcceptReadResult(900);  // a slot beyond the table is the last one
  EXPECT_EQ(g_RecordChannelCounts[499], 64);
}

TEST_F(RecordInstall, ThePositionOfTheRecordGoesToItsSample) {
  // The position is filed under the current record, 3, although the record itself goes into slot
  // 1.
  g_CurrentRecord = 3;
  Read(64);
  g_ReadGpsLatitude = 38.5;
  g_ReadGpsElevation = 120.0;
  // Stored before the install. The read brings no longitude, so this value must survive it, while
  // the plug-in record further down overwrites it.
  g_TimeSeries.SetGps(kGpsLongitude, 3, -77.0);
  AcceptReadResult(1);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 3), 38.5);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLongitude, 3), -77.0) << "a value the read does not give is left";
  EXPECT_EQ(g_TimeSeries.Gps(kGpsElevation, 3), 120.0);

  QsrFixture qsr(64);
  qsr.record.gps_latitude = 40.0;
  InstallQsrRecord(qsr.record);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 3), 40.0);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLongitude, 3), 0.0) << "a plug-in record's zeros are stored too";
  // The time series is global, so its samples are freed here for the tests that follow.
  g_TimeSeries.Release();
}

TEST_F(RecordInstall, PluginRecordsOfTheOrtecFormatsGetTheirCaptions) {
  struct Case {
    const char* devicePath;
    const char* description;
    const char* second;
    const char* caption;
    const char* recordText;
  };
  // Descriptions are trimmed. If both texts are present, the caption joins them with a semicolon
  // while the record text puts them on two lines. With no text at all, the CHN caption ends up
  // empty but the SPC caption gets the placeholder. Another device path leaves caption and text
  // alone.
  const Case cases[] = {
      {"ORTEC/CHN/", "  Soil sample ", "", "Description: Soil sample", "Description: Soil sample"},
      {"ORTEC/CHN/", "   ", "", "", "No Description Provided"},
      {"ORTEC/SPC/", "Truck 4", "Found: Cs-137", "Description: Truck 4;   Found: Cs-137",
       "Description: Truck 4\r\n Found: Cs-137"},
      {"ORTEC/SPC/", "Truck 4", "", "Description: Truck 4", "Description: Truck 4"},
      {"ORTEC/SPC/", "", "Found: Cs-137", "Found: Cs-137", "Found: Cs-137"},
      {"ORTEC/SPC/", "", "", "No Description Provided", "No Description Provided"},
      {"OTHER/", "kept", "", "unchanged", "kept"},
  };
  for (const Case& c : cases) {
    QsrFixture qsr(64);
    g_FileDevicePath = c.devicePath;
    // A known start value, so the last row can show that nothing was written.
    g_RecordCaption = "unchanged";
    g_ShowFileInfoAfterQsr = 1;
    CopyBounded(qsr.record.record_description, c.description);
    CopyBounded(qsr.record.record_analysis_results, c.second);
    DescribeQsrRecord(qsr.record);
    EXPECT_EQ(g_RecordCaption, c.caption) << c.devicePath << " " << c.description;
    // The description is rewritten inside the record, so a later install of the record stores the
    // new text.
    EXPECT_STREQ(qsr.record.record_description, c.recordText);
    // Set to 1 before each row: the two ORTEC formats clear it and the other path leaves it.
    EXPECT_EQ(g_ShowFileInfoAfterQsr, std::string(c.devicePath) == "OTHER/" ? 1 : 0);
  }
}

TEST_F(RecordInstall, ACountingBoxPluginRecordGetsItsDefaultGainAndTimeAxis) {
  // One gain below the accepted range of 0.22 to 0.99, one inside it and one above it.
  for (double gain : {0.1, 0.5, 1.2}) {
    QsrFixture qsr(64);
    g_FileDevicePath = "ORTEC/CHN/GBOX/";
    qsr.record.calib_coef[1] = gain;
    qsr.record.calib_coef[2] = 1e-3;
    qsr.record.energy_units_code = kQsrSecondsUnits;
    DescribeQsrRecord(qsr.record);
    const bool replaced = gain < 0.22 || gain > 0.99;
    EXPECT_EQ(qsr.record.calib_coef[1], replaced ? 0.361 : gain);
    // The x^2 term belongs to the rejected gain and is cleared with it; kept, it would bend the
    // default scale.
    EXPECT_EQ(qsr.record.calib_coef[2], replaced ? 0.0 : 1e-3);
    // The units code alone switches this on, so it holds for replaced and accepted gains alike.
    EXPECT_EQ(g_McsData, 1);
  }
}

TEST_F(RecordInstall, ModuleRecordsAreNamedAndCalibratedByTheirDevicePath) {
  ModuleFixture apl(256);
  g_FileDevicePath = "APL/LOG/";
  CopyBounded(apl.record.FileKindText, "APL Log File");
  DescribeModuleRecord(apl.record);
  // The caption is the record's file kind text behind two spaces.
  EXPECT_EQ(g_RecordCaption, "  APL Log File");
  EXPECT_EQ(g_SystemType, 102);
  EXPECT_EQ(g_NeutronAlarmLevel, 1e101);
  EXPECT_EQ(g_NoDescription, 1);
  EXPECT_EQ(g_WaterfallAvailable, 1);
  EXPECT_EQ(g_EnergyWindowsAvailable, 0);

  ModuleFixture gr130(1024);
  g_FileDevicePath = "GR130/ASCII/";
  DescribeModuleRecord(gr130.record);
  EXPECT_EQ(gr130.counts[1023], 0.0) << "the last channel is cleared";
  EXPECT_EQ(gr130.counts[1022], 4.0);
  // The fixture's gain of 3.0 is replaced in the record itself, so these describers have to run
  // before the record is installed to have an effect.
  EXPECT_EQ(gr130.record.CalibCoeffs[1], 12.0);
  EXPECT_EQ(gr130.record.CalibCoeffs[2], 0.007);
  EXPECT_EQ(g_Gr130Loaded, 1);

  ModuleFixture gr135(1024);
  g_FileDevicePath = "GR135/ASCII/";
  g_RecordCaption.clear();
  // Two paths are at work here: g_FileDevicePath picks the GR135 branch, and the last part of the
  // record's own path names the detector.
  CopyBounded(gr135.record.DevicePath, "GR135/V1/CZT");
  DescribeModuleRecord(gr135.record);
  EXPECT_EQ(g_RecordCaption, " Detector:  CZT");
  EXPECT_EQ(gr135.record.CalibCoeffs[1], 2.87);
  EXPECT_EQ(gr135.record.CalibCoeffs[2], 0.00067);
  EXPECT_EQ(g_Gr135Loaded, 1);
}

TEST_F(RecordInstall, AModuleRecordGetsItsPlaceholders) {
  ModuleFixture module(512);
  module.record.LiveTime = 0.0;
  module.record.NeutronCounts = 17.0;
  // The install takes the global device path from the record, the reverse of the describers, which
  // read the global.
  CopyBounded(module.record.DevicePath, "GR135/ASCII/");
  InstallModuleRecord(module.record);
  EXPECT_STREQ(g_RecordDescriptions[1], "No Description Provided");
  EXPECT_STREQ(g_RecordDates[1], "NA");
  EXPECT_STREQ(g_RecordTimes[1], "NA");
  EXPECT_EQ(g_FileDevicePath, "GR135/ASCII/");
  EXPECT_EQ(g_RecordLiveTimes[1], 0.0);
  EXPECT_EQ(g_RecordRealTimes[1], 61.0);
  // The record has a real time of 61 s but no live time, which is stored as 0 and flagged.
  EXPECT_EQ(g_NoLiveTime, 1);
  EXPECT_EQ(g_NeutronDataPresent, 1);
  EXPECT_EQ(g_RecordNeutronCounts[1], 17.0);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 3.0);
}

TEST_F(RecordInstall, AModuleRecordsNonFiniteNumbersAreTheValuesItLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ModuleFixture module(256);
  // Each time and count below gets a NaN or an infinity, and each is stored as 0, the same as a
  // value that was not given.
  module.record.LiveTime = nan;
  module.record.RealTime = inf;
  module.record.NeutronCounts = inf;
  module.record.NeutronTime = -inf;
  // Finite, like the gain of 3.0 from the fixture, so zeros stored for both can only come from
  // rejecting the polynomial as a whole.
  module.record.CalibCoeffs[0] = 1.0;
  module.record.CalibCoeffs[2] = nan;
  InstallModuleRecord(module.record);
  EXPECT_EQ(g_RecordLiveTimes[1], 0.0);
  EXPECT_EQ(g_RecordRealTimes[1], 0.0);
  EXPECT_EQ(g_RecordNeutronCounts[1], 0.0);
  EXPECT_EQ(g_RecordNeutronTimes[1], 0.0);
  // One unusable term makes the whole calibration missing, as for the built-in readers.
  EXPECT_EQ(g_RecordCalibCoeffs.offset[1], 0.0);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 0.0);
  EXPECT_EQ(g_RecordCalibCoeffs.x2[1], 0.0);
}

TEST_F(RecordInstall, ASummingReadersOwnRecordFillsSlotOneThroughTheKitHook) {
  const std::vector<double> counts = {5.0, 6.0, 7.0, 8.0};
  // Runs from the x^4 term down to the offset: x^2 is 0.001, the gain 2.5 and the offset 10.
  const double calibration[5] = {0.0, 0.0, 0.001, 2.5, 10.0};
  SummedRecordInstall record;
  record.counts = counts.data();
  record.channels = 4;
  record.calibration = calibration;
  record.liveTime = 9.95;
  record.realTime = 10.05;
  record.date = "2009-06-11";
  record.time = "14:05:36.25 Z and more";
  record.description = "Source = Item:   4 Gamma Detectors Summed";
  record.hasNeutrons = true;
  record.neutronCounts = 150.0;
  record.neutronTime = 5.0;
  // Cleared so that the 1 checked below comes from this install.
  g_NeutronDataPresent = 0;
  InstallSummedRecord(record);

  EXPECT_EQ(g_PrimaryChannelCount, 4);
  EXPECT_EQ(g_RecordChannelCounts[1], 4);
  EXPECT_EQ(g_PrimaryCounts[1], 5.0);
  EXPECT_EQ(g_PrimaryCounts[4], 8.0);
  EXPECT_EQ(g_LoadedCounts.Get(3), 8.0);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   4 Gamma Detectors Summed");
  // The date is stored as given, unlike a built-in read, where "2015-10-12" becomes "12-Oct-2015".
  EXPECT_STREQ(g_RecordDates[1], "2009-06-11");
  EXPECT_STREQ(g_RecordTimes[1], "14:05:36.25 Z ") << "14 characters kept";
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 9.95);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 10.05);
  EXPECT_EQ(g_FileLiveTimeRead, 1);
  EXPECT_EQ(g_FileRealTimeRead, 1);
  EXPECT_EQ(g_RecordNeutronCounts[1], 150.0);
  EXPECT_EQ(g_RecordNeutronTimes[1], 5.0);
  EXPECT_EQ(g_NeutronDataPresent, 1);
  EXPECT_EQ(g_NeutronAlarmLevel, 1000000.0);
  EXPECT_EQ(g_RecordCalibCoeffs.offset[1], 10.0);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 2.5);
  EXPECT_EQ(g_RecordCalibCoeffs.x2[1], 0.001);

  // A record without neutron data and without a calibration of its own: the neutron values go,
  // the calibration of the slot stays.
  SummedRecordInstall plain;
  plain.counts = counts.data();
  plain.channels = 4;
  plain.description = "No Data.";
  InstallSummedRecord(plain);
  EXPECT_EQ(g_RecordNeutronCounts[1], 0.0);
  EXPECT_EQ(g_NeutronDataPresent, 0);
  // Still the 2.5 of the first record, because this one brings no calibration.
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 2.5);
  EXPECT_STREQ(g_RecordDates[1], "");
  EXPECT_EQ(g_RecordLiveTimes[1], 0.0);
}

TEST_F(RecordInstall, ASummedRecordBeyond32768ChannelsIsCutAndNonFiniteValuesAreLeftOut) {
  const std::vector<double> counts(40000, 1.0);
  // The infinite value sits in the gain place, index 3, and must not reach the slot.
  const double calibration[5] = {0.0, 0.0, 0.0, std::numeric_limits<double>::infinity(), 0.0};
  SummedRecordInstall record;
  record.counts = counts.data();
  record.channels = 40000;
  record.calibration = calibration;
  record.liveTime = std::numeric_limits<double>::quiet_NaN();
  record.hasNeutrons = true;
  record.neutronCounts = std::numeric_limits<double>::infinity();
  InstallSummedReadRecord(record);
  EXPECT_EQ(g_PrimaryChannelCount, 32768);
  // The cut is reported as one line in the Messages pane, as for built-in reads and plug-in
  // records.
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"WARNING> Truncating data to 32k"});
  EXPECT_EQ(g_RecordLiveTimes[1], 0.0);
  EXPECT_EQ(g_RecordNeutronCounts[1], 0.0);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 0.0);
}

}  // namespace
