// The two plain exports with one line per channel: channel number, separator, count.  The
// library reads neither back.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void WriteChnTabVal(TSpectrum& s);  // tab-separated
void WriteExcelCsv(TSpectrum& s);   // comma-separated

}  // namespace morvil
