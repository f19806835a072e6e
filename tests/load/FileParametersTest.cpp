// What the parameters window and the file data window show, the map address, and how the two
// windows open and close together.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "load/FileParameters.h"
#include "load/LoadTestSupport.h"
#include "load/LoadUpcalls.h"

namespace {

// Checks the texts of the file parameters window one formatter at a time, with tables of input and
// expected text, then the map address, then the rules that open and close the parameters and data
// windows. The window tests hang a recorder into LoadUpcallTable, so each request of the rules
// arrives as an entry in an ordered list of calls. The code under test takes most of its input
// from globals. The tests without a fixture therefore put back by hand the globals they change,
// and the window fixture resets its flags before and after each test.
TEST(FileParamTexts, TimesFollowTheirThresholds) {
  const struct { double seconds; const char* text; } cases[] = {
      {12.3456, "12.35"}, {5.5, "5.5000"}, {0.02, "NA"}, {0.03, "0.0300"}, {10.0, "10.0000"}, {3600, "3600.00"}};
  for (const auto& c : cases) EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
}

TEST(FileParamTexts, GammaRateDropsTheDecimalAbove100000) {
  // Above 10 s two decimals are kept, so 12.3456 gives 12.35, while 10.0 itself still gets four. A
  // time of 0.02 s counts as no time and gives NA; 0.03 s is shown.
  const struct { double cps; const char* text; } cases[] = {
      {150000, "150000 cps"}, {1234.56, "1234.6 cps"}, {100000, "100000.0 cps"}};
  for (const auto& c : cases) EXPECT_EQ(GammaRateText(c.cps), c.text) << c.cps;
}

TEST(FileParamTexts, NeutronsAsTotalOrRate) {
  // A rate needs neutron data, a known rate and a usable time: 120 counts in 60 s give 2.00 cps,
  // but in 0.02 s they stay a total. Below 1 cps three significant digits are kept, so 5 in 1000 s
  // gives 0.00500 cps. Zero counts, and a rate as small as 3 in 1e7 s, fall back to the total.
  // Negative counts give NA.
  const struct { bool present; double counts, seconds; bool rateKnown; const char* text; } cases[] = {
      {true, 0.5, 0, false, "0.50 total"},      {true, 120, 60, true, "2.00 cps"},
      {true, 3, 1e7, true, "3 total"},          {true, -1, 10, true, "NA"},
      {false, 5, 10, true, "NA"},               {true, 120, 60, false, "120 total"},
      {true, 5, 10, true, "0.500 cps"},         {true, 5, 100, true, "0.0500 cps"},
      {true, 5, 1000, true, "0.00500 cps"},     {true, 5, 10000, true, "0.000500 cps"},
      {true, 5, 100000, true, "0.0000500 cps"}, {true, 5, 1000000, true, "0.00000500 cps"},
      {true, 0, 60, true, "0 total"},           {true, 120, 0.02, true, "120 total"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NeutronText(c.present, c.counts, c.seconds, c.rateKnown), c.text) << c.counts << " in " << c.seconds;
  }
}

TEST(FileParamTexts, CoordinatesAndElevation) {
  // With system type 26 the digits after the point are minutes, not a fraction of a degree:
  // 35.401234 is 35 degrees and 40.1234 minutes. With type 0 the same number is shown as decimal
  // degrees. Zero stands for no position under both types.
  const struct { double value; int systemType; const char* text; } cases[] = {
      {35.401234, 26, "35 40.1234"}, {-117.301234, 26, "-117 30.1234"}, {35.401234, 0, "35.401234"},
      {0, 26, "NA"},                 {0, 0, "NA"}};
  for (const auto& c : cases) EXPECT_EQ(CoordinateText(c.value, c.systemType), c.text) << c.value;
  EXPECT_EQ(ElevationText(0), "NA");
  EXPECT_EQ(ElevationText(123.45), "123.5");
}

TEST(FileParamMap, DegreesAndMinutesConversion) {
  // The last two digits before the point are the minutes, so 4530.5 splits into 45 and 30.5. A
  // null form marks a text that cannot be read that way and has to give an empty optional.
  const struct { const char* text; const char* form; } cases[] = {
      {"4530.5", "45 30.5"}, {"-12015.25", "-120 15.25"}, {"-45.5", nullptr}, {"45.0", nullptr},
      {"18160.0", nullptr} /* 181 degrees */, {"4575.0", nullptr} /* 75 minutes */, {"180.5", nullptr}};
  for (const auto& c : cases) {
    const std::optional<std::string> form = DegreesMinutesForm(c.text);
    if (c.form == nullptr) {
      EXPECT_FALSE(form.has_value()) << c.text;
    } else {
      // value_or turns a missing form into a plain mismatch that names the input; value() would
      // throw and end the loop before the remaining cases.
      EXPECT_EQ(form.value_or("none"), c.form) << c.text;
    }
  }
}

TEST(FileParamMap, QueriedTextsFollowTheBoxes) {
  // The boxes are not converted independently: 4530.5 becomes 45 30.5 beside -12015.25 but stays
  // as typed beside -120.5, and -12015.25 stays as typed when the latitude already holds a space.
  // Whole degrees gain a decimal, and blanks and quote marks around a number are dropped.
  const struct { const char* lat; const char* lon; const char* qlat; const char* qlon; } cases[] = {
      {"4530.5", "-12015.25", "45 30.5", "-120 15.25"},
      {"-45.5", "-12015.25", "-45.5", "-120 15.25"},
      {"45 30.5", "-12015.25", "45 30.5", "-12015.25"},
      {"45", "-120", "45.0", "-120.0"},
      {" '45.5\" ", "10.25", "45.5", "10.25"},
      {"4530.5", "-120.5", "4530.5", "-120.5"}};
  for (const auto& c : cases) {
    const MapPosition p = MapQueryPosition(c.lat, c.lon);
    EXPECT_EQ(p.latitude, c.qlat) << c.lat;
    EXPECT_EQ(p.longitude, c.qlon) << c.lon;
  }
}

TEST(FileParamMap, AddressIsHttpsWithEncodedTexts) {
  EXPECT_EQ(MapAddress({"45 30.5", "-120 15.25"}),
            std::string(kMapServiceBase) + "?z=12&h=m&q=loc:45%2030.5+-120%2015.25");
  // An ampersand, an equals sign or a hash left as typed would start a new parameter or cut the
  // query short, so they have to arrive percent-encoded. The bare plus is the separator between
  // the two texts.
  EXPECT_EQ(MapAddress({"1&x=2", "#"}), std::string(kMapServiceBase) + "?z=12&h=m&q=loc:1%26x%3D2+%23");
  EXPECT_EQ(std::string(kMapServiceBase).rfind("https://", 0), 0u);
}

TEST(FileParamSampleCodes, EachReaderNamesItsOwnCodes) {
  // The same number means different things to different readers: 5 is an alarm in a daily log and
  // nothing without a reader. The speed text is passed through for code 1 of PortalIcd1 and for 4
  // and 5 of the daily log; the other cases here give NA.
  const struct { SampleCodeReader reader; int code; const char* state; const char* speed; } cases[] = {
      {SampleCodeReader::PortalIcd1, 1, "Yes", "55 km/h"},   {SampleCodeReader::PortalIcd1, 2, "Background", "NA"},
      {SampleCodeReader::PortalDailyLog, 4, "No Alarm", "55 km/h"}, {SampleCodeReader::PortalDailyLog, 5, "Alarm", "55 km/h"},
      {SampleCodeReader::PortalRpm, 0, "No", "NA"},           {SampleCodeReader::PortalRpm, 3, "No", "NA"},
      {SampleCodeReader::None, 1, "No", "NA"},                {SampleCodeReader::None, 5, "No", "NA"}};
  for (const auto& c : cases) {
    const SampleCodeTexts t = SampleCodeMeaning(c.reader, c.code, "55 km/h");
    EXPECT_EQ(t.state, c.state) << c.code;
    EXPECT_EQ(t.speed, c.speed) << c.code;
  }
  EXPECT_EQ(OccupancyText(0), "NA");
  EXPECT_EQ(OccupancyText(17), "17");
}

TEST(FileParamSampleCodes, DailyLogBackgroundOnlyForAlarmStates) {
  g_SampleCodeReader = SampleCodeReader::PortalDailyLog;
  g_LoadedByPortalDailyLog = 1;
  // The stored background is in thousandths of a count per second, so 1234 reads 1.234. It is
  // shown for states 4 and 5 when it is not zero.
  const struct { int state, mcps; const char* text; } cases[] = {
      {5, 1234, "1.234  cps"}, {4, 1234, "1.234  cps"}, {1, 1234, "NA"}, {5, 0, "NA"}};
  for (const auto& c : cases) {
    g_SampleOccupied[3] = c.state;
    g_RecordNeutronBackgroundMcps[3] = c.mcps;
    EXPECT_EQ(CurrentSampleTexts(3).background, c.text) << c.state;
  }
  g_LoadedByPortalDailyLog = 0;
  EXPECT_EQ(CurrentSampleTexts(3).background, "NA");
  // Code 2 under PortalIcd1 is background, which also suppresses the speed.
  g_SampleOccupied[3] = 2;
  g_SampleCodeReader = SampleCodeReader::PortalIcd1;
  const SampleTexts t = CurrentSampleTexts(3);
  EXPECT_EQ(t.sample, "3");
  EXPECT_EQ(t.state, "Background");
  EXPECT_EQ(t.speed, "NA");
  // There is no fixture here to clean up, so sample 3 and the reader are put back for the tests
  // that follow.
  g_SampleOccupied[3] = 0;
  g_RecordNeutronBackgroundMcps[3] = 0;
  g_SampleCodeReader = SampleCodeReader::None;
}

TEST(FileParamPlacement, PulledLeftToTheScreenEdge) {
  EXPECT_EQ(PlaceWithinScreen(900, 300, 1280), 900);
  // A window 300 wide at 1100 would end at 1400, past the edge at 1280, so it moves to 1280 - 300
  // = 980. One that ends exactly on the edge stays where it is.
  EXPECT_EQ(PlaceWithinScreen(1100, 300, 1280), 980);
  EXPECT_EQ(PlaceWithinScreen(980, 300, 1280), 980);
}

// The windows as the rules drive them, recorded.
class RecordingWindows : public FileInfoWindows {
 public:
  void CreateParamsWindow() override { calls.push_back("create params"); }
  void DestroyParamsWindow() override { calls.push_back("destroy params"); }
  void ShowParams(const FileParamTexts& t) override {
    // The texts are copied, so a test can read them after the call; each later call overwrites
    // them.
    shown = t;
    calls.push_back("show params");
  }
  // The analysis text becomes part of the entry, so an empty analysis is recorded as "create
  // results " with its trailing blank.
  void CreateResultsWindow(const std::string& analysis) override { calls.push_back("create results " + analysis); }
  void DestroyDataWindow() override { calls.push_back("destroy data"); }
  std::vector<std::string> calls;
  FileParamTexts shown;
};

// Routes the window requests to a recorder that lives as long as the test, with the toggle and
// data window flags starting at 0. The base fixture is set up first and taken down last, since the
// steps here build on it.
class FileParamWindows : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    LoadUpcallTable().fileInfoWindows = &windows_;
    g_FileParamsToggle = g_DataWindowOpen = g_DataWindowWanted = 0;
    // The rectangle is left, top, right, bottom; the data window's anchor is checked against its
    // top of 20 and right of 810.
    host_->SetMainWindowRect({10, 20, 810, 620});
  }
  void TearDown() override {
    // The table holds a plain pointer to a member of this fixture, which would dangle once the
    // test object is gone.
    LoadUpcallTable().fileInfoWindows = nullptr;
    g_FileParametersOpen = g_FileParamsToggle = g_DataWindowOpen = g_DataWindowWanted = 0;
    g_FileAnalysisText.clear();
    LoadFixture::TearDown();
  }
  RecordingWindows windows_;
};

