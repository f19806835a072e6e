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
// to `take` until it returns false; a token that is not a number refuses the record (RecordValue).
// Returns the number of numbers given.
int ReadNumberList(std::string_view stream, size_t from, const std::function<bool(double)>& take);

}  // namespace morvil
