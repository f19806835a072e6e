// The windows, warnings and questions of a claim, driven through scripted rows of the chain, and
// the occupancy intervals by each reader family's rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/MainLayout.h"
#include "app/PromptDialogs.h"
#include "load/ClaimExtras.h"
#include "load/LoadTestSupport.h"
#include "load/LoadUpcalls.h"
#include "load/Occupancy.h"
#include "load/ScriptedRows.h"
#include "readers/n42/N42v2006Reader.h"

// The N42 2006 reader's entry (readers/n42/N42v2006Entry.cpp).
extern const ProbeRow kN42v2006Entry;

namespace {

// The readers' own forms of the extras, as their entries will name them.
const ClaimSteps kIcd2Raytheon = {.analysisWindow = ShowIcd2AnalysisWindow};
// A row's steps name only the functions that differ for its reader; the members left out keep
// their defaults.
const ClaimSteps kSam940 = {.analysisWindow = ShowRecordAnalysisWindow};
const ClaimSteps kPortalDailyLog = {.sampleWindow = ShowDailyLogSampleWindow};
const ClaimSteps kThermoPortal = {.sampleWindow = ShowFirstReadSampleWindow};
// The intervals are computed here by a step after the extras, which is why they also appear in a
// quiet load, unlike those of the portal rows.
const ClaimSteps kAspDaily = {.afterExtras = ComputeAspOccupancy};
const ClaimSteps kAram = {.claimState = ApplyAramProfile, .profileQuestion = AskAramProfileQuestion};
const ClaimSteps kPortalRpm = {.dataSetQuestion = AskRpmDataSet};
const ClaimSteps kRsiBinnings = {.dataSetQuestion = AskRsiBinning};

// The data windows the claims ask for.
class RecordingWindows : public FileInfoWindows {
 public:
  // The arguments of one CreateClaimDataWindow call, kept so that a test can check what would have
  // been shown without a real window.
  struct DataWindow {
    std::string title;
    bool results = false;
    std::string text;
    bool dailyLog = false;
    int sample = 0;
  };
  void CreateParamsWindow() override { ++paramsCreated; }
  void DestroyParamsWindow() override {}
  void ShowParams(const FileParamTexts&) override {}
  void CreateResultsWindow(const std::string&) override {}
  void DestroyDataWindow() override {}
  void CreateClaimDataWindow(const std::string& title, bool resultsMode, const std::string& text, bool dailyLog,
                             int sample) override {
    windows.push_back({title, resultsMode, text, dailyLog, sample});
  }
  int paramsCreated = 0;
  std::vector<DataWindow> windows;
};

// Runs claims against scripted rows, recorded windows and answered dialogs. The code under test
// keeps its state in globals, so SetUp and TearDown put back the ones these tests change; a
// remembered answer left over from one test would silence the question in the next.
class ClaimExtras : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    ResetScripts();
    LoadUpcallTable().fileInfoWindows = &windows_;
    g_DataWindowOpen = 0;
    g_FileParametersOpen = 0;
    g_BatchBinningChoice = 0;
    g_DataSetChoiceMemory = 0;
    g_LastDataSetDialogMode = 0;
    g_SurveyChoiceMemory = 0;
    g_RpmRunCount = 1;
    std::fill(std::begin(g_SampleOccupied), std::end(g_SampleOccupied), 0);
  }
  void TearDown() override {
    scope_.reset();
    // The table holds a plain pointer to a member of this fixture, which must not outlive it.
    LoadUpcallTable().fileInfoWindows = nullptr;
    g_DataWindowOpen = 0;
    g_FileParametersOpen = 0;
    g_SurveyChoiceMemory = 0;
    g_BatchBinningChoice = 0;
    g_RpmRunCount = 1;
    LoadFixture::TearDown();
  }
  void Install(std::vector<ProbeRow> rows) {
    // The old scope ends before rows_ is replaced, so the chain is not left on rows that are being
    // moved away. The member order serves the same end: scope_ is declared after rows_ and is
    // therefore destroyed first.
    scope_.reset();
    rows_ = std::move(rows);
    scope_.emplace(rows_);
  }
  // The content does not matter, since the scripts and not the bytes decide which row detects the
  // file.
  std::string File(const std::string& name) { return Write(name, std::string(200, 'x')); }
  // The user's part in the two question dialogs: answers taken in order, the modes noted.
  void AnswerDialogs(std::vector<int> answers, int remember = 0) {
    answers_ = std::move(answers);
    AppUpcallTable().runPromptDialog = [this, remember](PromptDialog dialog) {
      // Once the answers run out, each further question gets 0, the same as closing the dialog. A
      // question asked once too often therefore ends the load instead of hanging the test.
      const int answer = answers_.empty() ? 0 : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      if (dialog == PromptDialog::DataSet) {
        asked_.push_back(g_DataSetDialogMode);
        g_DataSetChoice = answer;
        if (g_DataSetDialogMode == 1) g_SelectedRun = 2;
      } else if (dialog == PromptDialog::SpecialMessage) {
        asked_.push_back(g_SpecialMessageKind);
        g_SpecialMessageAnswer = answer;
        g_SpecialMessageRemember = remember;
      }
      return answer == 0 ? platform::IDCANCEL : platform::IDOK;
    };
  }
  static ProbeRow Row(int slot, int number, unsigned extras, const ClaimSteps* steps = nullptr) {
    // Building a row also makes its script detect files. ResetScripts therefore has to come before
    // Row, or detect must be set again by hand. The steps are kept as a pointer, so they must live
    // as long as the row.
    g_Scripts[slot].detect = 1;
    ProbeRow row = ScriptedRow(slot, number);
    row.extras = extras;
    row.steps = steps;
    return row;
  }

  RecordingWindows windows_;
  std::vector<ProbeRow> rows_;
  std::optional<ProbeRowsScope> scope_;
  std::vector<int> answers_;
  std::vector<int> asked_;
};

