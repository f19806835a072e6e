// The loader's part of an undo step: the displayed spectrum (channel count and counts), the
// record shown and its display slot, the times and neutron values with the neutron read-out, the
// double-binning count, the detector class, and the file the spectrum came from.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"

struct DisplayedUndoRecord : UndoPartRecord {
  int currentRecord = 0;
  int displaySlot = 0;
  int spectrumLoaded = 0;
  double liveTime = 0, realTime = 0;
  // The file's neutron values, and the display slot's own (a record may have none where its file
  // has some, or the other way round).
  double neutronCounts = -1, neutronTime = 0;
  double slotNeutronCounts = -1, slotNeutronTime = 0;
  // The read-outs as the main window showed them.
  std::string liveText, deadText, neutronText;
  int doubleBinCount = 0;
  int resolutionClass = 0;
  // The display slot's calibration terms (offset, gain, x^2, x^3, x^4), which a summed record
  // appended again takes.
  double slotCoeffs[5] = {};
  std::string filePath, fileName, devicePath;
  int channelCount = 0;
  // Channel c at element c; grows to the largest spectrum saved in this slot and keeps its storage.
  std::vector<double> counts;
};

// The capture and put-back pair.  The put-back sets the plain values: the record number, slot,
// times (also into the record tables at the slot), the file's and the slot's neutron values,
// counts, file names and flags; the read-out texts and handing the spectrum to the plot are the
// restore's.
UndoPart DisplayedUndoPart();
