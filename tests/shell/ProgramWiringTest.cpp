// The program wired as main() wires it, with nothing recording in its slots: one file of each
// reader family loaded through the loader, the count-rate chart and its waterfall opened, and every
// step undone.  A call through a slot that start-up or an open window did not fill stops the test.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/Undo.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"
#include "calibration/StoredCalibrations.h"
#include "charts/ChartBuild.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallScreen.h"
#include "load/DropFiles.h"
#include "load/FileParameters.h"
#include "load/FileReadStores.h"
#include "load/LoadSpectrumFile.h"
#include "load/LoadTestSupport.h"
#include "load/ScriptedRows.h"
#include "nuclides/IdentAnalysisRun.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/RoiFile.h"
#include "shell/CommandLine.h"
#include "shell/EnterKeyCommand.h"
#include "shell/KeysAndToggles.h"
#include "shell/MainCalibrationHandlers.h"
#include "shell/OpenFileCommand.h"
#include "shell/RecordStepCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/UndoCommands.h"
#include "platform/Text.h"
#include "second/LibrarySpectrumFile.h"
#include "second/NormalizeDialog.h"
#include "second/SecondSpectrum.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"
#include "support/IdentPageDouble.h"
#include "support/NuclidePagesAbsent.h"
#include "support/RealSamples.h"
#include "support/RecordingUpcalls.h"
#include "writers/N42Writer.h"
#include "writers/SaveDispatcher.h"
#include "writers/WritersUpcalls.h"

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
  if (auto* shown = dynamic_cast<RecordingPageView*>(&PageView())) {
    page << " list";
    for (const auto& row : shown->Rows()) {
      for (const std::string& cell : row) page << " '" << cell << "'";
      page << ";";
    }
  }
  state["calibration page"] = page.str();
  state["normalise dialog"] = "open " + std::to_string(g_NormalizeDlgOpen);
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
  // The second spectrum goes or stays while the file shown before is still whole.
  void DropSecondSpectrum() override { NoteSecondSpectrum("goes"); }
  void ApplyPageCalibration() override {
    NoteSecondSpectrum("stays");
    LoaderOnlyReactions::ApplyPageCalibration();
  }
  void CloseWindowsOfPreviousFile(bool) override {
    const bool textsGone = g_InfoStrings[kInfoStringElements - 1].empty();
    seen.push_back(std::string("windows close: texts of the file before ") + (textsGone ? "gone" : "kept") +
                   ", peak search needed " + std::to_string(g_PeakSearchNeeded));
  }
  void WorkOnCalibrationPage(CalibrationPageWork& work) override {
    if (seen.size() == 2) seen.push_back("completion: peak search needed " + std::to_string(g_PeakSearchNeeded));
    LoaderOnlyReactions::WorkOnCalibrationPage(work);
  }
  std::vector<std::string> seen;

 private:
  void NoteSecondSpectrum(const char* what) {
    const bool textsKept = g_InfoStrings[kInfoStringElements - 1] == "left by the file before";
    seen.push_back(std::string("second spectrum ") + what + ": texts of the file before " + (textsKept ? "kept" : "gone"));
  }
};

// The calibration page shows the calibration in force and the marked points: showing them again
// changes nothing.
std::string PageLeftStale() {
  const std::vector<std::string> shown(std::begin(g_CalibrationPage.shown), std::end(g_CalibrationPage.shown));
  auto* view = dynamic_cast<RecordingPageView*>(&PageView());
  const auto rows = view != nullptr ? view->Rows() : std::vector<std::vector<std::string>>{};
  ShowCalibrationReadouts();
  if (g_CalibrationPoints.count > 0) ShowCalibrationPoints();
  std::string stale;
  if (shown != std::vector<std::string>(std::begin(g_CalibrationPage.shown), std::end(g_CalibrationPage.shown))) {
    stale += "the read-outs show another calibration than the one in force; ";
  }
  if (view != nullptr && rows != view->Rows()) stale += "the point list shows other points than the table; ";
  return stale;
}

// The loader's runner (which the programs that cannot link the shell open with) and the shell's
// open-file command run the same steps in their one order (RunOpening), each with its own reactions:
// each family's file leaves the loader's state alike.
// The normalise dialog's window, noting that it was closed.
class NormaliseWindow : public FactorDialogView {
 public:
  void SetText(int, const std::string&) override {}
  std::string Text(int) override { return std::string(); }
  void Enable(int, bool) override {}
  void Check(int, bool) override {}
  void Close() override { ++closes; }
  int closes = 0;
};

