// STE Pager-X text files as the conversion library reads them: header lines, each followed by
// comma-separated counts.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadPagerXText(TSpectrum& s);

}  // namespace morvil
