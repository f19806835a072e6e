// The peak-label controls of the main window, which the record installers show and hide.
#pragma once

#include "app/MainWindowControls.h"
#include "stores/LoadStores.h"

// The peak-label controls: button "Peak Labels On/Off" and menu command "Display Peak Labels
// (On/Off)".
inline constexpr int kPeakLabelsButton = 1267;
inline constexpr int kDisplayPeakLabelsCommand = 32870;

// Shows the peak-label button and enables its command; g_PeakLabelsShown becomes 1.
void ShowPeakLabelControls();
// Hides the button, unchecks and greys its command; g_PeakLabelsShown becomes 0.
void HidePeakLabelControls();