// ---- U, B: the warnings that never end a load --------------------------------------------------------

TEST_F(ClaimExtras, TheCorruptStringWarningNamesTwoBytesOrMoreAndOnlyInteractively) {
  // Two bytes are the least that warn, and the 9 of the quiet case are well above that, so only
  // the quiet load can be what holds its box back.
  struct Case {
    unsigned bytes;
    bool quiet;
    bool shown;
  };
  for (const Case c : {Case{2, false, true}, Case{1, false, false}, Case{0, false, false}, Case{9, true, false}}) {
    ResetScripts();
    host_->ClearRecords();
    Install({Row(0, 3, kCorruptStringWarning)});
    g_Scripts[0].effect = [c](const ReaderCall& call) {
      if (call.mode == READER_OPEN) g_CorruptCharCount = c.bytes;
    };
    if (c.quiet) {
      LoadQuietly(File("u.xml"));
      // Back to interactive by hand, so that the quiet mode does not carry over into later loads.
      g_QuietLoad = 0;
    } else {
      Load(File("u.xml"));
    }
    ASSERT_EQ(host_->Boxes().size(), c.shown ? 1u : 0u) << c.bytes;
    if (c.shown) {
      EXPECT_EQ(host_->Boxes()[0].text, "Possible corrupted strings found = 2 bytes  ");
      EXPECT_EQ(host_->Boxes()[0].caption, "XML File Warning");
    }
    // With or without the warning, the row must have loaded the file.
    EXPECT_EQ(g_ScriptLoadedBy[0], 1);
  }
}

