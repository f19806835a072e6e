// What both analysis buttons do before matching: the channel-mode warning, the shielding
// question, the undo steps, emptied ROIs and list, the headers and the captions of an early stop.
#include "nuclides/IdentAnalysisRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdentLibraryFixture.h"
#include "app/AppUpcalls.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/Text.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/ResultsPanel.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "support/IdentPageDouble.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

using namespace nuclides;

// Runs StartAnalysis with a scripted shielding question and collects message boxes, upcalls and
// panel captions, so a test can tell how far a start got and what it touched on the way.
class IdentAnalysisRunTest : public identfix::IdentLibraryTest {
 protected:
  void SetUp() override {
    IdentLibraryTest::SetUp();
    DefaultControls().Clear();
    // 1 lets the analysis start; the channel-mode test sets 0 to be refused.
    g_StoredCalibrationChoice = 1;
    // Two old results stand in the list, so a count of 2 afterwards means untouched and 0 means
    // emptied.
    g_IdentResults.count = 2;
    g_IdentResults.rows[0].name = "Old";
    host_->SetMainWindowRect({100, 200, 900, 800});
    // Each question uses up the next queued pair. The answer travels through the two globals, not
    // through the return value, which is 1 each time. With an empty queue the globals keep their
    // earlier values, so a test that expects a question has to queue its answer first.
    AppUpcallTable().runPromptDialog = [this](PromptDialog d) {
      EXPECT_EQ(d, PromptDialog::SpecialMessage);
      ++questions_;
      if (!answers_.empty()) {
        g_SpecialMessageAnswer = answers_.front().first;
        g_SpecialMessageRemember = answers_.front().second;
        answers_.erase(answers_.begin());
      }
      return 1;
    };
    // Captions pile up with every paint; the tests read the last one.
    page_.onPaint = [this](const PanelPicture& p) { captions_.push_back(p.caption); };
  }
  void TearDown() override {
    DefaultControls().Clear();
    IdentLibraryTest::TearDown();
  }
  // A flat spectrum: the finder finds nothing, so each start ends at "No Matches Found".
  static void FlatSpectrum() {
    // Channel c is stored in element c + 1, so element 0 stays unused.
    g_PrimaryChannelCount = 99;
    for (int c = 0; c < 99; ++c) g_PrimaryCounts[c + 1] = 10.0;
  }
  // Compares the whole text of a call, number included.
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : log_.Calls()) n += c == call ? 1 : 0;
    return n;
  }

  // Members are constructed before SetUp runs, so the host, page and log are in place when it uses
  // them.
  ScriptedHostGuard host_;
  IdentPageDouble page_;
  UpcallLog log_;
  std::vector<std::pair<int, int>> answers_;  // answer and check box, per question
  int questions_ = 0;
  std::vector<std::string> captions_;
};

TEST_F(IdentAnalysisRunTest, ChannelModeWarnsAndChangesNothing) {
  // Refusal comes before any change: the results and both ROIs survive, and not even an undo step
  // is recorded.
  g_StoredCalibrationChoice = 0;
  g_RoiCount = 2;
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::ChannelMode);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text,
            "Cannot run identification.\nCalibration is set to \"Channel Number.\"\n\nPress \"Cntl-K\" to switch to energy.");
  EXPECT_EQ(host_->Boxes()[0].caption, " Warning");
  EXPECT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_RoiCount, 2);
  EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(IdentAnalysisRunTest, ShieldingQuestionAnswers) {
  g_ShieldThickness = 2.5;
  g_ShieldMaterialIndex = 6;
  g_AbsorberMaterialCount = 14;
  // Starts that get past the question now end at NoPeaks, which sets them apart from a cancelled
  // one.
  FlatSpectrum();
  // Cancel: nothing changed.
  answers_ = {{0, 0}};
  // The answer codes are 0 for cancel, 1 for keeping the shielding and 2 for dropping it.
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::Cancelled);
  EXPECT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_SpecialMessageKind, 4);
  EXPECT_EQ(g_SpecialMessageTitle, "Warning: Non-Zero Shielding");
  EXPECT_EQ(g_SpecialMessageText, "Do you want the selected shielding \nto apply to the identification search?\n( 2.5 cm of " +
                                      platform::Trimmed(g_AbsorberMaterials[6].name) + " )");
  EXPECT_EQ(g_SpecialMessagePos.x, 450);
  EXPECT_EQ(g_SpecialMessagePos.y, 600);
  // Yes with the check box: the shielding stays, and the question is not asked again.
  answers_ = {{1, 1}};
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::NoPeaks);
  EXPECT_DOUBLE_EQ(g_ShieldThickness, 2.5);
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::NoPeaks);
  // Two questions for three starts: one for the cancelled start and one for the first yes; the
  // remembered answer covers the third.
  EXPECT_EQ(questions_, 2);
  // "No Shielding": the thickness and its slider go to 0.
  g_ShieldQuestionOff = 0;
  // Begins at -1, which is no valid thickness, so a later 0.0 proves that the page was told.
  double slider = -1;
  page_.onShowThickness = [&](double cm) { slider = cm; };
  answers_ = {{2, 0}};
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::NoPeaks);
  EXPECT_EQ(g_ShieldThickness, 0.0);
  EXPECT_EQ(slider, 0.0);
  // The second analysis never asks.
  g_ShieldThickness = 1.0;
  // The thickness is 1.0 again and the question is switched on, yet the count stays at 3.
  EXPECT_EQ(StartAnalysis(AnalysisKind::Merix), StartOutcome::NoPeaks);
  EXPECT_EQ(questions_, 3);
}

