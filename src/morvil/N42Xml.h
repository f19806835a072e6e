// The library's own reader and writer of N42.42 XML spectrum files (the 2005/2006 form).  The
// reader works on the normalised text of the file with the library's tag searches, not with an
// XML parser; the writer appends one measurement to a file, creating it from a header template.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

inline constexpr const char* kN42Namespace = "http://physics.nist.gov/Divisions/Div846/Gp4/ANSIN4242/2005/ANSIN4242";
inline constexpr const char* kXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kN42HeaderFileName = "N42Header.txt";

void ReadN42File(TSpectrum& s);
void WriteN42(TSpectrum& s);

}  // namespace morvil
