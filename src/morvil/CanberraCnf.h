// Canberra CAM CNF spectra, Inspector 1000 files among them.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadCanberraCnf(TSpectrum& s);

// The Inspector 1000's description of its probe from the probe text of its files.
std::string InspectorProbeDescription(std::string probe);

}  // namespace morvil
