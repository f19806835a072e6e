// The second spectrum's part of an undo step: its counts, times, neutron values, file, record,
// display transform and labels, as the landed stores declare them.  "Load a background or any
// other spectrum as the second spectrum, step through its records, and see it beside the
// displayed one" adds the fields it declares (the multiplier bar's position, the device path and
// shown name, the state flags) to this record.  The second spectrum's calibration is in the
// calibration's part.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/SecondStores.h"

struct SecondUndoRecord : UndoPartRecord {
  int loaded = 0, channelCount = 0;
  double multiplier = 1, multiplierLog10 = 0, offset = 0, logShift = 0;
  // The whole-spectrum fields, saved by the codes that replace the second spectrum.
  double liveTime = 0, realTime = 0, neutronCounts = 0, neutronTime = 0;
  int recordCount = 0, recordNumber = 0, fileKind = 0;
  std::string filePath, fileName;
  int pairsSwitchedOff = 0, tableSwitchedOff = 0;
  std::vector<double> counts;  // channel c at element c
  std::vector<SecondPeakLabel> labels;
};

UndoPart SecondUndoPart();
