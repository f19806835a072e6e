// The found-peak list as other subsystems see it.  The peak search fills the list itself.  The
// list (g_FoundPeaks, g_FoundPeakCount) is declared with the plot's view of the stores it reads,
// which sits below this library.
#pragma once

