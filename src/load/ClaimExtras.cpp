/*
 * Carries out the questions, windows and checks that accompany the loading of a claimed file. The
 * question steps answer with a verdict: Continue lets the load go on, and Ended follows a question
 * that was refused, after the load's state has been cleared. Several functions first look for the
 * reader's own form of the step and otherwise use the general one. The analysis and sample windows
 * share g_DataWindowOpen, so whichever opens first keeps the other from opening. Answers pass
 * through globals, which are preset before a dialog runs and read after it.
 */
#include "load/ClaimExtras.h"

#include <algorithm>

#include "app/AppUpcalls.h"
#include "app/CProgressBarDlg.h"
#include "app/MainLayout.h"
#include "app/PromptDialogs.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/Occupancy.h"
#include "load/ProbeChain.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"

namespace {

constexpr int kSurveyFileMark = 123;
constexpr int kTwoBinningsFound = 2;
constexpr int kBinningMode = 6;

void Warn(const std::string& text, const char* caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

void AnchorDataWindow() {
  const platform::Rect main = platform::Host().MainWindowRect();
  // The anchor is the main window's top right corner, stored with the top first.
  g_DataWindowAnchor = {main.top, main.right};
}

void CreateDataWindow(const std::string& title, bool resultsMode, const std::string& text, bool dailyLog,
                      int sample) {
  // Without an installed window service the call does nothing.
  if (FileInfoWindows* windows = LoadUpcallTable().fileInfoWindows) {
    windows->CreateClaimDataWindow(title, resultsMode, text, dailyLog, sample);
  }
}

namespace {


// The end of an RPM load whose question was closed.  The display always goes back to no file:
// the front end already named the new file, so the old spectrum must not stay under its name.
StepVerdict EndRpmLoad() {
  g_PortalReaderState = 0;
  g_DialectSaicRpm8 = 0;
  EndLoadWithoutFile();
  return StepVerdict::Ended;
}

// The reader's own form of an extra, when its steps name one.
template <typename Hook>
Hook OwnForm(const ClaimContext& claim, Hook ClaimSteps::*hook) {
  // Gives null when the claim has no row, the row has no steps or the steps leave this hook empty;
  // the callers then fall back on the general form.
  const ClaimSteps* steps = claim.row != nullptr ? claim.row->steps : nullptr;
  return steps != nullptr ? steps->*hook : nullptr;
}

}  // namespace

// Asks up to two questions through one dialog, told apart by g_DataSetDialogMode: 0 for the data
// set, 1 for the run. The choice is preset to 1, so a file without an identifier goes on as if 1
// had been answered. An answer of 0 to either question ends the load.
StepVerdict AskRpmDataSet(ClaimContext&) {
  g_DataSetDialogMode = 0;
  g_DataSetChoice = 1;
  if (g_RpmHasIdentifier > 0 && AskDataSetChoice() == 0) return EndRpmLoad();
  if (g_DataSetChoice == 2) {
    // Choice 2 leaves the portal path, so the portal flags are cleared before Next is returned.
    g_UseSecondDataType = 1;
    g_PortalReaderState = 0;
    g_DialectSaicRpm8 = 0;
    return StepVerdict::Next;
  }
  g_UseSecondDataType = 0;
  g_SelectedRun = 1;
  // Only a file of several runs asks which one to show.
  if (g_RpmRunCount > 1) {
    g_DataSetDialogMode = 1;
    if (AskDataSetChoice() == 0) return EndRpmLoad();
  }
  return StepVerdict::Continue;
}

StepVerdict AskRsiBinning(ClaimContext&) {
  g_DataSetChoice = 1;
  // A quiet load asks once: if the first file is answered with 2, g_BatchBinningChoice becomes 2
  // and the following quiet files take it without a dialog. A load that is not quiet resets it to
  // 0, so the answer does not outlive the batch.
  if (g_QuietLoad > 0 && g_BatchBinningChoice >= 1) {
    g_DataSetChoice = g_BatchBinningChoice;
  } else {
    g_BatchBinningChoice = 0;
  }
  if (g_ReadStatusCode != kTwoBinningsFound || g_BatchBinningChoice != 0) return StepVerdict::Continue;

  CloseProgressWindow();
  g_DataSetDialogMode = kBinningMode;
  // The remembered answer counts only if it was given to this same question, because other modes
  // of the dialog share the memory.
  if (g_DataSetChoiceMemory != 0 && g_LastDataSetDialogMode == kBinningMode) {
    g_DataSetChoice = g_DataSetChoiceMemory;
  } else {
    AskDataSetChoice();
  }
  // The answer is read from the global, which both branches above fill; a remembered answer is
  // never 0, so only the dialog can lead here.
  if (g_DataSetChoice == 0) {
    g_BatchBinningChoice = 0;
    EndLoadWithoutFile();
    return StepVerdict::Ended;
  }
  if (g_QuietLoad > 0) g_BatchBinningChoice = g_DataSetChoice;
  return StepVerdict::Continue;
}

bool RowHasExtra(const ProbeRow& row, ClaimExtra extra) { return (row.extras & extra) != 0; }

void WarnCorruptStrings() {
  // A single corrupt character is tolerated; the warning starts at two.
  if (g_CorruptCharCount <= 1 || g_QuietLoad != 0) return;
  Warn(platform::FormatPrintf("Possible corrupted strings found = %ld bytes  ", static_cast<long>(g_CorruptCharCount)),
       "XML File Warning");
}

void ShowAnalysisWindow(const ClaimContext& claim) {
  if (auto own = OwnForm(claim, &ClaimSteps::analysisWindow)) return own(claim);
  OpenAnalysisWindow(claim, AnalysisWindowForm{});
}

void OpenAnalysisWindow(const ClaimContext& claim, const AnalysisWindowForm& form) {
  const std::string& text = form.recordText ? g_RecordAnalysisText : g_FileAnalysisText;
  // Checked before any flag is set, so a refused call leaves g_DataWindowWanted and the anchor
  // unchanged.
  if (g_DataWindowOpen != 0 || text.empty() || g_QuietLoad != 0) return;

  if (g_FileParametersOpen == 0) OnFileParameters();
  AnchorDataWindow();
  g_DataWindowWanted = 1;
  g_DataWindowOpen = 1;
  CreateDataWindow(form.title, true, text, false, form.sampleOfFirstRead ? claim.firstReadResult : 0);
}

void OpenFileParametersWindow() {
  if (g_FileParametersOpen == 0) OnFileParameters();
}

// Open results -1 and -2 are turned into one empty record, so that the load can go on without a
// spectrum; other results pass through untouched.
StepVerdict Icd2EmptyRecordStep(ClaimContext& claim) {
  if (claim.openResult != -1 && claim.openResult != -2) return StepVerdict::Continue;
  constexpr int kEmptyChannels = 1024;
  constexpr int kEmptyCleared = 5000;
  // Stores 1 for a result of -1 and 2 for -2.
  g_Icd2NoSpectrumState = -claim.openResult;
  SetReadChannelCount(kEmptyChannels);
  g_ReadCalibCoeffs[3] = 1.0;  // the gain
  // Counts start at element 1. Clearing 5000 elements goes well beyond the 1024 channels, so
  // counts left there by an earlier read disappear too.
  std::fill(g_ReadCounts + 1, g_ReadCounts + 1 + kEmptyCleared, 0.0);
  claim.records = 1;
  // The record is complete at this point, and reading is to be skipped.
  claim.skipRead = true;
  return StepVerdict::Continue;
}

void ShowIcd2AnalysisWindow(const ClaimContext& claim) {
  OpenAnalysisWindow(claim, {.title = "ICD2: Analysis Results", .sampleOfFirstRead = true});
}

void ShowRecordAnalysisWindow(const ClaimContext& claim) { OpenAnalysisWindow(claim, {.recordText = true}); }

void ShowSampleWindow(const ClaimContext& claim) {
  if (auto own = OwnForm(claim, &ClaimSteps::sampleWindow)) return own(claim);
  OpenSampleWindow(claim, SampleWindowForm{});
}

void OpenSampleWindow(const ClaimContext& claim, const SampleWindowForm& form) {
  // The slot and the file parameters window are set up even when the data window is not opened,
  // because both come before the return below.
  g_DisplaySlot = 1;
  if (g_FileParametersOpen == 0) OnFileParameters();
  g_DataWindowWanted = 0;
  if (g_DataWindowOpen != 0 || g_QuietLoad != 0) return;

  AnchorDataWindow();
  g_DataWindowOpen = 1;
  const int sample = form.sampleOfFirstRead ? claim.firstReadResult : g_RecordCount;
  CreateDataWindow(form.title, false, "", form.dailyLog, sample);
  // Reached only when the window was really opened, and then only for rows that ask for occupancy
  // intervals.
  if (claim.row != nullptr && RowHasExtra(*claim.row, kOccupancyIntervals)) ComputeOccupancyIntervals(form.occupancy);
}

void ShowDailyLogSampleWindow(const ClaimContext& claim) {
  OpenSampleWindow(claim, {.title = " RPM Daily Log Data", .dailyLog = true, .occupancy = OccupancyRule::DailyLog});
}

void ShowFirstReadSampleWindow(const ClaimContext& claim) { OpenSampleWindow(claim, {.sampleOfFirstRead = true}); }

void ComputeAspOccupancy(ClaimContext&) { ComputeOccupancyIntervals(OccupancyRule::Asp); }

void CheckBoundaryEnergies() {
  if (g_ReadBoundaryEnergies != 1) return;
  // Keeps the search below inside the array, whatever count the file gave.
  const int count = std::clamp(g_ReadChannelEnergyCount, 0, kReadChannelEnergyElements);
  // Each channel needs a lower and an upper boundary, so 1024 channels need 1025 entries.
  const bool tooFew = count < g_ReadChannelCount + 1;
  // A boundary below the one before it (or not a number) gives a channel a negative width: no
  // energy of the spectrum could be shown or saved from such a table, so the file's polynomial
  // stands instead.
  const bool stepsBack = !tooFew && std::adjacent_find(g_ReadChannelEnergies, g_ReadChannelEnergies + count,
                                                        [](double a, double b) { return !(b >= a); }) !=
                                        g_ReadChannelEnergies + count;
  if (!tooFew && !stepsBack) return;
  Warn(tooFew ? "Too few energy boundaries! \n\nIgnoring file calibration."
              : "Energy boundaries do not rise! \n\nIgnoring file calibration.",
       "File Calibration Error");
  // Flag and count are cleared together, so that nothing later takes the rejected entries for a
  // table.
  g_ReadBoundaryEnergies = 0;
  g_ReadChannelEnergyCount = 0;
}

void MarkFewBinSpectrum() {
  if (g_ReadIcdType != 11) return;
  g_FewBinSpectrum = 1;
  // Regions stay only if the user's keep flag is 1, and peak labels only if the file brought its
  // own.
  if (g_KeepRoisOnLoad != 1) g_RoiCount = 0;
  if (g_FileHasPeakLabels != 1) g_PeakLabelCount = 0;
}

namespace {

// The count-rate profile question, when the file has a profile.
bool AskProfile(bool present, const std::string& text) {
  if (!present) return false;
  // Comes before the quiet test, so the keyboard focus moves to the plot even when no question is
  // asked.
  GetPlotHost().FocusPlotKeys();
  if (g_QuietLoad != 0) return false;
  const int answer = platform::Host().MessageBox(text, " Count-Rate Profile Found",
                                                 platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
  // Anything but a No counts as consent.
  return answer != platform::IDNO;
}

}  // namespace

bool AskProfileQuestion(ClaimContext& claim) {
  if (auto own = OwnForm(claim, &ClaimSteps::profileQuestion)) return own(claim);
  // A file with an identifier is not asked about its profile here.
  return AskProfile(g_CountRateProfile == 1 && g_RpmHasIdentifier == 0,
                    std::string("This file contains count-rate profile data that") +
                        "\nmay not be directly related to the spectra." + "\n\nDisplay profile too?");
}

bool AskAramProfileQuestion(ClaimContext&) {
  return AskProfile(g_ProfilePresent == 1,
                    std::string("This file contains independant count-rate profile data.") + "\n\nDisplay profile too?");
}

void ApplyAramProfile(ClaimContext& claim) {
  // A No leaves all three settings as they were.
  if (!claim.profileWanted) return;
  g_SystemType = 99;
  g_ProfileChartEnabled = 1;
  g_CountRateProfile = 1;
}

StepVerdict AskSurveyQuestion() {
  // Without a remembered answer the choice is 3, and that is also what a quiet load goes on with.
  g_SurveyChoice = g_SurveyChoiceMemory > 0 ? g_SurveyChoiceMemory : 3;
  if (g_OneSecondSurveyFound != kSurveyFileMark || g_QuietLoad != 0 || g_SurveyChoiceMemory != 0) {
    return StepVerdict::Continue;
  }
  UpdateDialogCentre();
  g_SpecialMessagePos = {g_DialogCentreX - 50, g_DialogCentreY + 100};
  g_SpecialMessageKind = 5;
  g_SpecialMessageTitle = " One Second Survey Data Found";
  g_SpecialMessageText =
      "This file contains multiple 1 second spectra.\nDo you want to load the significant spectra, \nthe 1 second "
      "spectra only, or both?";
  // Enter keeps the preset answer: everything.
  g_SpecialMessageAnswer = g_SurveyChoice;
  // Cleared before the dialog runs, so that a tick from an earlier message is not taken for one
  // given here.
  g_SpecialMessageRemember = 0;
  RunPromptDialog(PromptDialog::SpecialMessage);
  RedrawPlotWithAxes();

  const int answer = g_SpecialMessageAnswer;
  // Answer 0 refuses the file: its path, the progress window and the display are cleared before
  // the load ends.
  if (answer == 0) {
    g_FileDevicePath.clear();
    g_ProgressShowRecordText = 0;
    CloseProgressWindow();
    ClearDisplayOfRefusedFile(&ClearSecondSpectrum);
    return StepVerdict::Ended;
  }
  g_SurveyChoice = answer;
  // Answering 2 with the tick set stores 2; the next survey file then starts with choice 2 and
  // returns before the dialog.
  if (g_SpecialMessageRemember == 1) g_SurveyChoiceMemory = answer;
  return StepVerdict::Continue;
}

StepVerdict AskDataSetQuestion(ClaimContext& claim) {
  if (auto own = OwnForm(claim, &ClaimSteps::dataSetQuestion)) return own(claim);
  return StepVerdict::Continue;
}