TEST_F(FileParamWindows, CtrlFTwiceWithAnalysisClosesBothThenOpensBoth) {
  g_FileAnalysisText = "Cs-137 found";
  g_DataWindowWanted = 1;
  OnFileParameters();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"create params", "show params", "create results Cs-137 found"}));
  EXPECT_EQ(g_DataWindowAnchor.top, 20);
  EXPECT_EQ(g_DataWindowAnchor.right, 810);
  windows_.calls.clear();
  // With both windows open this call closes them, the parameters window first, and leaves the
  // toggle at 0, so the same call opens them again below.
  ShowFileInfoWindows();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"destroy params", "destroy data"}));
  EXPECT_EQ(g_FileParametersOpen, 0);
  EXPECT_EQ(g_DataWindowOpen, 0);
  EXPECT_EQ(g_FileParamsToggle, 0);
  windows_.calls.clear();
  ShowFileInfoWindows();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"create params", "show params", "create results Cs-137 found"}));
  EXPECT_EQ(g_FileParametersOpen, 1);
  EXPECT_EQ(g_DataWindowOpen, 1);
}

TEST_F(FileParamWindows, EscKeepsTheDataWindowAndCloseButtonDoesNot) {
  g_DataWindowWanted = 1;
  OnFileParameters();
  // Cancelling takes down the parameters window alone. The data window stays open, which is why
  // the next call creates one window and not two.
  OnFileParamsCancel();
  EXPECT_EQ(g_FileParametersOpen, 0);
  EXPECT_EQ(g_DataWindowOpen, 1);
  windows_.calls.clear();
  ShowFileInfoWindows();  // opens the parameters window again, leaves the data window
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"create params", "show params"}));
  // Set by hand so that the clearing by CloseFileInfoWindows can be seen. That function also
  // closes the data window first, the reverse of the order in ShowFileInfoWindows.
  g_FileParamsHotKeyOn = 1;
  windows_.calls.clear();
  CloseFileInfoWindows();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"destroy data", "destroy params"}));
  EXPECT_EQ(g_FileParamsHotKeyOn, 0);
  EXPECT_EQ(g_DataWindowOpen, 0);
}

