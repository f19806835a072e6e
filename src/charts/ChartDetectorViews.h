// The chart's "Detector Graphics" button (1202): the Qelt totals window for a QMT file, the KV-15
// channel window switched on and off for an LMX file, the detector layout window otherwise.  The
// windows are the interface's: it installs how each is shown.
#pragma once

#include <functional>

struct DetectorViewRunners {
  std::function<void()> showQeltTotals;       // modal; returns when it is closed
  std::function<void()> toggleChannelLayout;  // opens the KV-15 window, or closes the open one
  std::function<void()> refreshChannelLayout;  // the open KV-15 window's values again
};
// An empty set removes them; a window without a runner is not shown.
void SetDetectorViewRunners(DetectorViewRunners runners);

void OnDetectorGraphics();
// After a re-analysis: the KV-15 window, when open, shows the new counts.
void RefreshChannelLayoutWindow();

// The count time of the KV-15 window: the displayed record's live time, which the window takes
// when it opens.
double ChannelLayoutCountTime();
