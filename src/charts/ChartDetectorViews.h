// The chart's "Detector Graphics" button (1202): the Qelt totals window for a QMT file, the KV-15
// channel window switched on and off for an LMX file, the detector layout window otherwise.  The
// windows are the interface's: the main window fills how each is shown over the open chart window
// (charts/ChartsUpcalls.h).
#pragma once

void OnDetectorGraphics();
// After a re-analysis: the KV-15 window, when open, shows the new counts.
void RefreshChannelLayoutWindow();
// A neutron detector box of the chart changed: the open KV-15 window greys the channels of the
// detectors the chart no longer shows.
void MaskChannelLayoutWindow();
// The chart window goes: the KV-15 window, when open, goes first.
void CloseChannelLayoutWindow();

// The count time of the KV-15 window: the displayed record's live time, which the window takes
// when it opens.
double ChannelLayoutCountTime();
