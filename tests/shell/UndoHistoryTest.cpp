// The undo history's bookkeeping: which steps are kept, where the position moves, which pictures
// the two buttons show, and that undo and redo put back what a step saved.  A fake owner part
// saves one number, so the tests see the slots through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "platform/ScriptedHost.h"
#include "plot/PlotHost.h"
#include "shell/UndoCommands.h"
#include "stores/Stores.h"

namespace {

struct NumberRecord : UndoPartRecord {
  int value = 0;
};

int g_value = 0;              // the fake owner's live state
int g_markerRepeats = 0;      // what the fake marker owner answers for a repeated marker
int g_recordsMade = 0;        // records the fake owners made (a reused slot makes none)

UndoPart NumberPart(int& live) {
  UndoPart part;
  part.capture = [&live](std::unique_ptr<UndoPartRecord>& record, const UndoPartContext&) {
    if (!record) {
      record = std::make_unique<NumberRecord>();
      ++g_recordsMade;
    }
    static_cast<NumberRecord&>(*record).value = live;
  };
  part.putBack = [&live](const UndoPartRecord& record, const UndoPartContext&) {
    live = static_cast<const NumberRecord&>(record).value;
  };
  return part;
}

class UndoHistoryTest : public ::testing::Test {
 protected:
  UndoHistoryTest() : plotHostScope_(plotHost_) {
    ResetAllStores();
    previousHost_ = platform::SetHost(&host_);
    RegisterUndoPart(kUndoPartPlot, NumberPart(g_value));
    UndoPart markers = NumberPart(g_value);
    markers.repeatsLiveState = [](const UndoPartRecord*) { return g_markerRepeats == 1; };
    RegisterUndoPart(kUndoPartNuclides, markers);
    previousObserver_ = SetUndoStepObserver([this](int action) { recorded_.push_back(action); });
    g_value = 0;
    g_markerRepeats = 0;
    g_recordsMade = 0;
  }
  ~UndoHistoryTest() override {
    SetUndoStepObserver(previousObserver_);
    RegisterUndoPart(kUndoPartPlot, UndoPart{});
    RegisterUndoPart(kUndoPartNuclides, UndoPart{});
    platform::SetHost(previousHost_);
    ResetAllStores();
  }

  // A command: saves the state, then changes the value.
  void Command(int action, int newValue) {
    RecordUndoStep(action);
    g_value = newValue;
  }
  // The number slot k keeps, whichever fake owner saved it.
  static int SlotValue(int k) {
    const auto& parts = g_UndoSlots[k].parts;
    const UndoPartRecord* record = kinds(k) == kUndoNuclideLineMarkers ? parts[kUndoPartNuclides].get()
                                                                        : parts[kUndoPartPlot].get();
    return record != nullptr ? static_cast<const NumberRecord*>(record)->value : -1;
  }
  static int kinds(int k) { return g_UndoKinds[k + 1]; }
  int UndoBitmap() { return controls_->ControlAt(kUndoButtonId).bitmap; }
  int RedoBitmap() { return controls_->ControlAt(kRedoButtonId).bitmap; }