TEST_F(ProgramWiredLoads, TheLoadersRunnerOpensAsTheCommandOpens) {
  // Both start from the same state: a file opened as the program opens it, its peaks searched, two
  // calibration points marked and a calibration of the analyst's own on the page, the normalise
  // dialog open, and the calibration either free or locked with the analyst's "no" to keeping it
  // already given, or a second spectrum shown with the calibration applied to both, kept when a
  // file opens.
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
    g_CalibrationPoints.count = 2;
    const double energies[] = {661.66, 1460.82}, channels[] = {220.5, 486.9};
    for (int k = 0; k < 2; ++k) {
      g_CalibrationPoints.energies[k] = energies[k];
      g_CalibrationPoints.channels[k] = channels[k];
      g_CalibrationPoints.names[k] = k == 0 ? "Cs-137" : "K-40";
      g_CalibrationPoints.rowMap[k + 1] = k;
    }
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] *= 1.01;
    ShowTargetCalibrationAndRedraw();
    g_PeakSearchNeeded = 0;
    g_RecordRereadAllowed = 0;
    g_KeepCalibration = locked ? 1 : 0;
    g_NoCalibChangeQuestion = locked ? 1 : 0;
    g_KeepCalibrationAnswer = 0;
    g_InfoStrings[kInfoStringElements - 1] = "left by the file before";
    g_BatchBinningChoice = 2;
    g_DataWindowWanted = 1;
    g_AnimateChanges = 1;
    g_NormalizeDlgOpen = 1;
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
  // `firstRecordShown`: the file opens on its last record and steps to the first, read by the one
  // row `rows` (the prepared file and the undo open with the program's rows).
  const auto compare = [&prepare, &secondClear](Before before, const std::string& path, const char* how,
                                                bool firstRecordShown = false, std::span<const ProbeRow> rows = {}) {
    std::optional<ProbeRowsScope> opensWith;
    LoadedState byLoader;
    {
      prepare(before);
      NormaliseWindow window;
      NormalizeSecondDialog dialog(window);
      ControlsScope controls;
      CountingPageView page;
      OrderWitness witness;
      g_LoadRequestPath = path;
      g_LoadMode = 1;
      if (!rows.empty()) opensWith.emplace(rows);
      RunOpening(witness);
      opensWith.reset();
      g_LoadMode = 0;
      EXPECT_EQ(witness.seen, (std::vector<std::string>{
                                  before == Before::SecondKept ? "second spectrum stays: texts of the file before kept"
                                                               : "second spectrum goes: texts of the file before kept",
                                  "windows close: texts of the file before gone, peak search needed 0",
                                  "completion: peak search needed 1"}))
          << path << " " << how;
      // The runner reaches no window above the loader: the dialog is the command's to close.
      EXPECT_EQ(window.closes, 0) << path << " " << how;
      byLoader = LoaderState(*controls);
      byLoader["calibration page writes"] = std::to_string(page.writes);
      g_NormalizeDlgOpen = 0;
    }
    prepare(before);
    NormaliseWindow window;
    NormalizeSecondDialog dialog(window);
    ControlsScope controls;
    CountingPageView page;
    const std::vector<std::string> pageBefore(std::begin(g_CalibrationPage.shown), std::end(g_CalibrationPage.shown));
    const EnergyCalibration calibrationBefore = g_PrimaryCalibration;
    if (!rows.empty()) opensWith.emplace(rows);
    Load(path);
    opensWith.reset();
    EXPECT_EQ(window.closes, 1) << "the normalise dialog of the file before stays open: " << path << " " << how;
    EXPECT_EQ(g_NormalizeDlgOpen, 0) << path << " " << how;
    LoadedState byCommand = LoaderState(*controls);
    byCommand["calibration page writes"] = std::to_string(page.writes);
    EXPECT_EQ(PageLeftStale(), "") << path << " " << how;
    byLoader.erase("normalise dialog");
    byCommand.erase("normalise dialog");
    const LoadedState commandsOwn = before == Before::SecondKept ? LoadedState{} : secondClear;
    EXPECT_EQ(Differences(byLoader, byCommand, commandsOwn), "") << path << " " << how;
    EXPECT_EQ(g_SpectrumLoaded, 1) << path << " " << how;
    if (firstRecordShown) {
      EXPECT_EQ(g_CurrentRecord, 1) << "opened on its last record, then stepped to the first " << how;
    }
    // Undone, the opening gives back the file before with the analyst's calibration, on the page too.
    OnUndo();
    EXPECT_EQ(g_CurrentFilePath, Fixture("spe/nai_detector.spe")) << path << " " << how;
    EXPECT_EQ(std::vector<double>(std::begin(g_PrimaryCalibration.coeffs), std::end(g_PrimaryCalibration.coeffs)),
              std::vector<double>(std::begin(calibrationBefore.coeffs), std::end(calibrationBefore.coeffs)))
        << path << " " << how;
    EXPECT_EQ(std::vector<std::string>(std::begin(g_CalibrationPage.shown), std::end(g_CalibrationPage.shown)), pageBefore)
        << "the page after the undo: " << path << " " << how;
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
  for (const auto& [before, how] : befores) {
    compare(before, laterRecordSample, how, true, std::span<const ProbeRow>(&PortalOpeningOnItsLastRecord(), 1));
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

// ---- A file opened after another -----------------------------------------------------------------

// A store as text, so that two runs compare store by store: texts as they are, plain data as a
// digest of its bytes, containers and the few structures with texts element by element.
std::string Digest(const void* bytes, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
  return std::to_string(hash);
}
template <class T>
std::string StoreText(const T& store);
template <class... T>
std::string FieldsText(const T&... fields) {
  return ((StoreText(fields) + "|") + ...);
}
template <class T>
std::string StoreText(const T& store) {
  if constexpr (std::is_same_v<T, std::string>) {
    return "'" + store + "'";
  } else if constexpr (std::is_trivially_copyable_v<T>) {
    return Digest(&store, sizeof store);
  } else if constexpr (requires { store.Data(); store.Size(); }) {
    return std::to_string(store.Size()) + ":" + Digest(store.Data(), sizeof(*store.Data()) * static_cast<size_t>(store.Size()));
  } else {
    std::string text;
    for (const auto& element : store) text += StoreText(element) + ",";
    return text;
  }
}

// What the program shows of the file open, value by value, never the stores the opening resets
// (a store dropped from that list must show here as a difference): the Loaded File Parameters
// window's texts, the data and sample windows' texts, the count-rate chart's GPS text of the record
// shown, and the displayed spectrum with its whole calibration (the energy table's entries and kind
// included).
LoadedState ShownOfFile() {
  LoadedState state;
  const FileParamTexts p = CurrentFileParamTexts();
  state["file parameters"] = FieldsText(p.description, p.instrument, p.latitude, p.longitude, p.elevation, p.channels,
                                        p.totalCounts, p.gammaRate, p.liveTime, p.clockTime, p.neutrons,
                                        p.displayLocationEnabled);
  std::string readouts;
  for (int id : {kDescriptionEditId, kRecordBoxId, kLiveTimeBoxId, kDeadTimeBoxId, kNeutronBoxId, kOffsetEditId,
                 kGainEditId, kDateBoxId, kTimeBoxId}) {
    readouts += "'" + Controls().ControlText(id) + "' ";
  }
  state["main window readouts"] = readouts;
  state["data window location"] = g_MeasurementLocation;
  for (int sample : {1, 2}) {
    const SampleTexts s = CurrentSampleTexts(sample);
    state["sample window " + std::to_string(sample)] = FieldsText(s.sample, s.state, s.speed, s.background);
  }
  state["chart GPS text"] = ChartGpsText(std::max(g_CurrentRecord, 1));
  // The calibration page's check of the file's pairs or energy table: shown, ticked, and its caption.
  const bool pageCheck = g_CalibrationPage.specialShown == 1;
  state["calibration page check"] = FieldsText(g_CalibrationPage.specialShown, g_CalibrationPage.specialCheck,
                                               pageCheck ? g_CalibrationPage.captionMode : 0);
  // Which analysis made the list counts only while there is a list: it is the analyst's last run.
  const bool listed = g_IdentResults.count > 0 || g_IdentResultsShown == 1;
  std::string identified = FieldsText(g_IdentResults.count, g_IdentResultsShown, listed ? g_ShownResultsAnalysis : 0);
  for (int i = 0; i < std::clamp(g_IdentResults.count, 0, kIdentResultRows); ++i) identified += " " + g_IdentResults.rows[i].name;
  state["identification list"] = identified;
  const ChannelEnergyTable& table = g_PrimaryCalibration.table;
  const int entries = std::clamp(table.count + table.boundary, 0, kChannelEnergyCapacity);
  state["display"] = FieldsText(g_PrimaryChannelCount, g_CurrentRecord, g_ShownRecordCount) +
                     Digest(g_PrimaryCounts + 1, sizeof(double) * static_cast<size_t>(std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1))) +
                     FieldsText(g_PrimaryCalibration.form, g_PrimaryCalibration.coeffs, table.count, table.boundary,
                                g_PrimaryCalibration.pairs.count, g_PrimaryCalibration.pairs.on) +
                     Digest(table.elements + 2, sizeof(float) * static_cast<size_t>(entries));
  return state;
}

// Each entry the second run shows otherwise than the first, with the first line that differs.
std::string ChangedBy(const LoadedState& alone, LoadedState after) {
  std::string changed;
  for (const auto& [name, value] : alone) {
    const std::string& other = after[name];
    if (value == other) continue;
    size_t at = 0;
    while (at < value.size() && at < other.size() && value[at] == other[at]) ++at;
    const size_t lineStart = value.rfind('\n', at) == std::string::npos ? 0 : value.rfind('\n', at) + 1;
    changed += name + ": alone '" + value.substr(lineStart, value.find('\n', at) - lineStart) + "', after another '" +
               other.substr(std::min(lineStart, other.size()), other.find('\n', at) - lineStart) + "'\n";
  }
  for (const auto& [name, value] : after) {
    if (!alone.contains(name)) changed += name + ": only after another\n";
  }
  return changed;
}

// A file of three records of 1024 channels that sets what a reader can leave behind: a start with
// the zone +09:00 at `date` `time`, a title, neutrons, deviation pairs and a calibration.
bool WritePrimer(const std::string& path, const std::string& date, const std::string& time) {
  g_N42NewCalibrationId = 1;
  g_N42CalibrationRef = 1;
  if (WriteN42v2012File({0, 0, path}) != 0) return false;
  for (int m = 1; m <= 3; ++m) {
    ResetReadResult();
    g_ReadChannelCount = 1024;
    for (int c = 1; c <= 1024; ++c) g_ReadCounts[c] = 7.0 * m + c % 5;
    g_ReadLiveTime = 90.0 + m;
    g_ReadRealTime = 100.0 + m;
    g_ReadCalibCoeffs[4] = 1.5;
    g_ReadCalibCoeffs[3] = 2.75;
    g_ReadDeviationPairsOn = 1;
    g_ReadDeviationPairCount = 3;
    const double energies[] = {100.0, 662.0, 1460.0}, deviations[] = {1.0, -2.0, 3.0};
    for (int k = 0; k < 3; ++k) {
      g_ReadDeviationEnergies[k] = energies[k];
      g_ReadDeviations[k] = deviations[k];
    }
    g_ReadNeutronCounts = 12.0 * m;
    g_ReadNeutronTime = g_ReadRealTime;
    g_ReadRemark = "left by the file before, record " + std::to_string(m);
    g_ReadStartDate = date;
    g_ReadStartTime = time + "+09:00";
    g_N42NewCalibrationId = m;
    g_N42CalibrationRef = m;
    if (WriteN42v2012File({1, m, path}) != 0) return false;
  }
  return WriteN42v2012File({2, 0, path}) == 0;
}

// Every real sample of tests/fixtures the program shows a spectrum of, and a file of each
// multi-record family: the portal, module, neutron-counter, PCF and converted-CSV files.
std::vector<std::string> OpenedSamples() {
  std::vector<std::string> samples(std::begin(kRealSpectrumSamples), std::end(kRealSpectrumSamples));
  for (const char* multiRecord : {"portal/specportal_raytheon_three_samples.n42", "fuzz/n42_icd1_portal/two_samples.n42",
                                  "fuzz/module/v1.dat", "fuzz/neutron_2a_log/run.log", "fuzz/pcf_binary/sections.pcf",
                                  "morvil/multi/three-columns.csv", "morvil/multi/three.pcc"}) {
    samples.push_back(multiRecord);
  }
  return samples;
}

// What may happen to the file before: nothing, a step to its record 2, a second spectrum loaded
// (then cleared) or one refused, both identification analyses, ROIs loaded from a settings file, a
// gain typed by the analyst (then the box that keeps it for the next file unticked), a CHN save
// whose rebinning question is answered No, a detector left out of the sum (where the file has
// two or more), the calibration page's check of the file's pairs or energy table unticked, a CALv
// calibration imported (the box that keeps it then unticked), another file opened and undone, a
// batch run over the file, a second spectrum kept, or a refused second spectrum mended and tried
// again.
enum class StepOnBefore {
  None,
  RecordStep,
  SecondLoaded,
  SecondRefused,
  Analyses,
  Rois,
  AnalystCalibration,
  RebinRefused,
  DetectorSum,
  PageCheckOff,
  CalvImported,
  OpenedAndUndone,
  BatchRun,
  SecondKept,
  SecondRetried,
  ChannelView
};

void showValue(StepOnBefore step, std::ostream& os) {
  constexpr const char* kNames[] = {"none", "record step", "second loaded", "second refused", "both analyses",
                                    "ROIs", "analyst's calibration", "rebin answered No", "detector sum",
                                    "page check unticked", "CALv imported", "another opened and undone", "batch run",
                                    "second kept", "second refused then read"};
  os << kNames[static_cast<int>(step)];
}

// Every way the analyst opens a file: File > Open, the toolbar's button, the recent list, the
// command line, a drop on the main window, Undo of the opening that followed it, the batch's quiet
// load (the batch dialog then closed unused), and a library spectrum with nothing shown.
enum class OpeningPath { FileOpen, Toolbar, Recent, CommandLine, Drop, Undo, BatchQuiet, LibrarySpectrum };

void showValue(OpeningPath path, std::ostream& os) {
  constexpr const char* kNames[] = {"File > Open", "toolbar", "recent list", "command line", "drop", "Undo",
                                    "batch quiet load", "library spectrum"};
  os << kNames[static_cast<int>(path)];
}

// The program as it starts, with the conversion library built for it.
class FileLooks : public ProgramWiredLoads {
 protected:
  void SetUp() override {
    ProgramWiredLoads::SetUp();
    LoadUpcallTable().loadSecondSpectrum = &RunLoadSecondSpectrum;
    AppUpcallTable().clearSecondSpectrum = &ClearSecondSpectrumNow;
    PeaksUpcallTable().closeFwhmPlotWindow = [] {};  // no FWHM plot window is open
    ASSERT_TRUE(UseBuiltMorvilLibrary(MORVIL_LIBRARY_PATH, morvil_));
  }
  void TearDown() override {
    PutBackMorvilBinding(std::move(morvil_));
    ProgramWiredLoads::TearDown();
  }
  // The program started afresh.
  void Restart() {
    TearDown();
    SetUp();
  }
  // What the program shows and saves of the record shown: every text and the N42, SPE, CSV and
  // text saves.
  LoadedState LookAtRecord(const std::string& prefix) {
    LoadedState state;
    for (const auto& [name, value] : ShownOfFile()) state[prefix + name] = value;
    for (const auto& [code, extension] : {std::pair{kSaveN42, ".n42"}, std::pair{kSaveSpe, ".spe"},
                                          std::pair{kSaveCsv, ".csv"}, std::pair{kSaveText, ".txt"}}) {
      const std::string saved = files_ / (std::string("saved") + extension);
      platform::DeleteFile(saved);
      host_->QueueSaveFile(saved);
      SaveSpectrumAs(code);
      std::string bytes;
      platform::ReadWholeFile(saved, bytes);
      // The text save names the file it was saved as, the same in both runs.
      state[prefix + "save " + extension] = bytes;
      platform::DeleteFile(saved);
    }
    return state;
  }
  // Opens `path` the way `how` names.
  void OpenBy(OpeningPath how, const std::string& path) {
    switch (how) {
      case OpeningPath::FileOpen:
        host_->QueueOpenFiles({path});
        OnOpenFile();
        break;
      case OpeningPath::Toolbar:
        host_->QueueOpenFiles({path});
        OnOpenButton();
        break;
      case OpeningPath::Recent:
        g_RecentFiles[1] = path;
        OpenRecentFile(1);
        break;
      case OpeningPath::CommandLine: OpenCommandLineFiles({"vantorel", path}); break;
      case OpeningPath::Drop: OnDropFiles({path}, platform::Point{600, 400}, platform::Rect{}); break;
      case OpeningPath::Undo: {
        OpenBy(OpeningPath::FileOpen, path);
        const std::string next = Fixture(path.ends_with(".spe") ? "csv/nai_detector.csv" : "spe/nai_detector.spe");
        OpenBy(OpeningPath::FileOpen, next);
        OnUndo();
        break;
      }
      case OpeningPath::BatchQuiet:
        WritersUpcallTable().runBatchDialog = [] { g_BatchOperation = 0; };  // the dialog closed unused
        g_BatchFiles[0] = path;
        g_BatchFileCount = 1;
        g_BatchPending = 1;
        RunBatchRunner();
        WritersUpcallTable().runBatchDialog = nullptr;
        break;
      case OpeningPath::LibrarySpectrum:
        g_LoadRequestPath = path;
        g_LoadMode = 1;
        RunLoadLibrarySpectrum();
        break;
    }
  }
  // What the program shows and saves of `path` once opened, then of record 2 where it has one.
  LoadedState OpenAndLook(const std::string& path, OpeningPath how = OpeningPath::FileOpen) {
    OpenBy(how, path);
    EXPECT_EQ(g_SpectrumLoaded, 1) << path << ": " << (host_->Boxes().empty() ? "no box" : host_->Boxes().back().text);
    LoadedState state = LookAtRecord("");
    if (g_ShownRecordCount >= 2) {
      OnNextRecord();
      for (const auto& [name, value] : LookAtRecord("record 2: ")) state[name] = value;
    }
    return state;
  }
  // Loads `path` as the second spectrum, as a drop on its panel does.
  static void LoadSecond(const std::string& path) {
    g_LoadRequestPath = path;
    g_LoadMode = 1;
    RunLoadSecondSpectrum();
    g_LoadMode = 0;  // as the drop ends, whether the load took the file or refused it
  }
  // What an analyst does to the file shown before opening the next (see StepOnBefore).
  void TakeStep(StepOnBefore step);
  std::unique_ptr<MorvilBinding> morvil_;
};

void FileLooks::TakeStep(StepOnBefore step) {
  switch (step) {
    case StepOnBefore::None: break;
    case StepOnBefore::RecordStep: OnNextRecord(); break;
    case StepOnBefore::ChannelView: ToggleChannelEnergyAxis(); break;
    case StepOnBefore::SecondLoaded:
      LoadSecond(Fixture("spe/nai_detector.spe"));
      ClearSecondSpectrumNow();
      break;
    case StepOnBefore::SecondRefused: LoadSecond(Write("refused.txt", "no spectrum in here at all\n")); break;
    case StepOnBefore::Analyses: {
      // A library of two nuclides, as a user's own library file gives.
      Lib3Nuclide cs;
      cs.name = "Cs-137";
      cs.firstLine = static_cast<int>(g_Lib3Lines.size());
      cs.lineCount = 1;
      Lib3Line line;
      line.energy = 661.657;
      line.intensity = 85.1;
      for (int col = 0; col < kLib3DetectorColumns; ++col) {
        line.codes[2 * col] = 'M';
        line.codes[2 * col + 1] = '0';
        g_Lib3KeyLineFlags[col][g_Lib3Nuclides.size()] = 1;
      }
      g_Lib3Lines.push_back(line);
      g_Lib3Nuclides.push_back(cs);
      IdentPageDouble page;
      host_->SetUnexpectedHandler([](const std::string&) {});
      nuclides::OnTelvaAnalysis();
      nuclides::OnMerixAnalysis();
      break;
    }
    case StepOnBefore::Rois: {
      // ROIs by energy, fitted on the file shown.  The ROIs and any labels of the user stay for the
      // next file on purpose (the analyst's own regions), so the file has none.
      std::string bytes;
      platform::ReadWholeFile(Fixture("fuzz/roi_file/energies.ROIv"), bytes);
      ReadRoiSettingsFile(Write("rois.ROIv", bytes.substr(0, bytes.find("#User_Labels"))), false);
      break;
    }
    case StepOnBefore::AnalystCalibration:
      Controls().SetControlText(kGainEditId, "1.5");
      OnEnterKey();
      // The box that would keep the typed gain for the next file, unticked: each file its own.
      Controls().CheckControl(kKeepCalibrationCheckId, 0);
      OnKeepCalibrationClicked(0);
      break;
    case StepOnBefore::RebinRefused:
      platform::DeleteFile(files_ / "refused.chn");  // a step taken twice asks nothing more
      host_->QueueSaveFile(files_ / "refused.chn");
      if (g_PrimaryCalibration.table.count > 0 || g_PrimaryCalibration.pairs.on > 0) {
        host_->QueueAnswer(platform::IDCANCEL, "rebinned");
      } else if (g_PrimaryCalibration.coeffs[EnergyCalibration::kCubicTerm] != 0.0 ||
                 g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] != 0.0) {
        host_->QueueAnswer(platform::IDCANCEL, "truncated");
      }
      SaveSpectrumAs(kSaveChn);
      break;
    case StepOnBefore::DetectorSum:
      // The chart's box of detector 2 unticked, and the record read again over the others.
      if (g_GammaDetectorCount < 2) break;
      g_ChartGammaSelected[2] = 0;
      g_GammaSumFlags[2] = 0;
      OnNextRecord();
      break;
    case StepOnBefore::PageCheckOff:
      // Check 1227 ("Exact Energies Used", "Boundary Energies Used" or "Deviation Pairs Included"),
      // where the page shows it.
      if (g_CalibrationPage.specialShown == 1) OnSpecialCalibrationCheck(0);
      break;
    case StepOnBefore::CalvImported:
      host_->QueueOpenFiles({Fixture("fuzz/calv_file/table.CALv")});
      host_->SetUnexpectedHandler([](const std::string&) {});
      ImportCalibrationCommand();
      Controls().CheckControl(kKeepCalibrationCheckId, 0);
      OnKeepCalibrationClicked(0);
      break;
    case StepOnBefore::OpenedAndUndone: {
      const std::string shown = g_DisplayedFilePath;
      OpenBy(OpeningPath::FileOpen, Fixture(shown.ends_with(".spe") ? "csv/nai_detector.csv" : "spe/nai_detector.spe"));
      OnUndo();
      break;
    }
    case StepOnBefore::BatchRun: OpenBy(OpeningPath::BatchQuiet, g_DisplayedFilePath); break;
    case StepOnBefore::SecondKept: LoadSecond(Fixture("spe/nai_detector.spe")); break;
    case StepOnBefore::SecondRetried: {
      const std::string second = Write("mended.spe", "no spectrum in here at all\n");
      LoadSecond(second);
      std::string bytes;
      platform::ReadWholeFile(Fixture("spe/nai_detector.spe"), bytes);
      Write("mended.spe", bytes);
      LoadSecond(second);
      ClearSecondSpectrumNow();
      break;
    }
  }
}

