// GR-130 and GR-135 binary DAT files: records that each start with "ZZZZ", in three kinds (GR-130,
// GR-135 version 1 and version 2) told apart by where their type letter stands.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadGr135Dat(TSpectrum& s);
void WriteGr130Dat(TSpectrum& s);
void WriteGr135Dat(TSpectrum& s);

}  // namespace morvil
