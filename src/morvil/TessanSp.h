// Spectrum files of the Tessan fitting program: four free text lines, a format line ("FREE,",
// "Z4DA," or "HDTA," and the channel count), then the counts.  Counts only: no times, date or
// calibration.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadTessanSp(TSpectrum& s);
void WriteTessanSp(TSpectrum& s);

}  // namespace morvil