class OpenedAfterAnother : public FileLooks, public ::testing::WithParamInterface<std::string> {};

// Opened after files that set every per-file store a reader can set (a position, a zone at the
// sample's own start, neutrons, deviation pairs, an energy table, several records, a title and
// instrument fields), a sample shows what it shows opened alone in a fresh program.
TEST_P(OpenedAfterAnother, ShowsWhatItShowsAlone) {
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(Fixture(GetParam()), bytes));
  const std::string path = Write(GetParam().substr(GetParam().rfind('/') + 1), bytes);
  const LoadedState alone = OpenAndLook(path);
  ASSERT_EQ(g_SpectrumLoaded, 1);
  const bool dated = std::string(g_RecordDates[1]) != "NA" && g_RecordDates[1][0] != '\0';
  const std::string date = dated ? g_RecordDates[1] : "2020-01-02";
  const std::string time = dated ? g_RecordTimes[1] : "03:04:05";

  Restart();
  const std::string primer = files_ / "primer.n42";
  ASSERT_TRUE(WritePrimer(primer, date, time));
  Restart();
  // A spectrum with a real time and no live time.
  std::string noLiveText = "$SPEC_ID:\nno live time\n$MEAS_TIM:\n0 100\n$ENER_FIT:\n0 3\n$DATA:\n0 63\n";
  for (int c = 0; c < 64; ++c) noLiveText += std::to_string(c % 7) + "\n";
  const std::string noLiveTime = Write("no_live_time.spe", noLiveText);
  for (const std::string& before : {noLiveTime, Fixture("csv/nai_detector.csv"), Fixture("fuzz/n42_icd1_portal/two_samples.n42"),
                                    Fixture("morvil/multi/three-columns.csv"), primer}) {
    Load(before);
    ASSERT_EQ(g_SpectrumLoaded, 1) << before << ": " << (host_->Boxes().empty() ? "no box" : host_->Boxes().back().text);
  }
  // The count-rate chart the portal file opened goes, as in a fresh program: opened, it reads the
  // next file's samples before its record is shown, which leaves another last read in the read
  // result's buffer.
  CloseChartWindowIfOpen(false);
  EXPECT_EQ(ChangedBy(alone, OpenAndLook(path)), "");
}

