// Undo and redo of the steps that change what is displayed as a whole: a file loaded (the file
// loaded again and the saved state laid over it, or the empty display before the first file), a
// record stepped to, and a summed record of the count-rate chart appended again.  Real SPE files
// from tests/fixtures/spe and multi-record SPE files written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "charts/ChartWindowUndoPart.h"
#include "load/DisplayedUndoPart.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "platform/Files.h"
#include "peaks/PeakFinderPage.h"
#include "peaks/PeakUndoPart.h"
#include "peaks/PeaksUpcalls.h"
#include "plot/PlotUndoPart.h"
#include "plot/PlotView.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/MainTabSwitch.h"
#include "shell/RecordStepCommand.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "shell/ShellUndoPart.h"
#include "shell/UndoCommands.h"
#include "stores/ChartStores.h"
#include "stores/PeakStores.h"

namespace {

// The open chart window as the main window's record step reaches it: the sample it moves to is
// logged with the program's up-calls.
class FollowingChart : public RecordingChartWindow {
 public:
  void UpdateSampleReadouts(int sample) override { UpcallLog::Record("UpdateSampleReadouts " + std::to_string(sample)); }
};

class UndoReload : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    RegisterUndoPart(kUndoPartPlot, PlotUndoPart());
    RegisterUndoPart(kUndoPartDisplayed, DisplayedUndoPart());
    g_AnimationOn = 0;
    previous_ = SetUndoStepObserver([this](int action) { recorded_.push_back(action); });
  }
  void TearDown() override {
    SetUndoStepObserver(previous_);
    RegisterUndoPart(kUndoPartPlot, UndoPart{});
    RegisterUndoPart(kUndoPartDisplayed, UndoPart{});
    LoadFixture::TearDown();
  }

  std::string RecordsFile(int count) { return Write("records.spe", MultiRecordSpeText(count)); }
  // Undo or redo, and what every press leaves: the flags down again, and only the state being
  // left saved (the loader and the record step clear g_Busy on their way out, and nothing they
  // or the restore call may record a step of its own).
  void Press(void (*command)()) {
    recorded_.clear();
    std::vector<int> busyAfterLoader;
    upcalls_.OnCall([&busyAfterLoader](const std::string& call) {
      if (call == "EnableRoiResultsUpdate") busyAfterLoader.push_back(g_Busy);
    });
    // The calibration's redraw after the reload.
    SetCalibrationReplotObserver([&busyAfterLoader] { busyAfterLoader.push_back(g_Busy); });
    command();
    upcalls_.OnCall(nullptr);
    SetCalibrationReplotObserver(nullptr);
    for (int busy : busyAfterLoader) EXPECT_EQ(busy, 1);
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(g_UndoReloading, 0);
    EXPECT_EQ(g_ProgrammaticRecordStep, 0);
    EXPECT_EQ(recorded_.size(), 1u);
  }
  int Bitmap(int id) { return controls_->ControlAt(id).bitmap; }
  double Gain() const { return g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm]; }
  bool AllCountsAre(double value) const {
    return std::all_of(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + g_PrimaryChannelCount,
                       [value](double c) { return c == value; });
  }

  std::vector<int> recorded_;
  UndoStepObserver previous_;
};

