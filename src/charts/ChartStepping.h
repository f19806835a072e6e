// The chart's current sample and the main window's record kept together: the "<" and ">"
// buttons, a typed sample, a click on the curves, the main window's own record steps coming back
// as UpdateChartSampleReadouts, and the read-outs of the "Marker Information" group.
#pragma once

#include <string>

#include "charts/ChartWindow.h"

// The gamma rate of the spectrum the main window shows, for sample s: its counts over its live
// time, or the chart's total for system type 1, count-rate series and energy windows.
double ShownGammaRate(int sample);

// Marker on the middle of sample s's step, and its pixel in the window shown.
void PlaceChartMarker(int sample, const platform::Rect& box);

// "<" (by -1) and ">" (by +1): the sample before or after, the main window following.
void StepChartSample(ChartControls& w, ChartMembers& m, int by, const platform::Rect& box);
// Enter in the sample box: the typed sample, clamped to the samples.  A text that is not a whole
// number leaves the current sample as it is.
void JumpToTypedSample(ChartControls& w, ChartMembers& m, const std::string& typed, const platform::Rect& box);
// A click on the curves at client x picks the sample under it.
void PickChartSample(ChartControls& w, ChartMembers& m, int x, const platform::Rect& box);
// A click on the waterfall image picks `sample` the same way.
void PickWaterfallSample(ChartControls& w, ChartMembers& m, int sample);
// The main window moved to record `sample`: marker and read-outs follow, the record is not
// changed.  A record beyond the samples (a summed record) shows "NA" and hides the marker.
void UpdateChartSampleReadouts(ChartControls& w, ChartMembers& m, int sample, const platform::Rect& box);

// After the X window changed: the samples shown, the title, the sigmas and the detector layout
// window's captions.
void AfterChartXChange(ChartControls& w);
