// Readers of three vendors' XML spectrum files that are not N42: ARAM portal events, NucSafe
// measurements and miniradiac spectra.  They search the text for tags rather than parse a tree.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadAramXml(TSpectrum& s);
void ReadNucSafeXml(TSpectrum& s);
void ReadMiniradiacXml(TSpectrum& s);

// The blank-separated numbers from `from` up to the next '<' or the end of the stream, each given
// to `take` (tokens that are not numbers are passed over) until it returns false.  Returns the
// number of numbers given.
int ReadNumberList(std::string_view stream, size_t from, const std::function<bool(double)>& take);

}  // namespace morvil