TEST_F(FileParamWindows, MenuRefreshesAnOpenWindowAndReopensTheResults) {
  g_DataWindowWanted = 1;
  OnFileParameters();
  // Cancelling leaves g_DataWindowWanted at 1, so the menu brings the results back, while the open
  // parameters window is only refilled and not created again. With the flag at 0 the results stay
  // closed.
  OnDataWindowCancel();
  windows_.calls.clear();
  OnFileParameters();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"show params", "create results "}));
  g_DataWindowWanted = 0;
  OnDataWindowCancel();
  windows_.calls.clear();
  OnFileParameters();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"show params"}));
}

TEST_F(FileParamWindows, NothingDuringQuietLoads) {
  g_QuietLoad = 1;
  OnFileParameters();
  ShowFileInfoWindows();
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_EQ(g_FileParametersOpen, 0);
}

// The batch processor loads quietly into the main window: a parameters window left open shows the
// file it loaded, not the one it showed before.
TEST_F(FileParamWindows, AnOpenWindowFollowsAQuietLoad) {
  Load(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Cs137.n42");
  OnFileParameters();
  const FileParamTexts before = windows_.shown;
  LoadQuietly(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Co60.n42");
  // A quiet load that fails sets the flag to -1, so a value still at 1 means the file was read.
  ASSERT_EQ(g_QuietLoad, 1) << "the quiet load failed";
  // The flag has to go back to 0 before the menu call, which does nothing while a load is quiet.
  g_QuietLoad = 0;
  // Copied before the menu call below overwrites the recorder's texts; the two sets are then
  // compared.
  const FileParamTexts quiet = windows_.shown;
  OnFileParameters();  // what Ctrl+F would show
  EXPECT_EQ(quiet.liveTime, windows_.shown.liveTime);
  EXPECT_EQ(quiet.totalCounts, windows_.shown.totalCounts);
  EXPECT_EQ(quiet.description, windows_.shown.description);
  // The two files differ in their totals, so a window still showing the first file cannot pass.
  EXPECT_NE(quiet.totalCounts, before.totalCounts);
  EXPECT_EQ(g_FileParametersOpen, 1);
}

TEST_F(FileParamWindows, SlotZeroAndChannelRules) {
  // Slot 0 holds no record, so even a plausible count of 1024 channels must not be shown.
  g_DisplaySlot = 0;
  g_PrimaryChannelCount = 1024;
  FileParamTexts t = CurrentFileParamTexts();
  for (const std::string* text : {&t.channels, &t.totalCounts, &t.liveTime, &t.clockTime, &t.gammaRate}) {
    EXPECT_EQ(*text, "NA");
  }
  EXPECT_EQ(t.description, " Detector Data Not Loaded");
  // The cleared display: 1005 empty channels and no record.
  g_PrimaryChannelCount = 1005;
  EXPECT_EQ(CurrentFileParamTexts().channels, "NA");
  EXPECT_EQ(g_SpectrumLoaded, 0);
  g_DisplaySlot = 1;
  // A record of 1005 channels is a spectrum like any other.
  const struct { int channels; int loaded; const char* text; } cases[] = {
      {1111, 1, "NA"}, {1005, 1, "1005"}, {3, 1, "NA"}, {2, 0, "NA"}, {4, 1, "4"}, {1024, 1, "1024"}};
  // The loaded flag is a side effect of building the texts and does not follow the text shown:
  // 1111 and 3 channels set it to 1 and still show NA, while 2 channels set it to 0.
  for (const auto& c : cases) {
    g_PrimaryChannelCount = c.channels;
    EXPECT_EQ(CurrentFileParamTexts().channels, c.text) << c.channels;
    EXPECT_EQ(g_SpectrumLoaded, c.loaded) << c.channels;
  }
}

TEST_F(FileParamWindows, DescriptionIsShownWholeAndStoredOnlyWhenEdited) {
  g_DisplaySlot = 1;
  const std::string stored = "Lane 1\r\n" + std::string(300, 'd');
  std::strcpy(g_RecordDescriptions[1], stored.c_str());
  const std::string shown = CurrentFileParamTexts().description;
  EXPECT_EQ(shown, stored);
  // The box gives its lines back ended by LF: the record keeps its CR LF and every byte.
  const std::string typed = "Lane 1\n" + std::string(300, 'd');
  // The typed text differs from the shown one only in its line ends, so it counts as unedited and
  // the stored bytes stay.
  EXPECT_EQ(StoreEditedDescription(shown, typed), stored);
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), stored);
  // A real edit takes the line ends of the shown text: that one used CR LF, so the lone LF after
  // Truck 7 becomes CR LF and the existing pair is not doubled.
  EXPECT_EQ(StoreEditedDescription(shown, "Truck 7\nLane 2\r\n"), "Truck 7\r\nLane 2\r\n");
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), "Truck 7\r\nLane 2\r\n");
  EXPECT_EQ(StoreEditedDescription("Truck 7", "Truck 8\nLane 3"), "Truck 8\nLane 3");  // LF stays LF
  // A text of 1200 characters is cut to 999, which leaves a place for the terminating null.
  EXPECT_EQ(StoreEditedDescription("Truck 7", std::string(1200, 'x')).size(), 999u);
  EXPECT_EQ(std::strlen(g_RecordDescriptions[1]), 999u);
}