// Too few boundaries, or one below the one before it, drop the table with a box even in a quiet
// load; a full rising table (flat steps allowed) stays.
TEST_F(ClaimExtras, TooFewOrFallingBoundaryEnergiesWarnEvenQuietlyAndDropTheTable) {
  struct Case {
    int entries;
    int stepBackAt;  // the boundary set below its predecessor; -1 for none
    const char* box;  // nullptr: the table stays
  };
  for (const Case c : {Case{10, -1, "Too few energy boundaries! \n\nIgnoring file calibration."}, Case{17, -1, nullptr},
                       Case{17, 9, "Energy boundaries do not rise! \n\nIgnoring file calibration."}}) {
    SCOPED_TRACE(c.entries);
    ResetScripts();
    host_->ClearRecords();
    Install({Row(0, 36, kCorruptStringWarning | kBoundaryEnergyCheck | kAnalysisWindow)});
    g_Scripts[0].effect = [c](const ReaderCall& call) {
      // The table is filled in at the read, not at the open, because it belongs to the record
      // being read.
      if (call.mode != READER_READ) return;
      g_ReadBoundaryEnergies = 1;
      g_ReadChannelEnergyCount = c.entries;
      for (int k = 0; k < c.entries; ++k) g_ReadChannelEnergies[k] = 10.0f * k;
      // For a step back at 9 the entry becomes 10 * (9 - 2) = 70, below the 80 of entry 8, while
      // the other entries go on rising by 10.
      if (c.stepBackAt >= 0) g_ReadChannelEnergies[c.stepBackAt] = 10.0f * (c.stepBackAt - 2);
    };
    LoadQuietly(File("b.n42"));
    g_QuietLoad = 0;
    ASSERT_EQ(host_->Boxes().size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(host_->Boxes()[0].text, c.box);
      EXPECT_EQ(host_->Boxes()[0].caption, "File Calibration Error");
      // Both the flag and the count must be cleared, so that no later step takes the rejected
      // entries for a calibration.
      EXPECT_EQ(g_ReadBoundaryEnergies, 0);
      EXPECT_EQ(g_ReadChannelEnergyCount, 0);
    }
  }
}

// ---- A, C, O: the data window and the intervals ----------------------------------------------------

TEST_F(ClaimExtras, TheAnalysisWindowOpensOnlyInteractivelyWithResultsAndNoWindowOpen) {
  struct Case {
    bool quiet;
    bool alreadyOpen;
    const char* text;
    bool opens;
  };
  // The first case meets all the conditions; each of the others breaks just one of them, so a
  // failure points to the condition that is no longer kept.
  const Case cases[] = {
      {false, false, "Cs-137 identified", true},
      {true, false, "Cs-137 identified", false},
      {false, true, "Cs-137 identified", false},
      {false, false, "", false},
  };
  for (const Case& c : cases) {
    windows_.windows.clear();
    ProbeRow row = Row(0, 38, kCorruptStringWarning | kAnalysisWindow);
    // The step is called directly with a claim made by hand, so no load runs and the globals it
    // looks at are set here.
    ClaimContext claim;
    claim.row = &row;
    g_QuietLoad = c.quiet ? 1 : 0;
    g_DataWindowOpen = c.alreadyOpen ? 1 : 0;
    g_FileParametersOpen = 0;
    g_FileAnalysisText = c.text;
    ShowAnalysisWindow(claim);
    ASSERT_EQ(windows_.windows.size(), c.opens ? 1u : 0u) << c.quiet << c.alreadyOpen << c.text;
    if (c.opens) {
      EXPECT_EQ(windows_.windows[0].title, "Analysis Results in File");
      EXPECT_TRUE(windows_.windows[0].results);
      EXPECT_EQ(windows_.windows[0].text, c.text);
      // The step also leaves a wish for the data window in g_DataWindowWanted, besides opening it.
      EXPECT_EQ(g_DataWindowWanted, 1);
      EXPECT_EQ(g_FileParametersOpen, 1) << "the parameters window opens first";
    }
  }
  g_QuietLoad = 0;
}