INSTANTIATE_TEST_SUITE_P(Samples, OpenedAfterAnother, ::testing::ValuesIn(OpenedSamples()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Pairs where a value of the file before once showed in the next: an energy table of lower edges,
// a table the record step brought along, the default gain of an uncalibrated file, a portal's
// location and its samples' occupancy and speed, the identification list's shown flag after both
// analyses.  Each file shows and saves what it shows alone.
TEST_F(FileLooks, AFileShowsWhatItShowsAloneAfterTheseFiles) {
  struct Case {
    const char* before;
    const char* file;
    StepOnBefore step = StepOnBefore::None;
  } cases[] = {
      {"edges.spe", "fuzz/n42_icd1_portal/two_samples.n42"},
      // The identification list's shown flag outlived the list the opening emptied.
      {"n42/VABCD_M001_Ra226.n42", "n42/VABCD_M001_Ra226.n42", StepOnBefore::Analyses},
      {"edges.spe", "fuzz/n42_riideye/two_spectra.n42"},
      {"fuzz/n42_2006/icx.n42", "morvil/multi/three.asc"},
      {"fuzz/n42_specportal_raytheon/three_samples.n42", "n42-2011/SRPM.xml"},
      {"portal/specportal_raytheon_three_samples.n42", "fuzz/n42_portal_rpm/saic.n42"},
      // The page's check of the file before's table or pairs, unticked: the next file, without
      // either, was offered the check, and ticking it installed the table of the file before.
      {"fuzz/text_columns/edges.csv", "spe/nai_detector.spe", StepOnBefore::PageCheckOff},
      {"edges.spe", "csv/nai_detector.csv", StepOnBefore::PageCheckOff},
      // A module file takes its instrument's default gain: it opened in the channel view the file
      // before was left in, and going back to energies put that file's calibration on it.
      {"spe/nai_detector.spe", "fuzz/module/plus.txt", StepOnBefore::ChannelView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " after " + c.before);
    Restart();
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(Fixture(c.file), bytes));
    const std::string file = c.file;
    const std::string path = Write(file.substr(file.rfind('/') + 1), bytes);
    const LoadedState alone = OpenAndLook(path);
    Restart();
    // A spectrum calibrated by lower-edge energies alone.
    const std::string edges = Write("edges.spe", "$SPEC_ID:\nedges\n$MEAS_TIM:\n9 10\n$BOUNDARY_ENERGIES:\n9\n100\n110\n121\n"
                                                 "133\n146\n160\n176\n193\n212\n$DATA:\n0 7\n1\n2\n3\n4\n5\n6\n7\n8\n");
    Load(c.before == std::string("edges.spe") ? edges : Fixture(c.before));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    if (c.before == std::string("edges.spe")) {
      ASSERT_EQ(g_PrimaryCalibration.table.boundary, 1) << "the file before has a table of edges";
    }
    if (c.step == StepOnBefore::PageCheckOff) {
      ASSERT_EQ(g_CalibrationPage.specialShown, 1) << "the page offers its check";
    }
    TakeStep(c.step);
    CloseChartWindowIfOpen(false);
    EXPECT_EQ(ChangedBy(alone, OpenAndLook(path)), "");
  }
}

// The File Parameters window, open while the user steps through a file's records, shows the record
// the record box names after every step.
TEST_F(FileLooks, FileParametersFollowEveryRecordStep) {
  struct ShownWindows : FileInfoWindows {
    void CreateParamsWindow() override {}
    void DestroyParamsWindow() override {}
    void ShowParams(const FileParamTexts& texts) override { shown = texts; }
    void CreateResultsWindow(const std::string&) override {}
    void DestroyDataWindow() override {}
    FileParamTexts shown;
  } windows;
  LoadUpcallTable().fileInfoWindows = &windows;
  Load(Write("three.spe", MultiRecordSpeText(3)));
  ASSERT_EQ(g_ShownRecordCount, 3);
  OnFileParameters();
  ASSERT_EQ(g_FileParametersOpen, 1);
  EXPECT_EQ(windows.shown.liveTime, TimeText(10.0));
  for (int record : {2, 3}) {
    OnNextRecord();
    EXPECT_EQ(Controls().ControlText(kRecordBoxId), std::to_string(record) + "  of  3");
    EXPECT_EQ(windows.shown.liveTime, TimeText(record * 10.0)) << "record " << record;
    EXPECT_EQ(windows.shown.description, CurrentFileParamTexts().description) << "record " << record;
  }
  LoadUpcallTable().fileInfoWindows = nullptr;
}

// A file only the conversion library reads shows a record's description in one form, whether the
// opening brought the record or a step did, there or back.
TEST_F(FileLooks, ALibraryReadRecordShowsOneDescriptionOpenedOrSteppedTo) {
  for (const char* file : {"morvil/multi/three.asc", "morvil/multi/three-columns.csv", "morvil/multi/three.pcc"}) {
    SCOPED_TRACE(file);
    Load(Fixture(file));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_GE(g_ShownRecordCount, 2);
    const std::string opened = Controls().ControlText(kDescriptionEditId);
    const std::string openedParams = CurrentFileParamTexts().description;
    OnNextRecord();
    const std::string second = Controls().ControlText(kDescriptionEditId);
    OnPreviousRecord();
    EXPECT_EQ(Controls().ControlText(kDescriptionEditId), opened);
    EXPECT_EQ(CurrentFileParamTexts().description, openedParams);
    // Record 2 carries the label record 1 carries, or neither does.
    EXPECT_EQ(second.rfind("Description:", 0) == 0, opened.rfind("Description:", 0) == 0) << second << " / " << opened;
  }
}


// File B opened after file A, A drawn from every sample and fixture the tests open and prepared by
// a drawn step, shows and saves what B shows alone in a fresh program.  Each case is a program
// started afresh.
class AfterAnyOther : public FileLooks {
 public:
  void rapidCheck_fixtureSetUp() { SetUp(); }
  void rapidCheck_fixtureTearDown() { TearDown(); }
  void TestBody() override {}
  void operator()() {
    std::vector<std::string> files = OpenedSamples();
    for (const char* more : {"fuzz/n42_riideye/two_spectra.n42", "fuzz/n42_2006/icx.n42", "morvil/multi/three.asc",
                             "fuzz/n42_specportal_raytheon/three_samples.n42", "fuzz/n42_portal_rpm/saic.n42",
                             "fuzz/n42_rsi/one_sample.n42", "fuzz/n42_2011_system/two_panels.n42",
                             "fuzz/text_columns/edges.csv", "fuzz/fission_meter_log/fm.txt",
                             "fuzz/portal_daily_log/L1_North_2012-05-17.log", "fuzz/n42_rsi_spectrometer/two_records.n42",
                             "fuzz/lmx_list/gates.lmx", "morvil/multi/three-ranger.txt", "morvil/single/nucsafe.xml"}) {
      files.push_back(more);
    }
    const std::string before = *rc::gen::elementOf(files);
    const std::string file = *rc::gen::elementOf(files);
    // One or two steps on the file before, as an analyst takes them between two files.
    const auto steps = *rc::gen::container<std::vector<StepOnBefore>>(
        *rc::gen::inRange(1, 3), rc::gen::cast<StepOnBefore>(rc::gen::inRange(0, static_cast<int>(StepOnBefore::SecondRetried) + 1)));
    const auto how = *rc::gen::cast<OpeningPath>(rc::gen::inRange(0, static_cast<int>(OpeningPath::LibrarySpectrum) + 1));
    // A library spectrum is never an XML file (the command refuses the kind by its name).
    RC_PRE(how != OpeningPath::LibrarySpectrum || !platform::EqualsNoCase(file.substr(file.size() - 4), ".xml"));
    std::string bytes;
    RC_ASSERT(platform::ReadWholeFile(Fixture(file), bytes));
    const std::string path = Write(file.substr(file.rfind('/') + 1), bytes);
    const LoadedState alone = OpenAndLook(path);
    RC_PRE(g_SpectrumLoaded == 1);
    Restart();
    OpenBy(OpeningPath::FileOpen, Fixture(before));
    RC_PRE(g_SpectrumLoaded == 1);
    for (StepOnBefore step : steps) TakeStep(step);
    CloseChartWindowIfOpen(false);
    // A library spectrum opens as the primary only with nothing shown.
    if (how == OpeningPath::LibrarySpectrum) ClearDisplay();
    const std::string changed = ChangedBy(alone, OpenAndLook(path, how));
    RC_ASSERT(changed == "");
  }
};

// The cases a property draws in CI: `ciCases`, unless RC_PARAMS names max_success.
rc::detail::TestParams PropertyParams(int ciCases) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  const char* given = std::getenv("RC_PARAMS");
  if (given == nullptr || std::string(given).find("max_success") == std::string::npos) params.maxSuccess = ciCases;
  return params;
}

