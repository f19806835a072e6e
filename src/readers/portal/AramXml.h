// The reader of ARAM event files (SpectrumReader::ReadAramXml): one EVENT of gamma and neutron
// sections, each with sample and background parts.  Every gamma spectrum is a record, found again
// by counting the spectra from the start of the file; the sample parts' count lists give a
// count-rate profile per detector.  A file is plain XML, or has three header lines (date and time,
// detector kind, version) before the XML; every call takes the form from the file itself.
#pragma once

#include "load/SpectrumReader.h"
