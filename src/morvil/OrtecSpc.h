// ORTEC SPC: 128-byte records, a header of record numbers and times, then 32-bit counts
// (integer or real).  The writer makes DetectiveEX integer files from a fixed template.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadOrtecSpc(TSpectrum& s);
void WriteDetectiveExSpc(TSpectrum& s);

// The writer's template: records 1 to 24 of a DetectiveEX file and the word of file channel 0.
inline constexpr size_t kDetectiveTemplateBytes = 3076;
const std::string& DetectiveSpcTemplate();

}  // namespace morvil
