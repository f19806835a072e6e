// BTI text spectra: a few keyed header lines, then "index:count" pairs.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadBtiText(TSpectrum& s);

}  // namespace morvil
