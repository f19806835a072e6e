// TRACS DAT text spectra and the reader of last resort for any text whose numeric lines hold a
// spectrum.  Both work on cleaned copies in the work folder: "Scratch1.txt" holds the file's
// wholly numeric lines, "Scratch2.txt" the same without a channel-index column.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

// Whether the file's first line is four numbers with exactly three separators, as a TRACS DAT
// file begins: a time and an offset, gain and quadratic term (time and gain above 0, the others
// not negative).  Writes that line to "Scratch1.txt".
bool PrecheckDatFile(const std::string& stream);
void ReadTracsDat(TSpectrum& s);
// The dispatch's entry: ReadTracsDat for a file whose first line passes PrecheckDatFile.
void ReadPrecheckedTracsDat(TSpectrum& s);
void ReadUnknownText(TSpectrum& s);

}  // namespace morvil