  ControlsScope controls_;
  RecordingPlotHost plotHost_;
  PlotHostScope plotHostScope_;
  platform::ScriptedHost host_;
  platform::HostServices* previousHost_ = nullptr;
  UndoStepObserver previousObserver_;
  std::vector<int> recorded_;
};

// Presses of a sequence and the position and pictures after each.
struct Press {
  char key;  // 'S' a new step (the value becomes its number), 'U' undo, 'R' redo
  int depth, top, undoBitmap, redoBitmap, value;
};

TEST_F(UndoHistoryTest, PositionPicturesAndValuesFollowEachPress) {
  const Press presses[] = {
      {'S', 1, 1, 178, 181, 1}, {'S', 2, 2, 178, 181, 2}, {'U', 1, 2, 178, 179, 1},
      {'U', 0, 2, 180, 179, 0}, {'U', 0, 2, 180, 179, 0},  // nothing to undo: only the focus moves
      {'R', 1, 2, 178, 179, 1}, {'R', 2, 2, 178, 181, 2}, {'R', 2, 2, 178, 181, 2},
      {'U', 1, 2, 178, 179, 1}, {'S', 2, 2, 178, 181, 10},  // a new step cuts what could be redone
      {'R', 2, 2, 178, 181, 10},
  };
  int step = 0;
  for (const Press& p : presses) {
    ++step;
    const int focusBefore = plotHost_.FocusCount();
    if (p.key == 'S') Command(kUndoPlotWindow, step);
    if (p.key == 'U') OnUndo();
    if (p.key == 'R') OnRedo();
    SCOPED_TRACE("press " + std::to_string(step) + " " + p.key);
    EXPECT_EQ(g_UndoDepth, p.depth);
    EXPECT_EQ(g_UndoTop, p.top);
    EXPECT_EQ(UndoBitmap(), p.undoBitmap);
    EXPECT_EQ(RedoBitmap(), p.redoBitmap);
    EXPECT_EQ(g_value, p.value);
    const bool idle = (p.key == 'U' && step == 5) || (p.key == 'R' && (step == 8 || step == 11));
    EXPECT_EQ(plotHost_.FocusCount() - focusBefore, idle ? 1 : 0);
    EXPECT_EQ(g_Busy, 0);
  }
  EXPECT_GT(host_.RepaintCount(), 0);
}

TEST_F(UndoHistoryTest, TheEleventhStepForgetsTheOldestAndReusesItsStorage) {
  for (int i = 1; i <= 11; ++i) Command(kUndoPlotWindow, i);
  EXPECT_EQ(g_UndoDepth, 10);
  EXPECT_EQ(g_UndoTop, 10);
  // The oldest kept state is the one before step 2.
  EXPECT_EQ(SlotValue(0), 1);

  // An undo at a full history forgets one more to save the state it leaves.
  OnUndo();
  EXPECT_EQ(g_UndoDepth, 8);
  EXPECT_EQ(g_UndoTop, 9);
  EXPECT_EQ(g_value, 10);
  for (int i = 0; i < 8; ++i) OnUndo();
  EXPECT_EQ(g_value, 2);
  EXPECT_EQ(g_UndoDepth, 0);
  for (int i = 0; i < 9; ++i) OnRedo();
  EXPECT_EQ(g_value, 11);

  // Forgotten slots hand their records on: however long the history runs, no more are made than
  // there are slots.
  for (int i = 0; i < 40; ++i) Command(kUndoPlotWindow, i);
  EXPECT_EQ(g_recordsMade, kUndoSlotCount);
}

TEST_F(UndoHistoryTest, ASearchReplacesTheSettingStepsBeforeIt) {
  struct Case {
    std::vector<int> before;
    int depth;
    const char* energy1;
    const char* energy2;
  };
  const Case cases[] = {
      {{kUndoSearchSettings, kUndoSearchSettings}, 1, "0.00", "NA"},
      {{kUndoPlotWindow, kUndoSearchSettings}, 2, "661.7", "1173.2"},
      {{kUndoSearchSettings, kUndoPlotWindow}, 3, "661.7", "1173.2"},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    g_EnergySearch.energyText[0] = "661.7";
    g_EnergySearch.energyText[1] = "1173.2";
    for (int action : c.before) Command(action, 5);
    g_SearchEnergyToggle = 1;
    Command(kUndoSearchResults, 6);
    EXPECT_EQ(g_UndoDepth, c.depth);
    EXPECT_EQ(g_UndoKinds[g_UndoDepth], kUndoSearchResults);
    EXPECT_EQ(g_EnergySearch.energyText[0], c.energy1);
    EXPECT_EQ(g_EnergySearch.energyText[1], c.energy2);
  }
}

TEST_F(UndoHistoryTest, APairIsUndoneAndRedoneByOnePress) {
  Command(kUndoPlotWindow, 1);
  Command(kUndoSearchResults, 2);  // "Clear Table" ...
  g_UndoPairBack = 1;              // ... then the overlay's "Clear Last", bound to it
  Command(kUndoLineOverlay, 3);
  g_UndoPairBack = 0;

  OnUndo();
  EXPECT_EQ(g_UndoDepth, 1);
  EXPECT_EQ(g_value, 1);
  OnRedo();
  EXPECT_EQ(g_UndoDepth, 3);
  EXPECT_EQ(g_value, 3);
  OnUndo();
  EXPECT_EQ(g_UndoDepth, 1);
  EXPECT_EQ(g_UndoPairBack, 0);
  EXPECT_EQ(g_UndoPairForward, 0);
  // The first step is no pair: it needs a press of its own.
  OnUndo();
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_EQ(g_value, 0);
}

TEST_F(UndoHistoryTest, ARepeatedMarkerRecordsNothingAndForgetsNothing) {
  struct Case {
    int stepsBefore;  // steps before the first marker step (value i before step i + 1)
    int repeats;      // what the owner says of the second marker step
    int depth;        // after the second marker step
    int oldestValue;  // the value slot 0 keeps
  };
  const Case cases[] = {
      {9, 1, 10, 0},  // at a full history the oldest step stays
      {9, 0, 10, 1},  // another marker: the oldest is forgotten to make room
      {0, 1, 2, 0},   // the first marker step is the only step: the repeat is recorded
      {3, 1, 4, 0},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    g_value = 0;
    g_markerRepeats = c.repeats;
    for (int i = 0; i < c.stepsBefore; ++i) Command(kUndoPlotWindow, i + 1);
    Command(kUndoNuclideLineMarkers, 50);
    Command(kUndoNuclideLineMarkers, 51);
    SCOPED_TRACE("steps before " + std::to_string(c.stepsBefore) + ", repeats " + std::to_string(c.repeats));
    EXPECT_EQ(g_UndoDepth, c.depth);
    EXPECT_EQ(SlotValue(0), c.oldestValue);
  }
}

TEST_F(UndoHistoryTest, NothingIsRecordedWhileBusy) {
  g_Busy = 1;
  g_UndoGestureFlags[3] = 1;
  RecordUndoStep(kUndoPlotWindow);
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_TRUE(recorded_.empty());
  g_Busy = 0;
  RecordUndoStep(kUndoPlotWindow);
  EXPECT_EQ(recorded_, std::vector<int>{kUndoPlotWindow});
  EXPECT_EQ(g_UndoGestureFlags[3], 0);
}

TEST_F(UndoHistoryTest, ATakenBackStepLeavesTheButtonsAsBefore) {
  Command(kUndoPlotWindow, 1);
  DropLastUndoStep();
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_EQ(g_UndoTop, 0);
  EXPECT_EQ(UndoBitmap(), 180);
  EXPECT_EQ(RedoBitmap(), 181);
  DropLastUndoStep();  // nothing left to take back
  EXPECT_EQ(g_UndoDepth, 0);
}

}  // namespace
