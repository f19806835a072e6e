// The found-peak list as other subsystems see it.  The peak search fills the list itself.
#pragma once

// Entries in the found-peak list (at most 600): found peaks, user lines and calibration lines.
extern int g_FoundPeakCount;
