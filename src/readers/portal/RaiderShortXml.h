// The reader of RAIDER short XML result files (SpectrumReader::ReadRaiderShortXml): one
// identification result with its times, a neutron count rate, the reported nuclides and one
// spectrum, a single record.  The reader keeps no state between calls, so the primary and
// second-spectrum modes are the same.
#pragma once

#include "load/SpectrumReader.h"

inline constexpr const char* kRaiderShortXmlDevicePath = "RAIDER/SHORTXML/";
