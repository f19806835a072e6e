// GR-130 and GR-135 ASCII exports as the conversion library reads them: one header cell and one
// column per record.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadExploraniumAscii(TSpectrum& s);

}  // namespace morvil
