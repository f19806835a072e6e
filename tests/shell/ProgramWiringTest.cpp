// The program wired as main() wires it, with nothing recording in its slots: one file of each
// reader family loaded through the loader, the count-rate chart and its waterfall opened, and every
// step undone.  A call through a slot that start-up or an open window did not fill stops the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallScreen.h"
#include "load/LoadSpectrumFile.h"
#include "load/LoadTestSupport.h"
#include "load/ScriptedRows.h"
#include "shell/OpenFileCommand.h"
#include "shell/RecordStepCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/UndoCommands.h"
#include "second/SecondSpectrum.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "support/NuclidePagesAbsent.h"
#include "support/RecordingUpcalls.h"

namespace {

const bool kOwnWiring = RunWithoutUpcallRecorders("ProgramWiredLoads");

// The count-rate chart window as the chart's Qt window drives the chart's logic, without a screen:
// it fills the summing dialog's slot and the waterfall's hooks while it is open, as the window does.
class WiredChart : public RecordingChartWindow {
 public:
  WiredChart() {
    ChartsUpcallTable().chartWindow = this;
    LoadUpcallTable().runSampleSumDialog = [] {};
    ChartsUpcalls& slots = ChartsUpcallTable();
    slots.showWaterfallView = [this](waterfall::ViewEntry entry, bool updateWasPending) {
      waterfall::EnterView(*this, entry, updateWasPending, 170);
    };
    slots.leaveWaterfall = [this] { waterfall::LeaveView(*this); };
    slots.captionWaterfallAxis = [this] { waterfall::CaptionAxis(*this); };
    DrawChart(*this, members_, layout_);
    for (int k = 0; k < 4; ++k) detectorChecks[k] = members_.series.shown[k];
  }
  ~WiredChart() override {
    ChartsUpcalls& slots = ChartsUpcallTable();
    slots.showWaterfallView = nullptr;
    slots.leaveWaterfall = nullptr;
    slots.captionWaterfallAxis = nullptr;
    LoadUpcallTable().runSampleSumDialog = nullptr;
    if (ChartsUpcallTable().chartWindow == this) ChartsUpcallTable().chartWindow = nullptr;
  }
  const ChartMembers& Members() const override { return members_; }
  void RebuildForFile() override { DrawChart(*this, members_, layout_); }
  void CloseWindow() override {
    if (!CloseChart(members_)) return;
    g_ChartOpen = 0;
    delete this;
  }

 private:
  ChartMembers members_;
  ChartLayoutCapture layout_;
};

class ProgramWiredLoads : public LoadFixture {
 protected:
  // As the program opens a file: through the shell's open-file command.
  static void Load(const std::string& path) { OpenFileAt(path); }
  void SetUp() override {
    LoadFixture::SetUp();
    InstallUpcalls();
    // The main window's own slots, filled when it is made.
    AppUpcallTable().updateWindowTitle = [this](const std::string& text) { title_ = text; };
    AppUpcallTable().enableRoiResultsUpdate = [] {};  // no ROI results window is open
    PlotUpcalls& plot = PlotInput();
    plot.leftButtonDown = [] { return false; };
    plot.setCursor = [](int) {};
    plot.setCapture = [](bool) {};
    AppUpcallTable().scrollBarRects = [] { return std::make_pair(platform::Rect{}, platform::Rect{}); };
    ShellUpcalls& shell = ShellUpcallTable();
    shell.chartPlacement = [] { return ChartPlacementInput{}; };
    shell.makeChartWindow = [] { new WiredChart; };
    shell.makeLayoutWindow = [] {};  // no layout window
    // The nuclide pages' views, which the interface fills at start-up; no page is built here.
    LeaveNuclidePagesUnbuilt();
  }
  void TearDown() override {
    delete ChartsUpcallTable().chartWindow;
    g_ChartOpen = 0;
    RemoveUpcalls();
    ForEachUpcallTable([](auto& table) {
      table.ForEachSlot([](const char*, auto& slot, UpcallOwner) { slot = nullptr; });
    });
    LoadFixture::TearDown();
  }

