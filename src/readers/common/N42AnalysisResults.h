// The threats and nuclide results an ICD2 file reports, collected tag by tag while a reader scans
// the file: both ICD2 readers take the same elements, and build the file's analysis text from them
// once the scan is done (NuclideTable::BuildIcd2Text).
#pragma once

#include <string>

#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"

namespace n42 {

// Takes the scanner's current tag when it is a threat or nuclide element (true: it was one and its
// text is read).  Threats go straight into `analysis` as "Threat: " lines; nuclide elements fill
// the table's entries and units.
bool CollectAnalysisTag(N42TagScanner& scan, NuclideTable& nuclides, std::string& analysis);

}  // namespace n42
