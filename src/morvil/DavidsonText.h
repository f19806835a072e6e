// Davidson text spectra: a keyed header ending at "STABILIZER=", then channel-labelled counts.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadDavidsonText(TSpectrum& s);

}  // namespace morvil