TEST_F(UndoReload, ANewUserUndoesAZoomAndTwoLoadsAndRedoesThem) {
  Load(SpeFixture("nai_detector.spe"));
  ASSERT_EQ(g_PrimaryChannelCount, 1001);
  const double naiXMax = g_PlotXMax;
  Load(SpeFixture("digibase_5min_30_1.spe"));
  const int digibaseChannels = g_PrimaryChannelCount;
  const std::string digibaseLive = Text(kLiveTimeBoxId);
  ASSERT_NE(digibaseChannels, 1001);
  RecordUndoStep(kUndoPlotWindow);
  const double fullXMax = g_PlotXMax;
  ZoomPlotTo(1, 100, 200, 0, 50);
  EXPECT_EQ(Bitmap(kUndoButtonId), kUndoAvailableBitmap);
  EXPECT_EQ(Bitmap(kRedoButtonId), kRedoNoneBitmap);

  Press(OnUndo);
  EXPECT_DOUBLE_EQ(g_PlotXMax, fullXMax);
  EXPECT_EQ(g_PrimaryChannelCount, digibaseChannels);
  EXPECT_EQ(Bitmap(kRedoButtonId), kRedoAvailableBitmap);

  Press(OnUndo);
  EXPECT_EQ(std::string(g_DisplayedFileName), "nai_detector.spe");
  EXPECT_EQ(g_PrimaryChannelCount, 1001);
  EXPECT_EQ(Text(kLiveTimeBoxId), "3600.0 sec");
  EXPECT_DOUBLE_EQ(g_PlotXMax, naiXMax);
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(Bitmap(kUndoButtonId), kUndoAvailableBitmap);

  Press(OnUndo);
  EXPECT_EQ(g_PrimaryChannelCount, 1005);
  EXPECT_TRUE(AllCountsAre(0.0));
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0.0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 3000.0);
  EXPECT_DOUBLE_EQ(Gain(), 3.0);
  for (int id : {kLiveTimeBoxId, kDeadTimeBoxId, kNeutronBoxId}) EXPECT_EQ(Text(id), "       ");
  EXPECT_EQ(Text(kRecordBoxId), "0  of  0");
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_EQ(Bitmap(kUndoButtonId), kUndoNoneBitmap);

  Press(OnRedo);
  EXPECT_EQ(g_PrimaryChannelCount, 1001);
  EXPECT_EQ(Text(kLiveTimeBoxId), "3600.0 sec");
  EXPECT_EQ(Bitmap(kUndoButtonId), kUndoAvailableBitmap);
  Press(OnRedo);
  EXPECT_EQ(std::string(g_DisplayedFileName), "digibase_5min_30_1.spe");
  EXPECT_EQ(g_PrimaryChannelCount, digibaseChannels);
  EXPECT_EQ(Text(kLiveTimeBoxId), digibaseLive);
  EXPECT_EQ(Bitmap(kRedoButtonId), kRedoAvailableBitmap);
  EXPECT_EQ(g_UndoDepth, 2);
  EXPECT_EQ(g_UndoTop, 3);
  // Error boxes are only for the missing file below.
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(UndoReload, RecordStepsAreUndoneAndRedoneThroughTheReader) {
  Load(RecordsFile(3));
  ASSERT_EQ(Text(kRecordBoxId), "1  of  3");
  OnNextRecord();
  OnNextRecord();
  ASSERT_EQ(Text(kRecordBoxId), "3  of  3");
  ASSERT_EQ(g_UndoDepth, 3);

  struct Step {
    void (*press)();
    const char* box;
    double counts;
    const char* live;
    const char* dead;
  } steps[] = {
      {OnUndo, "2  of  3", 20, "20.00 sec", "4.76 %"},
      {OnUndo, "1  of  3", 10, "10.00 sec", "9.09 %"},
      {OnRedo, "2  of  3", 20, "20.00 sec", "4.76 %"},
      {OnRedo, "3  of  3", 30, "30.00 sec", "3.23 %"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.box);
    Press(step.press);
    EXPECT_EQ(Text(kRecordBoxId), step.box);
    EXPECT_EQ(g_PrimaryChannelCount, 64);
    EXPECT_TRUE(AllCountsAre(step.counts));
    EXPECT_EQ(Text(kLiveTimeBoxId), step.live);
    EXPECT_EQ(Text(kDeadTimeBoxId), step.dead);
    EXPECT_EQ(recorded_, (std::vector<int>{kUndoRecordStep}));
  }
}

// No step saves the chart window's own state: a click in the chart records the main window's
// record step, and undoing it shows the record through the main window, which the open chart
// follows as it follows any record the main window shows.
TEST_F(UndoReload, AChartStepIsUndoneAsTheMainWindowsRecordStepThatTheChartFollows) {
  RegisterUndoPart(kUndoPartChartWindow, ChartWindowUndoPart());
  Load(RecordsFile(3));
  FollowingChart chart;
  g_ChartOpen = 1;
  ChartsUpcallTable().chartWindow = &chart;
  // The chart's ">" on sample 1: its undo step, then the main window follows it to record 2
  // without one of its own.
  RecordUndoStep(kUndoRecordStep);
  g_ChartRecordStep = 1;
  g_CurrentRecord = 1;
  OnNextRecord();
  ASSERT_EQ(Text(kRecordBoxId), "2  of  3");
  upcalls_.Clear();
  Press(OnUndo);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  3");
  EXPECT_TRUE(AllCountsAre(10));
  EXPECT_EQ(recorded_, (std::vector<int>{kUndoRecordStep}));
  const std::vector<std::string>& calls = upcalls_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateSampleReadouts 1"), calls.end());
  g_ChartOpen = 0;
  ChartsUpcallTable().chartWindow = nullptr;
  RegisterUndoPart(kUndoPartChartWindow, UndoPart{});
}

// The loader and the record step clear g_Busy on their way out; a reload of a file of several
// records then steps to the saved record without recording a step of its own.
TEST_F(UndoReload, AReloadedFileShowsTheSavedRecordAndRecordsNothing) {
  Load(RecordsFile(3));
  OnNextRecord();
  OnNextRecord();
  Load(SpeFixture("nai_detector.spe"));
  Press(OnUndo);
  EXPECT_EQ(std::string(g_DisplayedFileName), "records.spe");
  EXPECT_EQ(Text(kRecordBoxId), "3  of  3");
  EXPECT_TRUE(AllCountsAre(30));
  EXPECT_EQ(recorded_, (std::vector<int>{kUndoLoadFile}));
}

