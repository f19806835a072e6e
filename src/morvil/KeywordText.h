// Readers of spectrum files whose header fields follow keywords and whose counts follow a
// keyword: LSRM SPE, Amptek MCA, PGT ASC, Atomtex ATAS and CTBTO gamma PHD.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadLsrmSpe(TSpectrum& s);
void ReadAmptekMca(TSpectrum& s);
void ReadPgtAsc(TSpectrum& s);
void ReadAtasText(TSpectrum& s);
void ReadPhdText(TSpectrum& s);

}  // namespace morvil
