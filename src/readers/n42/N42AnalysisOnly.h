// The reader of N42-style files that report an identification result
// (SpectrumReader::ReadN42AnalysisOnly): the identification library, the nuclides found, and at
// most one spectrum, a time stamp and a mean neutron count rate.  The whole file is one record;
// a file without a spectrum reads as 1,024 empty channels that point the analyst to the results.
// The reader keeps nothing between calls.
#pragma once

#include "load/SpectrumReader.h"

// The record's analysis text when the file holds no spectrum.
inline constexpr const char* kAnalysisOnlyNoSpectra = " No Spectra Found:  See Analysis Results  ";
