// TRACS Vector MPT files as the conversion library reads them: the sum of every record.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

inline constexpr int kMptRecordBytes = 2265;
void ReadTracsMpt(TSpectrum& s);

}  // namespace morvil