TEST(FileLooksProperty, AFileShowsWhatItShowsAloneAfterAnyOtherAndAnyStep) {
  rc::detail::TestMetadata metadata;
  metadata.id = "FileLooksProperty/AFileShowsWhatItShowsAloneAfterAnyOtherAndAnyStep";
  const auto result = rc::detail::checkTestable(&rc::detail::ExecFixture<AfterAnyOther>::exec, metadata, PropertyParams(20));
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    FAIL() << message.str();
  }
}

// Every way of opening a file shows and saves what File > Open shows of it, Undo of the opening that
// followed it among them (which brought a record of a library-read file back at another gain, a
// neutron counter's read-outs and saves otherwise, and a portal log's description under another
// label).
TEST_F(FileLooks, EveryWayOfOpeningAFileShowsWhatFileOpenShows) {
  const std::vector<std::string> files = {
      "morvil/multi/three.pcc", "fuzz/fission_meter_log/fm.txt", "fuzz/portal_daily_log/L1_North_2012-05-17.log",
      "morvil/multi/three.asc", "fuzz/n42_rsi_spectrometer/two_records.n42", "fuzz/neutron_2a_log/run.log",
      "fuzz/lmx_list/gates.lmx", "spe/nai_detector.spe"};
  for (const std::string& file : files) {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(Fixture(file), bytes));
    const std::string path = Write(file.substr(file.rfind('/') + 1), bytes);
    Restart();
    const LoadedState opened = OpenAndLook(path);
    for (OpeningPath how : {OpeningPath::Toolbar, OpeningPath::Recent, OpeningPath::CommandLine, OpeningPath::Drop,
                            OpeningPath::Undo, OpeningPath::BatchQuiet, OpeningPath::LibrarySpectrum}) {
      std::ostringstream name;
      showValue(how, name);
      SCOPED_TRACE(file + " by " + name.str());
      Restart();
      EXPECT_EQ(ChangedBy(opened, OpenAndLook(path, how)), "");
    }
  }
}

