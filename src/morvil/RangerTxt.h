// Quantrad Ranger text exports: "FILE#" records of 256 channels.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadRangerTxt(TSpectrum& s);

}  // namespace morvil
