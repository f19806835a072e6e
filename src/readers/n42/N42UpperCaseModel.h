// The record model the RadSeeker ICD1 and Symetrica ICD2 readers share.  Tags are tested on their
// upper-cased copy, so element names match in any case; attribute values keep the case written.
// A record is one DetectorData element after the first Measurement: its Item or Background gamma
// spectrum makes a record at the element's position, a Stabilization spectrum a second record at
// that position + 2 (a read from there starts inside the DetectorData tag, which marks it).
#pragma once

#include <cstdint>
#include <string>

#include "load/SpectrumReader.h"
#include "readers/n42/N42TagScanner.h"

namespace n42 {

// Offset, gain, x^2, x^3 and x^4 written blank-separated, into g_ReadCalibCoeffs in that order;
// the reading stops at the first number not followed by a blank (the coefficients after it keep
// their value).
void TakeBlankSeparatedCoefficients(const std::string& trimmed);

// A record read: the record's gamma spectrum (and neutron counts) of the DetectorData element at
// `position`, then the calibration the spectrum names, searched from `calibrationPosition` (0:
// none).  The remark names the source kind, detector, spectrum id, sample and detector type.
void ReadUpperCaseRecord(SpectrumReader& reader, ReaderFrame& frame, int64_t position, int64_t calibrationPosition);

}  // namespace n42
