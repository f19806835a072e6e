// The main window's record step: the loader's step reaches nothing above it, and the shell's
// command does what the step leaves to the windows (the marker line, the count-rate chart).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "load/EnterKey.h"
#include "load/LoadTestSupport.h"
#include "load/LoadUpcalls.h"
#include "load/RecordNavigation.h"
#include "shell/EnterKeyCommand.h"
#include "shell/RecordStepCommand.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

namespace {

// The open chart window as the record step reaches it.
class SteppedChart : public RecordingChartWindow {
 public:
  // Logs each sample the chart is sent to, in order, so a test sees repeated or surplus calls as
  // well as the value.
  void UpdateSampleReadouts(int sample) override { samples.push_back(sample); }
  void RepaintNow() override { ++repaints; }

  std::vector<int> samples;
  int repaints = 0;
};

// Each test starts with record 1 of a three-record file shown and an open chart, so one step
// forward lands on record 2.
class RecordStepCommand : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    Load(Write("records.spe", MultiRecordSpeText(3)));
    g_ChartOpen = 1;
    ChartsUpcallTable().chartWindow = &chart_;
    // Installed after the load, so the undo step of loading the file doesn't reach undoSteps_.
    previous_ = SetUndoStepObserver([this](int action) { undoSteps_.push_back(action); });
  }
  void TearDown() override {
    // The observer captures this and the table points at chart_, so both are unhooked before the
    // fixture is destroyed.
    SetUndoStepObserver(previous_);
    g_ChartOpen = 0;
    ChartsUpcallTable().chartWindow = nullptr;
    LoadFixture::TearDown();
  }
  // Double binning under the record's own calibration, with the marker line on: the next record
  // ends both.
  static void DoubleBinnedWithMarkerLine() {
    g_DoubleBinCount = 1;
    g_KeepCalibration = 0;
    g_MarkerLineOn = 1;
    g_MarkerEnergy = 100.0;
  }
  void TypeRecord(const std::string& text) {
    // The box's present text is noted as the program's own before the typed text replaces it, so
    // the two can be told apart.
    NoteProgramText(kRecordBoxId, Text(kRecordBoxId));
    Controls().SetControlText(kRecordBoxId, text);
  }

  SteppedChart chart_;
  std::vector<int> undoSteps_;
  UndoStepObserver previous_;
};

TEST_F(RecordStepCommand, TheLoadersStepCallsNoLoaderSlotAndReturnsWhatIsLeft) {
  std::vector<std::string> slots;
  LoadUpcallTable().ForEachSlot([&slots](const char* name, auto&, UpcallOwner) { slots.push_back(name); });
  DoubleBinnedWithMarkerLine();
  // Drops the calls that loading the file in SetUp logged; only those of the step itself are
  // checked.
  upcalls_.Clear();
  const RecordStepOutcome step = ReadNextRecord();
  for (const std::string& call : upcalls_.Calls()) {
    // An entry is a name, then a space and any arguments: "UpdateSampleReadouts 2" gives
    // "UpdateSampleReadouts". Without a space, find returns npos and substr keeps the whole entry.
    const std::string name = call.substr(0, call.find(' '));
    EXPECT_EQ(std::count(slots.begin(), slots.end(), name), 0) << call;
  }
  EXPECT_TRUE(step.markerLineOff);
  EXPECT_TRUE(step.chartFollows);
  EXPECT_EQ(step.chartSample, 2);
  EXPECT_TRUE(step.repaintChart);
  EXPECT_EQ(g_MarkerLineOn, 1) << "left to the command";
  // The chart is open and installed, yet it hears nothing: the step only returns what the chart is
  // to do.
  EXPECT_TRUE(chart_.samples.empty());
}

TEST_F(RecordStepCommand, TheChartFollowsEveryStepAndRepaintsAfterNext) {
  struct Case {
    const char* name;
    const char* typed;  // into the record box first, when given
    void (*press)();
    int sample;
    int repaints;
  } cases[] = {{">", nullptr, OnNextRecord, 2, 1},
               {"<", nullptr, OnPreviousRecord, 1, 0},
               {"typed 3", "3", OnEnterKey, 3, 0},
               {"typed 2, leaving the box", "2", OnRecordNumberKillFocus, 2, 0}};
  // The cases share one loaded file and each starts from the record the last one left: 1 to 2,
  // back to 1, then 3, then 2. Reordering them changes the expected samples.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.samples.clear();
    chart_.repaints = 0;
    if (c.typed != nullptr) TypeRecord(c.typed);
    c.press();
    EXPECT_EQ(g_CurrentRecord, c.sample);
    // Comparing with a one-element list also fails if a step reaches the chart twice.
    EXPECT_EQ(chart_.samples, std::vector<int>{c.sample});
    EXPECT_EQ(chart_.repaints, c.repaints);
  }
}

TEST_F(RecordStepCommand, EndingDoubleBinningSwitchesTheMarkerLineOffWithoutAStepOfItsOwn) {
  DoubleBinnedWithMarkerLine();
  undoSteps_.clear();
  const int busy = g_Busy;
  OnNextRecord();
  EXPECT_EQ(g_MarkerLineOn, 0);
  EXPECT_EQ(g_DoubleBinCount, 0);
  // One entry only: if switching the marker line off recorded a step, a second would follow or
  // precede it.
  EXPECT_EQ(undoSteps_, std::vector<int>{kUndoRecordStep});
  EXPECT_EQ(g_Busy, busy);
}

}  // namespace
