// GR-460/GR-660 system files (".SPC" with a text header) as the conversion library reads them.
#pragma once

#include <cstdint>
#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

// The header test: line 1 gives the header length H, line 2 the record size S (digits only, at
// most ten, each line ended within the first 301 bytes); the file must hold whole records of S
// bytes after H, and S - 128 must be a whole number of 256-byte blocks.
bool GrSpcHeaderProbe(const std::string& bytes, int64_t& headerBytes, int64_t& recordBytes);
void ReadGr460Binary(TSpectrum& s);

}  // namespace morvil