  std::string title_;
};

std::string Fixture(const std::string& path) { return std::string(VANTOREL_FIXTURES) + "/" + path; }

// One file of each reader family.
std::vector<std::string> FamilyFiles() {
  return {
      Fixture("n42/VABCD_M001_Cs137.n42"),         // N42
      Fixture("spe/nai_detector.spe"),             // SPE
      Fixture("chn/1110C NAA cave background May 2017.CHN"),  // the reader kit
      Fixture("fuzz/neutron_2a_log/run.log"),      // neutron counter
      Fixture("csv/nai_detector.csv"),             // text spectrum
      Fixture("fuzz/pcf_binary/sections.pcf"),     // binary spectrum
      Fixture("fuzz/module/v1.dat"),               // multi-record module
      Fixture("fuzz/n42_icd1_portal/two_samples.n42"),  // portal, two samples for the chart
  };
}

// What the loader owns once a file is open, an entry a store or a main-window control, so that a
// comparison names each difference.
using LoadedState = std::map<std::string, std::string>;

LoadedState LoaderState(const RecordingControls& controls) {
  LoadedState state;
  for (const auto& [id, c] : controls.AllControls()) {
    std::ostringstream out;
    out << "'" << c.text << "' shown " << c.shown << " enabled " << c.enabled << " check " << c.check
        << " selection " << c.selection << " bitmap " << c.bitmap;
    state["control " + std::to_string(id)] = out.str();
  }
  for (const auto& [id, c] : controls.AllCommands()) {
    state["command " + std::to_string(id)] =
        "enabled " + std::to_string(c.enabled) + " checked " + std::to_string(c.checked) + " '" + c.text + "'";
  }
  std::ostringstream out;
  out << "peak search needed " << g_PeakSearchNeeded << " record reread " << g_RecordRereadAllowed
      << " calibration kept " << g_KeepCalibration << " binning choice " << g_BatchBinningChoice
      << " data window " << g_DataWindowWanted << " animate " << g_AnimateChanges << "\nshown " << g_DisplayedFilePath << " recent " << g_RecentFiles[1]
      << "\nlast info '" << g_InfoStrings[kInfoStringElements - 1] << "'\n";
  out << "file " << g_CurrentFilePath << " loaded " << g_SpectrumLoaded << " channels " << g_PrimaryChannelCount
      << " record " << g_CurrentRecord << " of " << g_RecordCount << " system " << g_SystemType << "\n";
  out.precision(17);
  double sum = 0;
  for (int c = 1; c <= g_PrimaryChannelCount && c < kPrimaryCountsCapacity; ++c) sum += g_PrimaryCounts[c] * c;
  out << "weighted counts " << sum << "\ncalibration form " << g_PrimaryCalibration.form;
  for (double c : g_PrimaryCalibration.coeffs) out << " " << c;
  out << " table " << g_PrimaryCalibration.table.count << " pairs " << g_PrimaryCalibration.pairs.count << "/"
      << g_PrimaryCalibration.pairs.on;
  for (int k = 0; k < g_PrimaryCalibration.pairs.count && k < kDeviationPairCapacity; ++k) {
    out << " " << g_PrimaryCalibration.pairs.energies[k] << ":" << g_PrimaryCalibration.pairs.deviations[k];
  }
  out << "\nmarker line " << g_MarkerLineOn;
  out << "\nsecond " << g_SecondLoaded << " calibration";
  for (double c : g_SecondCalibration.coeffs) out << " " << c;
  out << "\nstart " << g_ReadStartDate << " " << g_ReadStartTime << " record date " << g_RecordDates[1] << " "
      << g_RecordTimes[1] << "\n";
  state["stores"] = out.str();
  // The calibration page, which the command calls and the runner reaches through the calibration
  // library's table.
  std::ostringstream page;
  for (const std::string& box : g_CalibrationPage.shown) page << "'" << box << "' ";
  for (int flag : g_CalibrationPage.fitFlags) page << flag;
  page << " caption " << g_CalibrationPage.captionMode << "/" << g_CalibrationPage.specialShown << " points "
       << g_CalibrationPoints.count << " target " << g_CalibrationTarget;
  state["calibration page"] = page.str();
  return state;
}

// Every entry either run left, each as the other left it, but for the controls of the second
// spectrum's clear where the command cleared it (`commandsOwn`): the runner leaves it.
std::string Differences(LoadedState byLoader, LoadedState byCommand, const LoadedState& commandsOwn = {}) {
  std::map<std::string, bool> names;
  for (const auto& entry : byLoader) names[entry.first] = true;
  for (const auto& entry : byCommand) names[entry.first] = true;
  std::string differences;
  for (const auto& [name, unused] : names) {
    if (!byLoader.contains(name) && commandsOwn.contains(name)) continue;
    if (byCommand[name] != byLoader[name]) {
      differences += name + ": loader " + byLoader[name] + ", command " + byCommand[name] + "\n";
    }
  }
  return differences;
}

// The portal sample of FamilyFiles opened through its own row set to read its last record first, as
// the neutron counters' rows do: the completion then steps back to record 1.  (No stored sample of
// a reader that names a system type opens on a later record today; this row makes one.)
}  // namespace
extern const ProbeRow kN42Icd1PortalEntry;
namespace {
const ProbeRow& PortalOpeningOnItsLastRecord() {
  static const ProbeRow row = [] {
    ProbeRow r = kN42Icd1PortalEntry;
    r.firstRead = FirstRead::LastAtItsPosition;
    return r;
  }();
  return row;
}

// The calibration page as the loader's runner and the open-file command reach it, counting the
// texts written to it: a read-out refresh left out of one run shows even where it would have
// written what already stands.
class CountingPageView : public RecordingPageView {
 public:
  CountingPageView() : previous_(CalibrationUpcallTable().pageView) { CalibrationUpcallTable().pageView = this; }
  ~CountingPageView() override { CalibrationUpcallTable().pageView = previous_; }
  void SetControlText(int id, const std::string& text) override {
    ++writes;
    RecordingPageView::SetControlText(id, text);
  }
  int writes = 0;

