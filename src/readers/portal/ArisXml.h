// The reader of ARIS sensor-event XML files (SpectrumReader::ReadArisXml): the XML names the
// detectors, the analysis results and an energy correction (PolyFit pairs); each detector's
// Spectrum element holds a text block in which every "Record" line opens one spectrum.  The open
// keeps for each record its detector tag's position and the ordinal of its "Record" line.
#pragma once

#include "load/SpectrumReader.h"
