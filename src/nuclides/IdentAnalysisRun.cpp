/*
 * Runs either identification from a button click to the drawn list. StartAnalysis does the shared
 * part in a fixed order: checks that can stop the run, then undo steps and resets, then controls,
 * detector model and finder run. Only when it returns Proceed does a handler start its matching,
 * whose outcome goes to Finish. The steps communicate through the global stores, so the old ROIs,
 * labels and captions are gone before new peaks are made.
 */
#include "nuclides/IdentAnalysisRun.h"

#include <cstdio>

#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/Undo.h"
#include "nuclides/Absorbers.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/DetectorSettings.h"
#include "nuclides/IdentPreparation.h"
#include "nuclides/IdentPageView.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/ResultsPanel.h"
#include "nuclides/TelvaAnalysis.h"
#include "peaks/RoiCommands.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"

namespace nuclides {

namespace {

constexpr int kShieldingQuestionKind = 4;
enum ShieldAnswer { kShieldCancel = 0, kShieldYes = 1, kShieldNone = 2 };

void ShowCaption(const char* caption) {
  g_PanelCaption = caption;
  DrawResultsPanelNow(-2);
}

// Asks whether the shielding in force applies; false when the analysis is cancelled.
bool ConfirmShielding() {
  // The box is placed relative to the middle of the main window: for a window spanning 100 to 1100
  // across and 200 to 800 down it goes to (550, 600).
  const platform::Rect window = platform::Host().MainWindowRect();
  g_SpecialMessageKind = kShieldingQuestionKind;
  g_SpecialMessageTitle = "Warning: Non-Zero Shielding";
  g_SpecialMessageText = ShieldingQuestionText();
  g_SpecialMessagePos = {(window.left + window.right) / 2 - 50, (window.top + window.bottom) / 2 + 100};
  // Answer and remember flag are set before the dialog opens, so neither carries over from an
  // earlier message.
  g_SpecialMessageAnswer = kShieldYes;
  g_SpecialMessageRemember = 0;
  RunPromptDialog(PromptDialog::SpecialMessage);
  // An answer other than yes or none counts as a cancel and returns before the thickness or the
  // remembered choice is touched.
  if (g_SpecialMessageAnswer != kShieldYes && g_SpecialMessageAnswer != kShieldNone) return false;
  if (g_SpecialMessageAnswer == kShieldNone) {
    g_ShieldThickness = 0.0;
    if (IdentPageView* page = OpenIdentPage()) page->ShowThickness(0.0);
  }
  // Stored for both accepted answers; a 1 makes StartAnalysis skip the question from then on.
  g_ShieldQuestionOff = g_SpecialMessageRemember == 1 ? 1 : 0;
  return true;
}

// ROIs and the labels the identification made go: the list about to be made owns the peaks.
void EmptyRoisAndResultLabels() {
  // The undo step has to come before the counts are cleared, or it would record the emptied state.
  // Nothing is recorded while busy or when there is nothing to lose.
  if (g_Busy == 0 && (g_RoiCount > 0 || g_PeakLabelCount > 0)) RecordUndoStep(kUndoRoisAndLabels);
  g_RoiCount = 0;
  for (int slot = 0; slot < kRoiCapacity; ++slot) SetDefaultRoiSettings(slot);
  g_HighlightedRoi = 0;
  if (g_ResultLabelMode == 1) {
    EmptyPeakLabels();
    g_ResultLabelMode = 0;
    Controls().CheckCommand(kDisplayPeakLabelsCommand, false);
    Controls().ShowControl(kPeakLabelsButton, false);
  }
}

// Error and empty outcomes end in a caption and leave the shown and done flags alone. With rows
// present, the saved factors go back to 1.0 and the flags are set before the panel is drawn.
void Finish(MatchOutcome outcome) {
  if (outcome == MatchOutcome::Error) {
    ShowCaption(" Error Returned from Analysis ");
    return;
  }
  if (outcome == MatchOutcome::NoMatches || g_IdentResults.count == 0) {
    ShowCaption("No Matches Found");
    return;
  }
  IdentPageControls().ShowControl(kHeightSliderId, false);
  DrawHeightAdjustLabel(false);
  RedrawPlot();
  for (int i = 0; i < g_IdentResults.count; ++i) g_IdentResults.rows[i].savedFactor = 1.0;
  g_IdentResultsShown = 1;
  g_IdAnalysisDone = 1;
  DrawResultsPanelNow(1);
}

}  // namespace

// An index outside the material table gives an empty name instead of a bad read, and snprintf cuts
// a long name to the buffer. Half a centimetre of Lead reads "( 0.5 cm of Lead )".
std::string ShieldingQuestionText() {
  std::string material;
  if (g_ShieldMaterialIndex >= 0 && g_ShieldMaterialIndex < g_AbsorberMaterialCount)
    material = platform::Trimmed(g_AbsorberMaterials[g_ShieldMaterialIndex].name);
  char tail[96];
  std::snprintf(tail, sizeof tail, "\n( %.1f cm of %s )", g_ShieldThickness, material.c_str());
  return std::string("Do you want the selected shielding \nto apply to the identification search?") + tail;
}

StartOutcome StartAnalysis(AnalysisKind kind) {
  if (g_StoredCalibrationChoice <= 0) {
    platform::Host().MessageBox(
        "Cannot run identification.\nCalibration is set to \"Channel Number.\"\n\nPress \"Cntl-K\" to switch to energy.",
        " Warning", platform::MB_OK);
    return StartOutcome::ChannelMode;
  }
  // The question needs a thickness above 0.0001, a loaded spectrum and no remembered answer. It
  // stands before the first reset, so a cancel keeps the previous list.
  if (kind == AnalysisKind::Telva && g_ShieldThickness > 0.0001 && g_SpectrumLoaded == 1 && g_ShieldQuestionOff == 0 &&
      !ConfirmShielding())
    return StartOutcome::Cancelled;
  for (auto& triple : g_ClassFwhmCoeffs) triple[0] = triple[1] = triple[2] = 0.0;
  EmptyRoisAndResultLabels();
  // A second undo step, separate from the one for ROIs and labels, taken before the result state
  // changes.
  if (g_SpectrumLoaded == 1 && g_Busy == 0) RecordUndoStep(kUndoIdentification);
  StopResultBlink();

  g_ShownResultsAnalysis = static_cast<int>(kind);
  DrawResultsPanelNow(-1);
  IdentPageControls().SetControlText(kTelvaButtonId, AnalysisButtonText(1, false));
  IdentPageControls().SetControlText(kMerixButtonId, AnalysisButtonText(2, false));
  IdentPageControls().ShowControl(kHeightSliderId, false);
  DrawHeightAdjustLabel(false);
  IdentPageControls().SetControlText(kSettingsGroupId, "Settings");
  RedrawPlot();

  // The page's entries are read before the detector model is loaded, so the load follows the
  // current choices.
  if (IdentPageView* page = OpenIdentPage()) page->ReadAnalysisControls();
  LoadDetectorModel();
  IdentPageControls().EnableControl(kClearButtonId, false);
  IdentPageControls().EnableControl(kDeleteButtonId, false);
  // Tested this late on purpose of order: without a spectrum the old ROIs, labels and panel are
  // already cleared when the caption appears.
  if (g_SpectrumLoaded != 1) {
    ShowCaption("No Spectrum Loaded");
    return StartOutcome::NoSpectrum;
  }
  if (IdentPageView* page = OpenIdentPage()) page->PlaceColumnHeaders(kind);
  IdentPageControls().SetControlText(kConfidenceHeaderId, kind == AnalysisKind::Telva ? "Confidence" : "Peak Matches");
  IdentPageControls().SetControlText(kCommentsHeaderId, "Comments");
  if (!PrepareIdentificationPeaks()) {
    ShowCaption("No Matches Found");
    return StartOutcome::NoPeaks;
  }
  return StartOutcome::Proceed;
}

void OnTelvaAnalysis() {
  if (StartAnalysis(AnalysisKind::Telva) != StartOutcome::Proceed) return;
  // Set once the start succeeds, whatever the matching then returns.
  g_FirstAnalysisRun = 1;
  Finish(MatchLibrary([](const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }));
}

void OnMerixAnalysis() {
  if (StartAnalysis(AnalysisKind::Merix) != StartOutcome::Proceed) return;
  g_SecondAnalysisRun = 1;
  Finish(MatchGammaLineTable());
}

}  // namespace nuclides