 private:
  CalibrationPageView* previous_;
};

// The loader's runner as it opens a file, noting the stores where the one order of the steps is
// seen: the windows of the file shown before close once its per-file state is reset (its texts
// gone) and before its lines leave the plot (which asks for a new peak search); the completion
// follows both.
class OrderWitness : public LoaderOnlyReactions {
 public:
  void CloseWindowsOfPreviousFile(bool) override {
    const bool textsGone = g_InfoStrings[kInfoStringElements - 1].empty();
    seen.push_back(std::string("windows close: texts of the file before ") + (textsGone ? "gone" : "kept") +
                   ", peak search needed " + std::to_string(g_PeakSearchNeeded));
  }
  void WorkOnCalibrationPage(CalibrationPageWork& work) override {
    if (seen.size() == 1) seen.push_back("completion: peak search needed " + std::to_string(g_PeakSearchNeeded));
    LoaderOnlyReactions::WorkOnCalibrationPage(work);
  }
  std::vector<std::string> seen;
};

// The loader's runner (which the programs that cannot link the shell open with) and the shell's
// open-file command run the same steps in their one order (RunOpening), each with its own reactions:
// each family's file leaves the loader's state alike.
TEST_F(ProgramWiredLoads, TheLoadersRunnerOpensAsTheCommandOpens) {
  // Both start from the same state: a file opened as the program opens it, its peaks searched, and
  // the calibration either free or locked with the analyst's "no" to keeping it already given, or a
  // second spectrum shown with the calibration applied to both, kept when a file opens.
  enum class Before { Free, Locked, SecondKept };
  const auto prepare = [](Before before) {
    const bool locked = before == Before::Locked;
    g_ClearSecondOnLoad = 1;
    Load(Fixture("spe/nai_detector.spe"));
    if (before == Before::SecondKept) {
      g_LoadRequestPath = Fixture("spe/nai_detector.spe");
      g_LoadMode = 1;
      RunLoadSecondSpectrum();
      g_LoadMode = 0;
      EXPECT_EQ(g_SecondLoaded, 1);
      g_CalibrationTarget = 3;
      g_ClearSecondOnLoad = 0;
    }
    g_PeakSearchNeeded = 0;
    g_RecordRereadAllowed = 0;
    g_KeepCalibration = locked ? 1 : 0;
    g_NoCalibChangeQuestion = locked ? 1 : 0;
    g_KeepCalibrationAnswer = 0;
    g_InfoStrings[kInfoStringElements - 1] = "left by the file before";
    g_BatchBinningChoice = 2;
    g_DataWindowWanted = 1;
    g_AnimateChanges = 1;
  };
  // What the command's clear of the second spectrum writes, which the runner does not clear.
  LoadedState secondClear;
  {
    prepare(Before::Free);
    ControlsScope controls;
    ClearSecondSpectrumNow();
    for (const auto& [name, value] : LoaderState(*controls)) {
      if (name.starts_with("control ") || name.starts_with("command ")) secondClear[name] = value;
    }
  }
  const auto compare = [&prepare, &secondClear](Before before, const std::string& path, const char* how) {
    LoadedState byLoader;
    {
      prepare(before);
      ControlsScope controls;
      CountingPageView page;
      OrderWitness witness;
      g_LoadRequestPath = path;
      g_LoadMode = 1;
      RunOpening(witness);
      g_LoadMode = 0;
      EXPECT_EQ(witness.seen, (std::vector<std::string>{
                                  "windows close: texts of the file before gone, peak search needed 0",
                                  "completion: peak search needed 1"}))
          << path << " " << how;
      byLoader = LoaderState(*controls);
      byLoader["calibration page writes"] = std::to_string(page.writes);
    }
    prepare(before);
    ControlsScope controls;
    CountingPageView page;
    Load(path);
    LoadedState byCommand = LoaderState(*controls);
    byCommand["calibration page writes"] = std::to_string(page.writes);
    const LoadedState commandsOwn = before == Before::SecondKept ? LoadedState{} : secondClear;
    EXPECT_EQ(Differences(byLoader, byCommand, commandsOwn), "") << path << " " << how;
    EXPECT_EQ(g_SpectrumLoaded, 1) << path << " " << how;
  };
  const std::pair<Before, const char*> befores[] = {
      {Before::Free, "(free)"}, {Before::Locked, "(locked)"}, {Before::SecondKept, "(second spectrum kept)"}};
  for (const auto& [before, how] : befores) {
    for (const std::string& path : FamilyFiles()) compare(before, path, how);
  }
  // Its last record brings a calibration of its own, so the step to the first shows another one.
  std::string sample;
  ASSERT_TRUE(platform::ReadWholeFile(Fixture("fuzz/n42_icd1_portal/two_samples.n42"), sample));
  const std::string background = "<SourceType>Background</SourceType>";
  ASSERT_NE(sample.find(background), std::string::npos);
  sample.insert(sample.find(background) + background.size(),
                "<Calibration Type=\"Energy\"><Equation Model=\"FullRangeFraction\"><Coefficients>10 2000 0 0"
                "</Coefficients></Equation></Calibration>");
  const std::string laterRecordSample = Write("two_samples.n42", sample);
  ProbeRowsScope rows(std::span<const ProbeRow>(&PortalOpeningOnItsLastRecord(), 1));
  for (const auto& [before, how] : befores) {
    compare(before, laterRecordSample, how);
    EXPECT_EQ(g_CurrentRecord, 1) << "opened on its last record, then stepped to the first " << how;
  }
}

// The open-file command and the record step have the calibration page follow what the loader's
// steps changed: a new channel count empties its point table, and its read-outs show the opened
// file's and the stepped record's calibration.
TEST_F(ProgramWiredLoads, TheCalibrationPageFollowsTheOpenedFileAndTheSteppedRecord) {
  const auto staleReadouts = [] {
    for (std::string& box : g_CalibrationPage.shown) box = "stale";
  };
  const auto readoutsShown = [] {
    return std::none_of(std::begin(g_CalibrationPage.shown), std::end(g_CalibrationPage.shown),
                        [](const std::string& box) { return box == "stale"; });
  };
  Load(Fixture("spe/nai_detector.spe"));
  const int channels = g_PrimaryChannelCount;
  g_CalibrationPoints.count = 2;
  staleReadouts();
  Load(Fixture("fuzz/n42_icd1_portal/two_samples.n42"));
  ASSERT_NE(g_PrimaryChannelCount, channels);
  ASSERT_GE(g_RecordCount, 2);
  EXPECT_EQ(g_CalibrationPoints.count, 0);
  EXPECT_TRUE(readoutsShown());

  staleReadouts();
  OnNextRecord();
  EXPECT_TRUE(readoutsShown());
}

TEST_F(ProgramWiredLoads, EveryReaderFamilyTheChartAndTheWaterfallThenUndoEachStep) {
  const std::vector<std::string> files = FamilyFiles();
  for (const std::string& path : files) {
    Load(path);
    EXPECT_EQ(g_SpectrumLoaded, 1) << path;
    EXPECT_EQ(g_CurrentFilePath, path);
  }
  const int loadSteps = g_UndoDepth;
  EXPECT_GE(loadSteps, static_cast<int>(files.size()) - 1);

  OnCountRateChart();
  ASSERT_EQ(g_ChartOpen, 1);
  ASSERT_GE(g_ChartSampleCount, 2);
  OnWaterfallHotKey();
  EXPECT_EQ(g_WaterfallBuilt, 1) << (host_->Boxes().empty() ? "" : host_->Boxes().back().text);

  for (int guard = 0; g_UndoDepth > 0 && guard < 100; ++guard) OnUndo();
  EXPECT_EQ(g_UndoDepth, 0);
  EXPECT_EQ(g_CurrentFilePath, files.front());
  EXPECT_FALSE(title_.empty());
}

}  // namespace
