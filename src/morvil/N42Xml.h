// The library's own reader and writer of N42.42 XML spectrum files (the 2005/2006 form).  The
// reader works on the normalised text of the file with the library's tag searches, not with an
// XML parser; the writer appends one measurement to a file, creating it from a header template.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

inline constexpr const char* kN42Namespace = "http://physics.nist.gov/Divisions/Div846/Gp4/ANSIN4242/2005/ANSIN4242";
inline constexpr const char* kXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kN42HeaderFileName = "N42Header.txt";

void ReadN42File(TSpectrum& s);
void WriteN42(TSpectrum& s);

// While one lives, WriteN42 reads the file it appends to once and writes each record into the
// staged output as it comes, putting it in place once, when the collection ends (or another output
// path is written): a job writing every record of a long file would otherwise read and write the
// whole output again for each record, or hold all of it in memory.
class N42Collection {
 public:
  N42Collection();
  // Saves what is kept, if it was not saved; a failure is lost here, so call Finish first.
  ~N42Collection();
  N42Collection(const N42Collection&) = delete;
  N42Collection& operator=(const N42Collection&) = delete;
  // Saves what is kept; the path that could not be saved, or "" when all went well.
  std::string Finish();
};

}  // namespace morvil
