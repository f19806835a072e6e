// The second spectrum's part of an undo step: whether it is shown, its counts, times and neutron
// values, its file (path, name, record, kind), its display transform, its peak labels and the
// peak-label switch.  Its calibration is the calibration's part.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/SecondStores.h"

struct SecondUndoRecord : UndoPartRecord {
  int shown = 0;
  int loaded = 0;
  int channelCount = 0;
  double liveTime = 0, realTime = 0;
  double neutronCounts = -1, neutronTime = 0;
  std::string filePath, fileName;
  int recordNumber = 0, recordCount = 0, fileKind = 0;
  double multiplier = 1, multiplierLog10 = 0, offset = 0, logShift = 0;
  int histogramStyle = 0;
  int peakLabelsShown = 0;
  int pairsSwitchedOff = 0, tableSwitchedOff = 0;
  // Grow to the most the slot has held and keep their storage.
  std::vector<SecondPeakLabel> labels;
  std::vector<double> counts;  // channel c at element c
  // The file's device path and record positions (record r at element r), so stepping goes on
  // from the restored record; the kind flags of the load.
  std::string devicePath, fileExtension;
  std::vector<int64_t> positions;
  int isLibraryFile = 0, normalizable = 0, exactEnergies = 0, labelsShown = 0;
};

// The capture and put-back pair.  The labels and the peak-label switch go back only for the
// second-spectrum step itself; arithmetic and file loads keep the labels out of their saved state.
UndoPart SecondUndoPart();