TEST_F(FileParamWindows, DailyLogGammaTotalAndNeutronFileTotal) {
  g_DisplaySlot = 1;
  g_PrimaryChannelCount = 4;
  // The counts start at index 1, so channel 0 is stored in g_PrimaryCounts[1].
  for (int c = 0; c < 4; ++c) g_PrimaryCounts[c + 1] = 10;
  EXPECT_EQ(CurrentFileParamTexts().totalCounts, "40");
  // For a neutron file each channel's counts are weighted by its channel number, so channel 0 adds
  // nothing.
  g_NeutronFileLoaded = 1;
  EXPECT_EQ(CurrentFileParamTexts().totalCounts, "60");  // 0*10 + 1*10 + 2*10 + 3*10
  g_NeutronFileLoaded = 0;
  g_LoadedByPortalDailyLog = 1;
  // A daily log brings its own gross count, which replaces the sum of 40 over the channels.
  g_ReadGammaGrossCounts = 5555;
  EXPECT_EQ(CurrentFileParamTexts().totalCounts, "5555");
  g_LoadedByPortalDailyLog = 0;
  g_ReadGammaGrossCounts = 0;
}

TEST_F(FileParamWindows, NaiDetectorFileAsTheMenuShowsIt) {
  Load(SpeFixture("nai_detector.spe"));
  OnFileParameters();
  const FileParamTexts& t = windows_.shown;
  EXPECT_EQ(t.channels, "1001");
  EXPECT_EQ(t.totalCounts, "398163");
  // The rate is the total over the live time: 398163 / 3600 = 110.6.
  EXPECT_EQ(t.gammaRate, "110.6 cps");
  EXPECT_EQ(t.liveTime, "3600.00");
  EXPECT_EQ(t.clockTime, "3600.00");
  EXPECT_EQ(t.neutrons, "NA");
  EXPECT_EQ(t.latitude, "NA");
  EXPECT_EQ(t.longitude, "NA");
  EXPECT_EQ(t.elevation, "NA");
  EXPECT_FALSE(t.displayLocationEnabled);
}

}  // namespace
