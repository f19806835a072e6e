// What the undo restores call of the count-rate chart window, which sits above the loader: the
// window's side is installed by InstallUpcalls; until then each call is only reported
// (app/StandInCalls.h).
#pragma once

// The waterfall view's X-axis caption follows the main plot's axis: "Channel Number" or
// "Energy (keV)".  Does nothing unless the chart window is open in its waterfall view.
void RefreshWaterfallAxisCaption(bool energyAxis);
// Installs what RefreshWaterfallAxisCaption runs; nullptr takes it away.
void SetWaterfallAxisCaptionHandler(void (*handler)(bool energyAxis));