// A batch run asks the two-gain question of its files once, and the next run asks it again: its
// loads take the gain of its own answer.
TEST_F(FileLooks, EachBatchRunAsksItsOwnGainQuestion) {
  int asked = 0, answer = 0;
  AppUpcallTable().runPromptDialog = [&](PromptDialog dialog) {
    if (dialog == PromptDialog::DataSet) {
      ++asked;
      g_DataSetChoice = answer;
    }
    return platform::IDOK;
  };
  WritersUpcallTable().runBatchDialog = [] { g_BatchOperation = 0; };  // the dialog closed unused
  for (int run : {1, 2}) {
    SCOPED_TRACE(run);
    answer = run;
    g_BatchFiles[0] = Fixture("fuzz/n42_specportal_raytheon/two_gains.n42");
    g_BatchFileCount = 1;
    g_BatchPending = 1;
    RunBatchRunner();
    EXPECT_EQ(asked, run);
    EXPECT_EQ(g_SecondGainChosen, run == 2 ? 1 : 0) << "the run's loads take its own answer";
  }
}

// A second spectrum, read or refused, changes nothing the primary shows or saves: not its
// position (one it has, or one it lacks), not its start zone, calibration or record table.
TEST_F(FileLooks, ASecondSpectrumChangesNothingOfThePrimary) {
  struct Case {
    const char* primary;
    const char* second;
  } cases[] = {
      {"positioned.spe", "spe/nai_detector.spe"},
      {"positioned.spe", "fuzz/n42_rsi/one_sample.n42"},
      {"spe/nai_detector.spe", "fuzz/n42_rsi/one_sample.n42"},
      {"spe/nai_detector.spe", "fuzz/n42_rsi_multi/two_samples.n42"},
      {"fuzz/n42_riideye/two_spectra.n42", "fuzz/n42_2011_system/two_panels.n42"},
      {"morvil/multi/three-columns.csv", "fuzz/n42_2006/saic.n42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.second) + " as second to " + c.primary);
    Restart();
    // A spectrum with a position of its own.
    const std::string positioned = Write("positioned.spe", "$SPEC_ID:\nplaced\n$LATITUDE:\n35.5\n$LONGITUDE:\n-106.25\n"
                                                           "$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n$DATA:\n0 3\n1\n2\n3\n4\n");
    Load(c.primary == std::string("positioned.spe") ? positioned : Fixture(c.primary));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    const LoadedState before = LookAtRecord("");
    if (c.primary == std::string("positioned.spe")) {
      EXPECT_NE(CurrentFileParamTexts().latitude, "NA") << "the primary has a position";
    }
    LoadSecond(Fixture(c.second));
    ClearSecondSpectrumNow();
    EXPECT_EQ(ChangedBy(before, LookAtRecord("")), "");
  }
}


// Every control and menu command of the main window as shown (the Undo and Redo buttons aside),
// with what ShownOfFile shows of the file.
LoadedState WindowShown() {
  LoadedState state = ShownOfFile();
  auto* controls = dynamic_cast<RecordingControls*>(&Controls());
  if (controls == nullptr) {
    return state;
  }
  for (const auto& [id, c] : controls->AllControls()) {
    if (id == kUndoButtonId || id == kRedoButtonId) {
      continue;
    }
    std::string items;
    for (const std::string& item : c.items) items += item + ";";
    state["control " + std::to_string(id)] = std::to_string(c.shown) + std::to_string(c.enabled) + " " +
                                             std::to_string(c.check) + " '" + c.text + "' " + std::to_string(c.selection) +
                                             " " + std::to_string(c.bitmap) + " " + items;
  }
  for (const auto& [id, c] : controls->AllCommands()) {
    state["command " + std::to_string(id)] = std::to_string(c.enabled) + std::to_string(c.checked) + " " + c.text;
  }
  return state;
}

// Undo of the opening that followed a file brings the file back as the analyst left it, not as
// the reload alone would show it: the calibration page's check unticked with the table it put
// aside (the file's own or an imported one), the channel view with the calibration it put aside,
// a stored calibration with its box that keeps it, and a neutron counter's own second trace, which
// is no second spectrum.  Ticking the check again, or going back to energies, gives what it gave
// before.
TEST_F(FileLooks, UndoOfAnOpeningBringsTheFileBackAsItWasLeft) {
  enum class Left { PageCheckOff, ImportedTableOff, ChannelView, StoredCalibration, AsOpened };
  struct Case {
    const char* file;
    Left left;
  } cases[] = {
      {"fuzz/text_columns/edges.csv", Left::PageCheckOff}, {"eight.spe", Left::ImportedTableOff},
      {"fuzz/text_columns/edges.csv", Left::ChannelView},  {"fuzz/text_columns/edges.csv", Left::StoredCalibration},
      {"fuzz/fission_meter_log/fm.txt", Left::AsOpened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " left " + std::to_string(static_cast<int>(c.left)));
    LoadedState shown[2], followed[2];
    for (int undone : {0, 1}) {
      Restart();
      host_->SetUnexpectedHandler([](const std::string&) {});
      // Eight channels without a table, as many as the imported table has entries.
      const std::string eight = Write("eight.spe", "$SPEC_ID:\neight channels, calibrated by a gain alone\n$SPEC_REM:\nno energy table\n$MEAS_TIM:\n9 10\n$ENER_FIT:\n0 3\n$DATA:\n0 7\n"
                                                   "1\n2\n3\n4\n5\n6\n7\n8\n");
      Load(c.file == std::string("eight.spe") ? eight : Fixture(c.file));
      ASSERT_EQ(g_SpectrumLoaded, 1) << (host_->Boxes().empty() ? "no box" : host_->Boxes().back().text);
      switch (c.left) {
        case Left::PageCheckOff: TakeStep(StepOnBefore::PageCheckOff); break;
        case Left::ImportedTableOff:
          TakeStep(StepOnBefore::CalvImported);
          TakeStep(StepOnBefore::PageCheckOff);
          break;
        case Left::ChannelView: OnChannelEnergyToggle(); break;
        case Left::StoredCalibration: {
          StoredCalibration& stored = g_StoredCalibrations[0];
          stored.empty = 0;
          stored.name = "Lab";
          stored.coefficients = CalibrationPolynomial{1.0, 2.0, 0.0};
          OnStoredCalibrationSelect(2);
          break;
        }
        case Left::AsOpened: break;
      }
      if (c.left == Left::PageCheckOff || c.left == Left::ImportedTableOff) {
        ASSERT_EQ(g_CalibrationPage.specialShown, 1);
        ASSERT_EQ(g_CalibrationPage.specialCheck, 0) << "the table is put aside";
      }
      if (undone == 1) {
        OpenBy(OpeningPath::FileOpen, Fixture(std::string(c.file).ends_with(".spe") ? "csv/nai_detector.csv" : "spe/nai_detector.spe"));
        OnUndo();
      }
      shown[undone] = WindowShown();
      if (g_CalibrationPage.specialShown == 1 && g_CalibrationPage.specialCheck == 0) {
        OnSpecialCalibrationCheck(1);
      }
      if (g_StoredCalibrationChoice == 0) {
        OnChannelEnergyToggle();
      }
      followed[undone] = WindowShown();
    }
    EXPECT_EQ(ChangedBy(shown[0], shown[1]), "");
    EXPECT_EQ(ChangedBy(followed[0], followed[1]), "") << "then the table or the energies put back";
  }
}

}  // namespace
