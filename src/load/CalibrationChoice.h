// Which energy calibration a loaded record gets: the file's, a fixed default for instruments whose
// files carry none, one derived from the channel count (3000 keV or 3072 keV full scale, or 3 keV
// per channel), or the calibration in force when the analyst locked it.  Nonsensical file
// calibrations are dropped, the choice is reported (Messages line, combo 1004 text, the
// "CALIBRATION WARNING" dialog), and the offset and gain fields are filled.
#pragma once
#include "stores/LoadStores.h"

// Chooses the calibration of the record in g_DisplaySlot.  `emptySpectrum`: the record holds only
// the two zero channels of a file without spectrum data.
void ChooseLoadCalibration(bool emptySpectrum);