TEST_F(UndoReload, FoundPeaksComeBackWithAFileOnlyWhenTheCalibrationPageWasShown) {
  RegisterUndoPart(kUndoPartPeaks, PeakUndoPart());
  RegisterUndoPart(kUndoPartShell, ShellUndoPart());
  for (const auto& [tab, expected] : {std::pair{kCalibrationTab, 2}, std::pair{0, 0}}) {
    Load(SpeFixture("nai_detector.spe"));
    g_ActiveMainTab = tab;
    g_FoundPeakCount = 2;
    g_FoundPeaks[0].position = 100.0;
    g_FoundPeaks[1].position = 200.0;
    Load(SpeFixture("digibase_5min_30_1.spe"));
    g_FoundPeakCount = 5;
    Press(OnUndo);
    EXPECT_EQ(g_FoundPeakCount, expected) << "tab " << tab;
    if (expected > 0) {
      EXPECT_EQ(g_FoundPeaks[1].position, 200.0);
    }
  }
  RegisterUndoPart(kUndoPartPeaks, UndoPart{});
  RegisterUndoPart(kUndoPartShell, UndoPart{});
}

TEST_F(UndoReload, AnEarlierFileDeletedShowsTheErrorAndKeepsTheDisplay) {
  const std::string earlier = files_ / "earlier.spe";
  ASSERT_TRUE(platform::CopyFile(SpeFixture("nai_detector.spe"), earlier, false));
  Load(earlier);
  Load(SpeFixture("digibase_5min_30_1.spe"));
  const int channels = g_PrimaryChannelCount;
  const std::string live = Text(kLiveTimeBoxId);
  ASSERT_TRUE(platform::DeleteFile(earlier));
  upcalls_.Clear();

  Press(OnUndo);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Re-Open File");
  EXPECT_NE(host_->Boxes()[0].text.find(earlier), std::string::npos);
  EXPECT_NE(host_->Boxes()[0].text.find(platform::SystemErrorText(ENOENT)), std::string::npos);
  const auto& calls = upcalls_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ClearSecondSpectrum"), calls.end());
  EXPECT_EQ(g_PrimaryChannelCount, channels);
  EXPECT_EQ(Text(kLiveTimeBoxId), live);
  EXPECT_EQ(std::string(g_DisplayedFileName), "digibase_5min_30_1.spe");
  // The step keeps its place: it can be redone, and undone again.
  EXPECT_EQ(g_UndoDepth, 1);
  EXPECT_EQ(g_UndoTop, 2);
}

// The peak-finder page's controls, telling when the loader selects a detector type.
class DetectorTypeHook : public RecordingControls {
 public:
  explicit DetectorTypeHook(std::function<void(int)> onType) : onType_(std::move(onType)) {}
  void SelectComboItem(int id, int index) override {
    RecordingControls::SelectComboItem(id, index);
    if (id == finder_page::kDetectorCombo) onType_(index);
  }

 private:
  std::function<void(int)> onType_;
};

// A spectrum the count-rate chart summed and showed as a fourth record of a three-record file
// comes back as that record when the load that replaced it is undone, while a slot is free.
TEST_F(UndoReload, ASummedRecordIsAppendedAgainWhileASlotIsFree) {
  struct Case {
    const char* name;
    int slotsTaken;  // display slots taken when the reload ends (0: as the file leaves them)
    const char* box;
  } cases[] = {
      {"a slot free", 0, "4  of  4"},
      {"no slot left", kRecordSlots - 1, "3  of  3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(RecordsFile(3));
    // What the chart's sum leaves: a fourth record in the next slot, shown.
    const int slot = g_DisplaySlotCount + 1;
    g_DisplaySlotCount = slot;
    g_ShownRecordCount = 4;
    g_CurrentRecord = 4;
    g_DisplaySlot = slot;
    g_RecordLiveTimes[slot] = 40;
    g_RecordRealTimes[slot] = 50;
    Controls().SetControlText(kLiveTimeBoxId, "40.00 sec");  // as the record's display shows it
    std::fill(g_PrimaryCounts + 1, g_PrimaryCounts + 65, 99.0);
    Load(SpeFixture("nai_detector.spe"));
    // Near the end of the reload (the detector type follows the file), before the saved record
    // is looked for.
    DetectorTypeHook hook([&c](int type) {
      if (c.slotsTaken > 0 && type == 1) g_DisplaySlotCount = c.slotsTaken;
    });
    PeaksUpcallTable().finderPageControls = &hook;
    OnUndo();
    PeaksUpcallTable().finderPageControls = nullptr;
    EXPECT_EQ(Text(kRecordBoxId), c.box);
    EXPECT_EQ(g_PrimaryChannelCount, 64);
    EXPECT_TRUE(AllCountsAre(99.0));
    EXPECT_EQ(Text(kLiveTimeBoxId), "40.00 sec");
    EXPECT_EQ(g_Busy, 0);
  }
}

}  // namespace
