// The record model the RadSeeker ICD1 and Symetrica ICD2 readers share.  Tags are tested on their
// upper-cased copy, so element names match in any case; attribute values keep the case written.
// A record is one DetectorData element after the first Measurement: its Item or Background gamma
// spectrum makes a record at the element's position, a Stabilization spectrum a second record at
// that position + 2 (a read from there starts inside the DetectorData tag, which marks it).
#pragma once

#include <cstdint>
#include <string>

#include "load/SpectrumReader.h"
#include "readers/common/N42TagScanner.h"

namespace n42 {

// Offset, gain, x^2, x^3 and x^4 written blank-separated, into g_ReadCalibCoeffs in that order;
// the reading stops at the first number not followed by a blank (the coefficients after it keep
// their value).
void TakeBlankSeparatedCoefficients(const std::string& trimmed);

// The start of an open: the read result reset, the reader's instrument text and device path, the
// first tag passed over, no corrupt characters counted and no calibration position kept yet.
void BeginUpperCaseOpen(ReaderFrame& frame, N42TagScanner& scan, const char* instrument, const char* devicePath,
                        int64_t& calibrationPosition);
// A Calibration tag with an ID while no position is kept: the position of the first energy
// calibration is kept (true: the tag was such a tag, whatever its type).
bool TakeCalibrationStart(N42TagScanner& scan, int64_t& calibrationPosition);

// Whether a record position may mark a stabilization record (RadSeeker ICD1), or every position is
// a DetectorData tag whose stabilization spectra are passed over (Symetrica ICD2).
enum class StabilizationRecords { Marked, None };

// A record read: the record's gamma spectrum (and neutron counts) of the DetectorData element at
// `position`, then the calibration the spectrum names, searched from `calibrationPosition` (0:
// none).  The remark names the source kind, detector, spectrum id, sample and detector type.
void ReadUpperCaseRecord(SpectrumReader& reader, ReaderFrame& frame, int64_t position, int64_t calibrationPosition,
                         StabilizationRecords stabilization = StabilizationRecords::Marked);

}  // namespace n42