TEST_F(ClaimExtras, TheAnalysisWindowVariants) {
  struct Case {
    const ClaimSteps* steps;
    const char* devicePath;
    const char* title;
    int sample;
    const char* text;
  };
  // The ICD2 form has its own title and passes on the first read result as the sample. The SAM 940
  // form takes the record's text in place of the file's and leaves the sample at 0. The N42 2006
  // entry, used with its real steps, opens nothing for this device path; a null title marks that
  // case.
  const Case cases[] = {
      {&kIcd2Raytheon, "", "ICD2: Analysis Results", 4, "file results"},
      {&kSam940, "", "Analysis Results in File", 0, "record results"},
      {kN42v2006Entry.steps, "HPGE/MICRO-DETECTIVE/", nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    windows_.windows.clear();
    g_DataWindowOpen = 0;
    ProbeRow row = Row(0, 27, kAnalysisWindow, c.steps);
    ClaimContext claim;
    claim.row = &row;
    claim.firstReadResult = 4;
    g_FileDevicePath = c.devicePath;
    // The two texts differ so that the window's text shows which of them was used.
    g_FileAnalysisText = "file results";
    g_RecordAnalysisText = "record results";
    ShowAnalysisWindow(claim);
    if (c.title == nullptr) {
      EXPECT_TRUE(windows_.windows.empty());
      continue;
    }
    ASSERT_EQ(windows_.windows.size(), 1u);
    EXPECT_EQ(windows_.windows[0].title, c.title);
    EXPECT_EQ(windows_.windows[0].sample, c.sample);
    EXPECT_EQ(windows_.windows[0].text, c.text);
  }
}

TEST_F(ClaimExtras, ThePortalSampleWindowAndItsIntervalsOnlyInInteractiveLoads) {
  // Index 0 is a filler because samples count from 1. Samples 2 and 3 are occupied, so the one
  // interval runs from 2 to 4, its end being the first sample after the passage.
  const int states[] = {0, 0, 1, 1, 0, 0};  // samples 1 .. 5
  for (const bool quiet : {false, true}) {
    ResetScripts();
    windows_.windows.clear();
    Install({Row(0, 31, kCorruptStringWarning | kSampleWindow | kOccupancyIntervals)});
    // The scripted open answers 5, and the window is expected to be given that same number as its
    // sample.
    g_Scripts[0].open = 5;
    g_Scripts[0].effect = [&states](const ReaderCall& call) {
      if (call.mode == READER_OPEN) std::copy(std::begin(states), std::end(states), g_SampleOccupied);
    };
    if (quiet) {
      LoadQuietly(File("portal.n42"));
      g_QuietLoad = 0;
    } else {
      Load(File("portal.n42"));
    }
    EXPECT_EQ(g_DataWindowWanted, 0);
    if (quiet) {
      EXPECT_TRUE(windows_.windows.empty());
      EXPECT_EQ(g_OccupancyCount, 0) << "no intervals in a batch load";
      continue;
    }
    ASSERT_EQ(windows_.windows.size(), 1u);
    EXPECT_EQ(windows_.windows[0].title, "ICD1 File Data");
    EXPECT_FALSE(windows_.windows[0].results);
    EXPECT_FALSE(windows_.windows[0].dailyLog);
    EXPECT_EQ(windows_.windows[0].sample, 5);
    ASSERT_EQ(g_OccupancyCount, 1);
    EXPECT_EQ(g_OccupancyStart[0], 2);
    EXPECT_EQ(g_OccupancyEnd[0], 4);
  }
}

// The two forms take their sample from different places: the daily log from the record count, here
// 3, and the Thermo form from the first read result, here 2.
TEST_F(ClaimExtras, TheDailyLogWindowAndTheThermoSample) {
  ProbeRow log = Row(0, 62, kSampleWindow | kOccupancyIntervals, &kPortalDailyLog);
  ClaimContext claim;
  claim.row = &log;
  g_RecordCount = 3;
  ShowSampleWindow(claim);
  ProbeRow thermo = Row(1, 26, kSampleWindow | kOccupancyIntervals, &kThermoPortal);
  claim.row = &thermo;
  claim.firstReadResult = 2;
  // Cleared between the calls so that nothing the first one left here can hold the second window
  // back.
  g_DataWindowOpen = 0;
  ShowSampleWindow(claim);
  ASSERT_EQ(windows_.windows.size(), 2u);
  EXPECT_EQ(windows_.windows[0].title, " RPM Daily Log Data");
  EXPECT_TRUE(windows_.windows[0].dailyLog);
  EXPECT_EQ(windows_.windows[0].sample, 3);
  EXPECT_EQ(windows_.windows[1].title, "ICD1 File Data");
  EXPECT_EQ(windows_.windows[1].sample, 2);
}

TEST_F(ClaimExtras, TheAspDailyFileHasItsIntervalsInEveryLoad) {
  Install({Row(0, 59, kAnalysisWindow | kOccupancyIntervals, &kAspDaily)});
  g_Scripts[0].open = 4;
  g_Scripts[0].effect = [](const ReaderCall& call) {
    if (call.mode == READER_OPEN) {
      g_SampleOccupied[2] = 3;
      g_SampleOccupied[3] = 3;
    }
  };
  // A quiet load on purpose: the portal rows leave g_OccupancyCount at 0 in this mode, while this
  // row must still find samples 2 and 3 as one interval with state 3.
  LoadQuietly(File("asp.txt"));
  g_QuietLoad = 0;
  ASSERT_EQ(g_OccupancyCount, 1);
  EXPECT_EQ(g_OccupancyStart[0], 2);
  EXPECT_EQ(g_OccupancyEnd[0], 4);
  EXPECT_EQ(g_OccupancyState[0], 3);
}

// An interval as the tests compare it, from its first sample to the one after its last. One still
// open at the end of the file ends one past the last sample, as 9 to 10 for nine samples.
struct Interval {
  int start, end, state;
  bool operator==(const Interval&) const = default;
};

TEST(Occupancy, EachReaderFamilyOpensAndClosesByItsOwnCodes) {
  struct Case {
    OccupancyRule rule;
    std::vector<int> states;  // samples 1 ..
    std::vector<Interval> expected;
  };
  // For the daily log, 5 opens and both 4 and 0 close: of 5, 5, 4, 5, 0 the first interval ends at
  // sample 3 and the second at 5. The ASP intervals may touch, as sample 4 both ends the one with
  // state 2 and starts the one with state 3.
  const Case cases[] = {
      // A 2 inside a portal passage neither closes it nor opens another; the last stays open.
      {OccupancyRule::Portal, {0, 1, 1, 2, 0, 1, 0, 0, 1}, {{2, 5, 0}, {6, 7, 0}, {9, 10, 0}}},
      {OccupancyRule::DailyLog, {5, 5, 4, 5, 0}, {{1, 3, 0}, {4, 5, 0}}},
      // An ASP sample that changes from one alarm state to another opens the next interval.
      {OccupancyRule::Asp, {0, 2, 2, 3, 3, 0, 4}, {{2, 4, 2}, {4, 6, 3}, {7, 8, 4}}},
  };
  for (const Case& c : cases) {
    std::fill(std::begin(g_SampleOccupied), std::end(g_SampleOccupied), 0);
    // The copy starts at index 1 because samples count from 1, and the record count tells the rule
    // where they end.
    std::copy(c.states.begin(), c.states.end(), g_SampleOccupied + 1);
    g_RecordCount = static_cast<int>(c.states.size());
    ComputeOccupancyIntervals(c.rule);
    std::vector<Interval> found;
    for (int k = 0; k < g_OccupancyCount; ++k) {
      // The state is compared for the ASP rule only; for the others a 0 is put in its place on
      // both sides.
      found.push_back({g_OccupancyStart[k], g_OccupancyEnd[k], c.rule == OccupancyRule::Asp ? g_OccupancyState[k] : 0});
    }
    EXPECT_EQ(found, c.expected) << static_cast<int>(c.rule);
    // The value is 2 after each rule, although the cases give 3, 2 and 3 intervals, so it is not a
    // count of them.
    EXPECT_EQ(g_OccupancyFound, 2);
  }
  // These tests have no fixture to reset the globals, so they clear the samples and the record
  // count themselves.
  std::fill(std::begin(g_SampleOccupied), std::end(g_SampleOccupied), 0);
  g_RecordCount = 0;
}

TEST(Occupancy, APortalFileKeepsAHundredIntervalsAndADailyLogAThousand) {
  g_RecordCount = 4000;
  // Odd samples open and even ones close, which makes 2000 passages, more than either rule keeps.
  for (int r = 1; r <= g_RecordCount; ++r) g_SampleOccupied[r] = r % 2;  // 1 opens (portal), 0 closes
  ComputeOccupancyIntervals(OccupancyRule::Portal);
  EXPECT_EQ(g_OccupancyCount, 100);
  for (int r = 1; r <= g_RecordCount; ++r) g_SampleOccupied[r] = r % 2 == 1 ? 5 : 4;
  ComputeOccupancyIntervals(OccupancyRule::DailyLog);
  EXPECT_EQ(g_OccupancyCount, 1000);
  // The earliest intervals are the ones kept: interval k starts at sample 2k + 1, so the last one
  // kept, 999, starts at 1999.
  EXPECT_EQ(g_OccupancyStart[999], 1999);
  std::fill(std::begin(g_SampleOccupied), std::end(g_SampleOccupied), 0);
  g_RecordCount = 0;
  ClearOccupancyIntervals();
}

// ---- P, Y, D: the questions ---------------------------------------------------------------------------

TEST_F(ClaimExtras, TheProfileQuestionCountsAnythingButNoAsYesAndIsNotAskedQuietly) {
  struct Case {
    bool quiet;
    int answer;  // 0: no box expected
    int systemType;
  };
  // Yes gives the system type 99 and the profile; No and a quiet load both leave 0 and no profile.
  // The quiet case queues no answer because no box may come up.
  for (const Case c : {Case{false, platform::IDYES, 99}, Case{false, platform::IDNO, 0}, Case{true, 0, 0}}) {
    ResetScripts();
    host_->ClearRecords();
    Install({Row(0, 28, kProfileQuestion, &kAram)});
    g_Scripts[0].effect = [](const ReaderCall& call) {
      if (call.mode == READER_OPEN) g_ProfilePresent = 1;
    };
    if (c.answer != 0) host_->QueueAnswer(c.answer, "independant count-rate profile data.\n\nDisplay profile too?");
    // The open-file command opens the chart when the completion asks for it.
    const LoadRun run = c.quiet ? LoadQuietly(File("aram.xml")) : Load(File("aram.xml"));
    g_QuietLoad = 0;
    // g_ProfileChartEnabled counts only if the completion asks for the chart; -1 stands for no
    // chart at all, which keeps it apart from a chart opened without the profile.
    const int chartWithProfile = run.completion.showChart ? g_ProfileChartEnabled : -1;
    EXPECT_EQ(g_SystemType, c.systemType);
    EXPECT_EQ(chartWithProfile, c.systemType == 99 ? 1 : -1) << "the chart opens on the profile";
    EXPECT_EQ(g_CountRateProfile, c.systemType == 99 ? 1 : 0);
    if (c.answer != 0) {
      ASSERT_EQ(host_->Boxes().size(), 1u);
      EXPECT_EQ(host_->Boxes()[0].caption, " Count-Rate Profile Found");
    }
  }
}

ClaimContext g_lastClaim;
// Installed as the claimState step, this copies the claim out of the load so that a test can look
// at it afterwards. The step runs once the profile question is settled, so profileWanted already
// holds the answer. The copy's row pointer should not be followed after the rows have been
// replaced.
void KeepClaim(ClaimContext& claim) { g_lastClaim = claim; }
const ClaimSteps kKeepClaim = {.claimState = KeepClaim};

TEST_F(ClaimExtras, TheN42ProfileQuestionIsForFilesWithOneDataType) {
  for (const int identifier : {0, 1}) {
    ResetScripts();
    host_->ClearRecords();
    ProbeRow row = Row(0, 40, kCorruptStringWarning | kProfileQuestion | kAnalysisWindow);
    row.steps = &kKeepClaim;
    Install({row});
    // Both files report a count-rate profile at the open; only the identifier flag differs, so it
    // alone decides whether the question is asked.
    g_Scripts[0].effect = [identifier](const ReaderCall& call) {
      if (call.mode != READER_OPEN) return;
      g_CountRateProfile = 1;
      g_RpmHasIdentifier = identifier;
    };
    // An answer is queued only where a box is expected; with the flag set, the claim must end with
    // profileWanted false and no box.
    if (identifier == 0) host_->QueueAnswer(platform::IDYES, "may not be directly related to the spectra.");
    Load(File("n42.n42"));
    EXPECT_EQ(g_lastClaim.profileWanted, identifier == 0);
    EXPECT_EQ(host_->Boxes().size(), identifier == 0 ? 1u : 0u);
  }
}

// Four loads in a row share the globals: one without survey data, one whose question is closed,
// one answered with a tick to remember it, and one that must use the remembered answer. Their
// order matters, since each builds on what the one before left.
TEST_F(ClaimExtras, ClosingTheSurveyQuestionEndsTheLoadAndATickedAnswerStands) {
  ProbeRow row = Row(0, 39, kSurveyQuestion);
  row.systemType = 102;
  Install({row});
  Load(File("first.n42"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_SystemType, 102) << "no survey file: nothing asked";

  // The first load's calls are dropped so that the count of opens below belongs to the closed
  // question alone.
  g_Scripts[0].calls.clear();
  g_Scripts[0].effect = [](const ReaderCall& call) {
    // The survey is reported at detection, so the question can come before the reader opens the
    // file; closing it then leaves READER_OPEN uncalled.
    if (call.mode == READER_DETECT) g_OneSecondSurveyFound = 123;
  };
  AnswerDialogs({0});
  Load(File("survey.n42"));
  EXPECT_EQ(asked_, std::vector<int>{5});
  EXPECT_EQ(g_SpecialMessageTitle, " One Second Survey Data Found");
  EXPECT_EQ(g_Scripts[0].Count(READER_OPEN), 0);
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(g_Busy, 0);

  asked_.clear();
  AnswerDialogs({1}, /*remember=*/1);
  Load(File("survey.n42"));
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_EQ(g_SurveyChoice, 1);
  EXPECT_EQ(g_SystemType, 0) << "the significant spectra alone";
  EXPECT_EQ(g_SurveyChoiceMemory, 1);

  asked_.clear();
  // No answers are left by now, so a question asked here would count as closed and the load would
  // fail, besides showing up in asked_.
  Load(File("survey.n42"));
  EXPECT_TRUE(asked_.empty()) << "the remembered answer is used";
  EXPECT_EQ(g_SurveyChoice, 1);
  EXPECT_EQ(g_ScriptLoadedBy[0], 1);
}

TEST_F(ClaimExtras, ChoosingTheSecondRpmDataTypeHandsTheFileToTheNextRow) {
  ProbeRow rpm =
      Row(0, 30, kCorruptStringWarning | kDataSetQuestion | kSampleWindow | kOccupancyIntervals, &kPortalRpm);
  // Refusing the claim has to pass the file on quietly to the next row in place of ending the
  // load, so the second row must stand after this one in the chain.
  rpm.failure = {FailureMessage::Next};
  Install({rpm, Row(1, 31, kCorruptStringWarning | kSampleWindow | kOccupancyIntervals)});
  g_Scripts[0].effect = [](const ReaderCall& call) {
    if (call.mode == READER_DETECT) g_RpmHasIdentifier = 1;
  };
  // Answer 2 picks the second data type. The first row then gives up before its open, and
  // g_UseSecondDataType carries the choice to the row that takes over.
  AnswerDialogs({2});
  Load(File("rpm.n42"));
  EXPECT_EQ(asked_, std::vector<int>{0});
  EXPECT_EQ(g_Scripts[0].Count(READER_OPEN), 0);
  EXPECT_EQ(g_UseSecondDataType, 1);
  EXPECT_EQ(g_ScriptLoadedBy[1], 1) << "the next row loads the same file";
}

TEST_F(ClaimExtras, TheRunQuestionIsAskedOnlyForSeveralRuns) {
  struct Case {
    int runs;
    std::vector<int> asked;
    int selected;
  };
  for (const Case& c : {Case{1, {0}, 1}, Case{3, {0, 1}, 2}}) {
    ResetScripts();
    asked_.clear();
    Install({Row(0, 30, kDataSetQuestion, &kPortalRpm)});
    g_Scripts[0].effect = [c](const ReaderCall& call) {
      if (call.mode != READER_DETECT) return;
      g_RpmHasIdentifier = 1;
      g_RpmRunCount = c.runs;
    };
    // The 1 keeps the first data type; the 2 merely confirms the run question and stays unused
    // when there is one run.
    AnswerDialogs({1, 2});
    Load(File("runs.n42"));
    EXPECT_EQ(asked_, c.asked) << c.runs;
    EXPECT_EQ(g_SelectedRun, c.selected);
    EXPECT_EQ(g_UseSecondDataType, 0);
    EXPECT_EQ(g_ScriptLoadedBy[0], 1);
  }
}

TEST_F(ClaimExtras, ClosingAnRpmQuestionEndsTheLoadWithNoFile) {
  struct Case {
    std::vector<int> answers;
    int runs;
  };
  // The first case closes the data-set question; the second answers it and closes the run
  // question, which comes up because there are 4 runs.
  for (const Case& c : {Case{{0}, 1}, Case{{1, 0}, 4}}) {
    ResetScripts();
    // The row in slot 1 stands first and loads good.dat, so that a spectrum is on display which
    // the closed question must clear.
    Install({Row(1, 1, kNoExtras), Row(0, 30, kDataSetQuestion, &kPortalRpm)});
    Load(File("good.dat"));
    ASSERT_EQ(g_SpectrumLoaded, 1);

    ResetScripts();
    // ResetScripts took detection away from both slots. Only slot 0 gets it back, so the row in
    // front no longer claims the file and the RPM row is reached.
    g_Scripts[0].detect = 1;
    g_Scripts[0].effect = [c](const ReaderCall& call) {
      if (call.mode != READER_DETECT) return;
      g_RpmHasIdentifier = 1;
      g_RpmRunCount = c.runs;
    };
    // Set to a value other than 0 so that the check below can see it being cleared.
    g_PortalReaderState = 1;
    AnswerDialogs(c.answers);
    Load(File("rpm.n42"));
    EXPECT_EQ(g_Scripts[0].Count(READER_OPEN), 0);
    EXPECT_EQ(g_SpectrumLoaded, 0) << "the display is reset for interactive loads too";
    EXPECT_EQ(g_PortalReaderState, 0);
    EXPECT_EQ(g_Busy, 0);
  }
}

TEST_F(ClaimExtras, ABatchOfTwoBinningFilesAsksOnceAndAnInteractiveLoadForgets) {
  Install({Row(0, 34, kCorruptStringWarning | kDataSetQuestion | kAnalysisWindow, &kRsiBinnings)});
  g_Scripts[0].effect = [](const ReaderCall& call) {
    // A status of 2 at detection is what brings up the binning question, mode 6, and here it is
    // asked even in a quiet load.
    if (call.mode == READER_DETECT) g_ReadStatusCode = 2;
  };
  // The answers differ on purpose: had the second file asked again, it would have taken the 1, and
  // g_DataSetChoice would not be 2.
  AnswerDialogs({2, 1});
  LoadQuietly(File("one.n42"));
  EXPECT_EQ(asked_, std::vector<int>{6});
  EXPECT_EQ(g_BatchBinningChoice, 2);
  LoadQuietly(File("two.n42"));
  EXPECT_EQ(asked_.size(), 1u) << "the batch keeps the first answer";
  EXPECT_EQ(g_DataSetChoice, 2);
  g_QuietLoad = 0;

  Load(File("three.n42"));
  EXPECT_EQ(asked_, (std::vector<int>{6, 6}));
  EXPECT_EQ(g_DataSetChoice, 1);
  // The interactive load asks afresh and also clears the batch's choice, so a later batch starts
  // with its own question.
  EXPECT_EQ(g_BatchBinningChoice, 0);
}

TEST_F(ClaimExtras, ClosingTheBinningQuestionEndsTheLoadAndFailsABatchFile) {
  Install({Row(0, 34, kDataSetQuestion, &kRsiBinnings)});
  g_Scripts[0].effect = [](const ReaderCall& call) {
    if (call.mode == READER_DETECT) g_ReadStatusCode = 2;
  };
  AnswerDialogs({0});
  LoadQuietly(File("one.n42"));
  // In a batch there is no box to report the closed question; -1 in g_QuietLoad marks the file as
  // failed. The closed dialog must not be remembered as a choice either.
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_EQ(g_BatchBinningChoice, 0);
  EXPECT_EQ(g_Scripts[0].Count(READER_OPEN), 0);
  g_QuietLoad = 0;
}

}  // namespace
