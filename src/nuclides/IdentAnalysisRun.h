// The two analysis buttons of the identification page, from the click to the ranked list: the
// checks and resets both share, the finder run, then the library matching or the gamma-line
// table evaluation.  The page's button calls the handler below, which updates the page through its
// one handle (nuclides/IdentPageView.h): its controls by id, its panel, headers and entries.
#pragma once

#include <string>

namespace nuclides {

enum class AnalysisKind { Telva = 1, Merix = 2 };

// Control ids of the identification page that the analyses touch.
inline constexpr int kTelvaButtonId = 1032;
inline constexpr int kMerixButtonId = 1033;
inline constexpr int kClearButtonId = 1026;
inline constexpr int kDeleteButtonId = 1343;
inline constexpr int kHeightSliderId = 1337;
inline constexpr int kSettingsGroupId = 1342;
inline constexpr int kConfidenceHeaderId = 1311;
inline constexpr int kCommentsHeaderId = 1312;
inline constexpr int kThicknessSliderId = 1057;
inline constexpr int kThicknessEditId = 1010;
inline constexpr int kMaxThicknessEditId = 1338;
inline constexpr int kShieldMaterialComboId = 1020;
// The main window's peak-label button and menu item, which follow the panel's labels.
inline constexpr int kPeakLabelsButton = 1267;
inline constexpr int kDisplayPeakLabelsCommand = 32870;

// What the shared start decided.
enum class StartOutcome {
  Proceed,        // the peaks, the FWHM and the continuum are in place
  ChannelMode,    // the calibration shows channels: warned, nothing changed
  Cancelled,      // the shielding question was cancelled: nothing changed
  NoSpectrum,     // the panel shows "No Spectrum Loaded"
  NoPeaks,        // the panel shows "No Matches Found"
};

// The shielding question's text for the thickness and material in force.
std::string ShieldingQuestionText();

// Everything both analyses do before matching: the channel-mode warning, the shielding question
// (Telva's only), the undo steps, emptying ROIs and the list, the detector model, the column
// headers and the finder run.
StartOutcome StartAnalysis(AnalysisKind kind);

// The buttons' handlers.  Both leave the list drawn (or the panel captioned) and the plot redrawn.
void OnTelvaAnalysis();
void OnMerixAnalysis();

}  // namespace nuclides
