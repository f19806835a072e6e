// Main-window commands of capabilities that are not built yet, as the hot keys, the toolbar and
// Clear Display call them, and the few stores of theirs that the display toggles read.  Each
// capability takes its function over when it arrives (moving the declaration to its own header);
// until then the functions change nothing but report their calls (app/StandInCalls.h).
#pragma once
#include "stores/AppStores.h"

class MarkerCalculatorView;

// ---- Second spectrum -----------------------------------------------------------------------------

void OnLoadSecondSpectrum();      // Ctrl+B
void OnCompareLibrarySpectrum();  // Ctrl+L

// ---- Marker Line Calculator --------------------------------------------------------------------------

// Makes the calculator window; the identification capability installs its maker.  Without one the
// call is reported and no window is made (the open flag still follows the marker line).
using MarkerWindowMaker = MarkerCalculatorView* (*)();
void SetMarkerWindowMaker(MarkerWindowMaker maker);
MarkerCalculatorView* MakeMarkerWindow();

// ---- Count-rate chart ------------------------------------------------------------------------------

// Ctrl+W: the chart's waterfall picture; beeps while the chart is closed or minimised.
void OnWaterfallHotKey();
