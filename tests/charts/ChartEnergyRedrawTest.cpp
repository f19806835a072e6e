/*
 * Checks what follows when the chart's energy windows are applied or switched off: which host
 * calls are made and in what order, which channels the windows cover, and which file readers are
 * asked for the samples again. The redraw tests run against a host that only logs, so a whole
 * sequence can be compared as a list of strings. The re-read tests pass a lambda in place of the
 * readers and look at the requests it receives. All of them steer the code through global stores,
 * so tests that loop over cases set the state again for each round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "charts/ChartBuild.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ChartEnergyRedraw.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

// All methods append to one list, which makes the order between different calls testable; an
// argument, where it is kept, follows the name after a blank. Nothing here changes a global, so a
// flag that differs after a redraw was changed by the code under test.
class RecordingEnergyHost : public ChartEnergyHost {
 public:
  void SetTitle(const std::string& t) override {
    title = t;
    calls.push_back("SetTitle");
  }
  void LeaveWaterfall() override { calls.push_back("LeaveWaterfall"); }
  void RedrawMainPlot() override { calls.push_back("RedrawPlot"); }
  void ShowMainStatus(const std::string& text) override { calls.push_back("Status " + text); }
  void RecordUndoStep(int action) override { calls.push_back("Undo " + std::to_string(action)); }
  void ReloadSamplesForChart() override { calls.push_back("ReloadSamples"); }
  void ReloadTimeSeries() override { calls.push_back("ReloadTimeSeries"); }
  void Rescale() override { calls.push_back("Rescale"); }
  void RecomputeSigmas() override { calls.push_back("Sigmas"); }
  void DrawStatusNote(const std::string& text) override { calls.push_back("Note " + text); }
  std::string title;
  std::vector<std::string> calls;
};

// The prefix has to match the one ShowMainStatus writes.
const std::string kShadedStatus = std::string("Status ") + kWindowsShadedStatus;

class ChartEnergyRedrawTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The sample range 3 - 42 turns up again in the plain title. System type 7 is one of those
    // whose samples are read again through ReloadSamples.
    g_ChartFirstShown = 3;
    g_ChartLastShown = 42;
    g_SystemType = 7;
  }
  // Sets the state of windows that are in force. The applied flag matters when switching off: with
  // shown alone, only the main plot is redrawn.
  static void Apply(double sl, double sh, double nl, double nh, int normMode) {
    ChartEnergyWindows& w = g_ChartEnergyWindows;
    w.sum_low = sl, w.sum_high = sh, w.norm_low = nl, w.norm_high = nh;
    w.norm_mode = normMode;
    w.shown = w.applied = 1;
  }
  RecordingEnergyHost host_;
};

TEST_F(ChartEnergyRedrawTest, ApplyingARatioSkipsTheBackgroundAndTheNote) {
  Apply(575, 740, 800, 2800, 2);
  // With the sigmas on, the expected list ends in "Sigmas". The note and the second plot redraw
  // that follow it when switching off must be absent here.
  g_SigmaShown = g_GammaSigmaActive = 1;
  g_BackgroundSourceSample = 0;
  RedrawWithTitle(kEnergyApplied, host_);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"SetTitle", "RedrawPlot", "ReloadSamples", kShadedStatus,
                                                   "Rescale", "Sigmas"}));
  EXPECT_NE(host_.title.find("Normalized:  800 - 2800 KeV"), std::string::npos);
  EXPECT_EQ(g_SigmaShown, 1);
}

TEST_F(ChartEnergyRedrawTest, TheRereadFollowsTheSystemType) {
  // Type 3 reads the time series again, 5 and 24 the samples, and 1, 2 and 4 nothing. The calls
  // around the re-read stay the same for every type, so the expected list is put together in the
  // loop with the re-read between the plot and the status text.
  struct Case {
    int systemType;
    const char* reread;  // nullptr: nothing is re-read
  } cases[] = {{1, nullptr}, {2, nullptr}, {4, nullptr}, {3, "ReloadTimeSeries"}, {5, "ReloadSamples"},
               {24, "ReloadSamples"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemType);
    g_SystemType = c.systemType;
    Apply(600, 700, 0, 0, 0);
    // The host serves all rounds, so the log is emptied before each one.
    host_.calls.clear();
    RedrawWithTitle(kEnergyApplied, host_);
    std::vector<std::string> expected{"SetTitle", "RedrawPlot"};
    if (c.reread != nullptr) expected.push_back(c.reread);
    expected.push_back(kShadedStatus);
    expected.push_back("Rescale");
    EXPECT_EQ(host_.calls, expected);
  }
}

TEST_F(ChartEnergyRedrawTest, SwitchingOffRereadsOnlyWhatWasApplied) {
  // Never applied: the flags go and the main plot is redrawn, nothing else.
  g_ChartEnergyWindows.shown = 1;
  g_ChartEnergyWindows.norm_mode = 2;
  RedrawWithTitle(kEnergyOff, host_);
  EXPECT_EQ(host_.calls, std::vector<std::string>{"RedrawPlot"});
  EXPECT_EQ(g_ChartEnergyWindows.shown + g_ChartEnergyWindows.norm_mode, 0);

  // Applied while the waterfall is shown: back to the chart, the plain title, the gross rates.
  Apply(600, 700, 0, 0, 0);
  g_WaterfallShown = 1;
  g_SigmaShown = g_GammaSigmaActive = 1;
  g_BackgroundSourceSample = 0;
  host_.calls.clear();
  RedrawWithTitle(kEnergyOff, host_);
  EXPECT_EQ(g_ChartEnergyWindows.applied, 0);
  EXPECT_EQ(host_.title, "  Count Rate Chart:      Displayed Samples: 3 - 42");
  // The waterfall is left before anything is drawn. The plot is redrawn twice: once before the
  // samples are read again, and once more at the end, after the sigmas and their note.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"LeaveWaterfall", "SetTitle", "RedrawPlot", "ReloadSamples",
                                                   "Rescale", "Sigmas", std::string("Note ") + kSigmasRecalculatedNote,
                                                   "RedrawPlot"}));
  // While undo restores, the main plot is left to undo.
  g_Busy = 1;
  host_.calls.clear();
  RedrawWithTitle(kEnergyOff, host_);
  // The windows are no longer applied at this point, so a redraw of the plot is all that could be
  // left, as in the first part of the test; with g_Busy set even that is dropped.
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ChartEnergyRedrawTest, ABackgroundFromASigFileIsClearedByAnyChange) {
  const ScriptedHostGuard guard;
  for (int code : {kEnergyApplied, kEnergyOff}) {
    SCOPED_TRACE(code);
    // The redraw clears the sigma flag, and switching off clears the windows too, so each code
    // gets the full state again.
    Apply(600, 700, 0, 0, 0);
    g_SigmaShown = g_GammaSigmaActive = 1;
    g_BackgroundFromFile = 1;
    host_.calls.clear();
    RedrawWithTitle(code, host_);
    // The sigmas are switched off rather than recomputed: no "Sigmas" entry is logged, and the log
    // does not end in the plot redraw that closes a recomputation.
    EXPECT_EQ(g_SigmaShown, 0);
    EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "Sigmas"), 0);
    EXPECT_NE(host_.calls.back(), "RedrawPlot");
  }
}

TEST_F(ChartEnergyRedrawTest, TheOtherCodes) {
  g_ChartEnergyWindows.status_text = " Drawing Summation ROI ";
  RedrawWithTitle(kEnergyRedrawPlot, host_);
  RedrawWithTitle(kEnergyStatusText, host_);
  RedrawWithTitle(kEnergyUndoStep, host_);
  RedrawWithTitle(7, host_);
  g_Busy = 1;
  RedrawWithTitle(kEnergyUndoStep, host_);
  // Five requests leave three entries: code 7 does nothing, and the second undo step is dropped
  // because g_Busy is set. The double blank after "Status" is the logger's own plus the one that
  // starts the text.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"RedrawPlot", "Status  Drawing Summation ROI ", "Undo 34"}));
}

// ---- The windows in channels, and the re-read -----------------------------------------------------

class ChartRereadTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    g_PrimaryChannelCount = 1024;
    Calibrate(0.0);
  }
  // With a slope of 1 the energy is the channel plus the offset, so the channels expected below
  // are simply energy minus offset.
  static void Calibrate(double offset) {
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{offset, 1.0, 0.0, 0.0, 0.0});
  }
};

TEST_F(ChartRereadTest, WindowsBecomeChannelsInsideTheSpectrum) {
  // The low channel drops the fraction, and the end is one past the last channel: 600.4 - 700.7
  // gives 600 and 701. With offset 5, 700 becomes 695 and so the end 696, while an energy of 0
  // falls below the spectrum and is held at 0. Bounds past channel 1024 are held there, so 2000 -
  // 2800 gives the empty range 1024 to 1024. Windows that are not shown select the whole spectrum
  // for the sum.
  struct Case {
    const char* name;
    double offset;
    int shown;
    double bounds[4];
    int channels[4];  // sum low, sum end, norm low, norm end
  } cases[] = {
      {"plain", 0, 1, {600.4, 700.7, 800, 900}, {600, 701, 800, 901}},
      {"offset 5, norm from 0", 5, 1, {600, 700, 0, 100}, {595, 696, 0, 96}},
      {"sum below channel 0", 5, 1, {2, 40.9}, {0, 36, 0, 0}},
      {"past the end", 0, 1, {1000, 3000, 2000, 2800}, {1000, 1024, 1024, 1024}},
      {"not shown", 0, 0, {600, 700, 800, 900}, {0, 1024, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calibrate(c.offset);
    ChartEnergyWindows& w = g_ChartEnergyWindows;
    w.shown = c.shown;
    w.sum_low = c.bounds[0], w.sum_high = c.bounds[1], w.norm_low = c.bounds[2], w.norm_high = c.bounds[3];
    // Marker values: 7 and 9 survive only in the last case, which shows that the normalization
    // channels are not touched while the windows are not shown.
    g_ChartNormChannelLow = 7;
    g_ChartNormChannelEnd = 9;
    ConvertEnergyWindowsToChannels();
    EXPECT_EQ(g_ChartSumChannelLow, c.channels[0]);
    EXPECT_EQ(g_ChartSumChannelEnd, c.channels[1]);
    EXPECT_EQ(g_ChartNormChannelLow, c.channels[2]);
    EXPECT_EQ(g_ChartNormChannelEnd, c.channels[3]);
  }
}

// One reader call, with the request copied so that it can be checked after the re-read has
// finished.
struct Call {
  ChartRereadReader reader;
  ChartRereadRequest request;
};

TEST_F(ChartRereadTest, EverySampleGoesThroughTheReadersOfTheLoadedFile) {
  const ScriptedHostGuard guard;
  // The two paths differ so that a request shows which one it was given. Of the readers tried
  // here, only SpecPortalCsv gets the path of the shown file.
  g_ChartFilePath = "/data/portal.n42";
  std::snprintf(g_CurrentFilePath, sizeof g_CurrentFilePath, "%s", "/data/shown.csv");
  g_FileDevicePath = "dev";
  g_ChartSampleCount = 3;
  // A position of 1000 times the record number lets a mixed-up record be seen at once.
  for (int r = 1; r <= 3; ++r) g_RecordPositions.Set(r, 1000 * r);
  using R = ChartRereadReader;
  // A reader is chosen by the system type or by a loader flag. Both can hold together: type 7 with
  // the ICD1 flag calls two readers for each sample, in that order. Type 4 calls none, even with a
  // flag set.
  struct Case {
    const char* name;
    int systemType;
    int* flag;
    std::vector<R> perSample;  // the readers of each sample, in order
    bool position, device;
  } cases[] = {
      {"Raytheon", 7, nullptr, {R::SpecPortalRaytheon}, false, false},
      {"Thermo", 9, nullptr, {R::SpecPortalThermo}, false, false},
      {"MPT", 26, nullptr, {R::MptBinary}, true, false},
      {"ICD1 portal", 24, &g_LoadedByN42Icd1Portal, {R::N42Icd1Portal}, true, false},
      {"GR-460", 104, nullptr, {R::Gr460Binary}, true, false},
      {"daily file", 99, &g_LoadedByAspDailyFile, {R::AspDailyFile}, true, true},
      {"N42 2011", 88, &g_LoadedByN42v2011System, {R::N42v2011System}, true, true},
      {"RSI spectrometer", 5, &g_LoadedByN42RsiSpectrometer, {R::N42RsiSpectrometer}, true, false},
      {"RSI multi", 5, &g_LoadedByN42RsiMulti, {R::N42RsiMulti}, true, true},
      {"Raytheon and ICD1 flag", 7, &g_LoadedByN42Icd1Portal, {R::SpecPortalRaytheon, R::N42Icd1Portal}, false, false},
      {"below 5", 4, &g_LoadedByN42RsiMulti, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemType = c.systemType;
    if (c.flag != nullptr) *c.flag = 1;
    std::vector<Call> calls;
    std::vector<int> percents;
    RereadSamplesForChart([&](R reader, const ChartRereadRequest& r) {
      calls.push_back({reader, r});
      return r.record;
    }, [&](int p) { percents.push_back(p); });
    // The flags are global and would add readers to the next case, so this one is cleared before
    // the ASSERT below, which can leave the test early.
    if (c.flag != nullptr) *c.flag = 0;
    ASSERT_EQ(calls.size(), 3 * c.perSample.size());
    for (size_t k = 0; k < calls.size(); ++k) {
      // With two readers per sample, calls 0 to 5 belong to samples 1, 1, 2, 2, 3, 3. The max
      // keeps the divisor above 0 for an empty list.
      const int sample = static_cast<int>(k / std::max<size_t>(c.perSample.size(), 1)) + 1;
      EXPECT_EQ(calls[k].reader, c.perSample[k % c.perSample.size()]);
      EXPECT_EQ(calls[k].request.record, sample);
      EXPECT_EQ(calls[k].request.path, "/data/portal.n42");
      if (calls[k].reader != R::SpecPortalRaytheon && calls[k].reader != R::N42Icd1Portal) {
        EXPECT_EQ(calls[k].request.position, c.position ? 1000 * sample : 0);
        EXPECT_EQ(calls[k].request.devicePath, c.device ? "dev" : "");
      }
    }
    if (!c.perSample.empty()) {
      // Whole percents, rounded down: one of three samples is 33, two are 66.
      EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
    }
    EXPECT_EQ(g_ProgressDialog, nullptr);
  }
  // Whole-file readers: one call for record 1, the first flag in their order wins.
  struct Whole {
    int* flag;
    R reader;
    const char* path;
    const char* device;
  } wholes[] = {{&g_LoadedByRsvBinary, R::RsvBinary, "/data/portal.n42", "dev"},
                {&g_LoadedByFlexSpecMobile, R::FlexSpecMobile, "/data/portal.n42", "dev"},
                {&g_LoadedBySpecPortalCsv, R::SpecPortalCsv, "/data/shown.csv", ""}};
  // Type 24 with the ICD1 flag would make one call per sample, so the single call expected below
  // shows that the whole-file flags are looked at first.
  g_SystemType = 24;
  g_LoadedByN42Icd1Portal = 1;
  for (const Whole& w : wholes) {
    SCOPED_TRACE(static_cast<int>(w.reader));
    *w.flag = 1;
    std::vector<Call> calls;
    RereadSamplesForChart([&](R reader, const ChartRereadRequest& r) {
      calls.push_back({reader, r});
      return 1;
    });
    *w.flag = 0;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].reader, w.reader);
    EXPECT_EQ(calls[0].request.record, 1);
    EXPECT_EQ(calls[0].request.position, 1000);
    EXPECT_EQ(calls[0].request.path, w.path);
    EXPECT_EQ(calls[0].request.devicePath, w.device);
  }
}

TEST_F(ChartRereadTest, ProgressNeverFallsAndEndsAtOneHundred) {
  const ScriptedHostGuard guard;
  g_SystemType = 26;
  // One sample can only report 100, while 1000 samples have more steps than there are percents.
  // Sorted and without equal neighbours means strictly rising, so repeated values must have been
  // left out, and at most 100 remain.
  for (int n : {1, 7, 150, 1000}) {
    g_ChartSampleCount = n;
    std::vector<int> percents;
    RereadSamplesForChart([](ChartRereadReader, const ChartRereadRequest&) { return 1; },
                          [&](int p) { percents.push_back(p); });
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_LE(percents.size(), 100u);
  }
}

}  // namespace
