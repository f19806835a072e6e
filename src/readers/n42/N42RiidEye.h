// The reader of RIIDEye hand-held identifier files (SpectrumReader::ReadN42RiidEye): N42 2006
// documents whose InstrumentModel text begins "RIIDEye".  Every Spectrum element is a record; a
// spectrum names the Energy and FWHM calibrations it uses in its CalibrationIDs attribute.  The
// reader keeps nothing between calls.
#pragma once

struct ProbeRow;
// The reader's entry for the loader (N42RiidEyeEntry.cpp).
extern const ProbeRow kN42RiidEyeEntry;
