// What the undo restores call of the count-rate chart window, which a later capability builds.
// Until then each function changes nothing and reports its call (app/StandInCalls.h).
#pragma once

// The waterfall view's X-axis caption follows the main plot's axis: "Channel Number" or
// "Energy (keV)".  Does nothing unless the chart window is open in its waterfall view.
void RefreshWaterfallAxisCaption(bool energyAxis);