TEST_F(IdentAnalysisRunTest, NoSpectrumCaptionsThePanel) {
  g_SpectrumLoaded = 0;
  // A leftover width coefficient; it has to be cleared even though the start stops early for want
  // of a spectrum.
  g_ClassFwhmCoeffs[1][1] = 2.0;
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::NoSpectrum);
  EXPECT_EQ(captions_.back(), "No Spectrum Loaded");
  // Unlike the channel-mode refusal, this stop comes after the old results have been emptied.
  EXPECT_EQ(g_IdentResults.count, 0);
  EXPECT_EQ(g_ClassFwhmCoeffs[1][1], 0.0);
  EXPECT_EQ(Count("RecordUndoStep 55"), 0);
  EXPECT_FALSE(DefaultControls().ControlAt(kClearButtonId).enabled);
  EXPECT_EQ(DefaultControls().ControlAt(kTelvaButtonId).text, "Telva's Analysis");
  EXPECT_EQ(DefaultControls().ControlAt(kMerixButtonId).text, "Merix's Analysis");
}

TEST_F(IdentAnalysisRunTest, RoisAndResultLabelsGoWithTheirUndoSteps) {
  FlatSpectrum();
  g_RoiCount = 3;
  g_PeakLabelCount = 1;
  g_ResultLabelMode = 1;
  EXPECT_EQ(StartAnalysis(AnalysisKind::Merix), StartOutcome::NoPeaks);
  // The next two lines index the log, so it must hold both calls.
  ASSERT_GE(log_.Calls().size(), 2u);
  // The order matters: the step for the ROIs comes before the one for the result labels.
  EXPECT_EQ(log_.Calls()[0], "RecordUndoStep 27");
  EXPECT_EQ(log_.Calls()[1], "RecordUndoStep 55");
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_PeakLabelCount, 0);
  EXPECT_FALSE(DefaultControls().ControlAt(1267).shown);
  // The header depends on the analysis: "Peak Matches" for Merix here, "Confidence" for Telva
  // below.
  EXPECT_EQ(DefaultControls().ControlAt(kConfidenceHeaderId).text, "Peak Matches");
  EXPECT_EQ(captions_.back(), "No Matches Found");
  EXPECT_EQ(g_ShownResultsAnalysis, 2);
  // Undo suspended: no step at all.
  log_.Clear();
  g_RoiCount = 3;
  // While this is set no undo step is recorded, but the ROIs are still emptied.
  g_Busy = 1;
  EXPECT_EQ(StartAnalysis(AnalysisKind::Telva), StartOutcome::NoPeaks);
  EXPECT_EQ(Count("RecordUndoStep 27") + Count("RecordUndoStep 55"), 0);
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(DefaultControls().ControlAt(kConfidenceHeaderId).text, "Confidence");
}

}  // namespace

namespace {

TEST_F(IdentAnalysisRunTest, ClearDisplayResetsTheShieldingEntries) {
  g_ShieldThickness = 2.5;
  g_ShieldMaxThickness = 40.0;
  g_ShieldMaterialIndex = 2;
  // The combo box needs at least three entries for selection 2 to exist.
  DefaultControls().SetComboItems(kShieldMaterialComboId, {"a", "b", "c"});
  ResetIdentificationEntries();
  EXPECT_EQ(g_ShieldThickness, 0.0);
  EXPECT_EQ(g_ShieldMaxThickness, 5.0);
  EXPECT_EQ(DefaultControls().ControlAt(kThicknessEditId).text, "0.0");
  EXPECT_EQ(DefaultControls().ControlAt(kMaxThicknessEditId).text, "5.0");
  // The thicknesses return to their defaults of 0.0 and 5.0, but the chosen material stays
  // selected.
  EXPECT_EQ(DefaultControls().ControlAt(kShieldMaterialComboId).selection, 2);
}

}  // namespace
