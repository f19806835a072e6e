// The plot's part of an undo step: the plot window and the logarithmic Y flag, the legend and
// histogram switches, and the colours with the scheme and presentation mode in effect.
#pragma once

#include "app/Undo.h"
#include "platform/Canvas.h"

struct PlotUndoRecord : UndoPartRecord {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int logY = 0;
  int showLegend = 0, histogram = 0;
  // Kept by name: the colour preferences and the plot engine's command order differ.
  platform::Colour background = 0, plot1 = 0, plot2 = 0, calibLine = 0, strongLine = 0, weakLine = 0,
                   veryWeakLine = 0, noneLine = 0, libraryLine = 0, label = 0, searchLine = 0;
  int scheme = 0;
  int presentationMode = 0;
};

// The capture and put-back pair.  The put-back sets the values a code keeps as plain values (the
// window and scale of the spectrum-level codes, the scheme and mode of the colours); moving the
// window with its animation and switching the legend or histogram are the restore's.
UndoPart PlotUndoPart();
// Sends the saved colours to the plot engine, which also takes them as the preferences.
void SendSavedColours(const PlotUndoRecord& record);
