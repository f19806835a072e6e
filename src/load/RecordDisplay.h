// Puts the record of the current display slot on the screen: its counts into the displayed
// spectrum, the visible energy range, the detector's resolution class with the energy-search
// widths that go with it, the live-time, dead-time and neutron read-outs, the Poisson trace of a
// neutron multiplicity file, and both spectra handed to the plot.
#pragma once
#include "stores/LoadStores.h"

// The labels of the time box (1030): "Live" while it shows the live time, "Clock" the real time.
inline constexpr int kLiveLabelId = 1048;
inline constexpr int kClockLabelId = 1049;

// Shows the record in g_DisplaySlot.  Callers set g_DisplaySlot (and g_KeepXWindow to keep the
// X window) first.
void SelectDetectorClass();

// Rebuilds the displayed spectrum from its record as read and combines neighbouring channels
// `halvings` times (an odd last channel is dropped), lowering the detector resolution class with
// the channel count.  Returns the channel count before the last halving, 0 for no halving, and 2
// when no spectrum is shown.  SelectDetectorClass does it for a double-binned spectrum whose
// calibration is locked.
double RebinDisplayedRecordByPairs(int halvings);

// Hands the displayed spectrum, and the second one while it is shown, to the plot with their
// calibrations.
void HandSpectraToPlot();
// Hands the second spectrum to the plot: its values loaded afresh (which resets the plot's
// multiplier and offsets of it), or only its calibration for the values the plot holds.
void HandSecondToPlot(bool loadValues);

// Forgets the class and time kind shown last, as at program start (tests, and a fresh state
// between fuzz inputs).
void ResetRecordDisplayMemory();
