// The peak-finder page as the loader sees it.  The peak capability fills it; until then it changes
// nothing and reports its call (app/StandInCalls.h).
#pragma once

// Selects the peak finder's detector type (0 HPGe, 1 NaI(Tl), 2 LaBr3, 3 CZT, 4 spare) in the
// page's combo box and loads its settings.
void SelectDetectorType(int type);
