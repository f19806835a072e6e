// TALMIR PCF: a 256-byte file header, then spectrum records of NRPS 256-byte blocks, each a
// 256-byte spectrum header and one float32 count per channel.
#pragma once

#include <cstdint>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadTalmirPcf(TSpectrum& s);
void WriteTalmirPcf(TSpectrum& s);

// How many records a file of `fileBytes` holds with `blocksPerRecord` (not 0): whole records, and
// one more when what is left is longer than a spectrum header.
int64_t PcfRecordCount(int64_t fileBytes, int64_t blocksPerRecord);

}  // namespace morvil
