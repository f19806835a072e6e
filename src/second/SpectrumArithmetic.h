// Adding the second spectrum into the displayed (primary) one and subtracting it, channel by
// channel on a common energy scale: each second-spectrum channel is mapped onto the primary
// channels by the overlap of their energy edges (load/ChannelMergeWalk.h over both spectra's own
// calibrations).  The displayed record keeps the result in its stretch of the loaded counts, so
// double-binning and stepping back to it rebuild the arithmetic's result.
#pragma once


// Walks both spectra's scales into g_RebinEdges; returns the entries.
int BuildChannelMergeTable();

// Adds f x the second spectrum; with addTimes the live, real and neutron times grow too.
void AddSecondToPrimary(double f, int addTimes);
// Subtracts fc x the second spectrum (never below 0) and fn x its neutron count.
void SubtractSecondFromPrimary(double fc, double fn);

// Primary live time / second live time; 1 when either is below 0.04 s.
double LiveTimeRatio(double primaryLive, double secondLive);
// The displayed record's live time.
double DisplayedLiveTime();

// The identification results a change of the displayed counts makes stale are discarded (the
// results panel cleared); with recordUndo the identification step (when there were results) and
// then `undoStep` are recorded first.
void RecordStepDiscardingResults(int undoStep, bool recordUndo);

// The menu commands "Add Second Spectrum to Primary Spectrum" and "Subtract Second Spectrum":
// they run their dialogs (the add dialog through RunPromptDialog, the subtract dialog through the
// main window, second/SecondUpcalls.h) and then the arithmetic.
void OnAddSecondSpectrum();
void OnSubtractSecondSpectrum();
