// The reader of RadSeeker ICD1 HPRDS files (SpectrumReader::ReadN42Icd1RadSeeker): N42 documents
// of the Symetrica (or Smiths) RadSeeker hand-held in the ICD1 HPRDS convention.  Records follow
// the upper-case model (N42UpperCaseModel.h); an open keeps the position of the file's first
// energy calibration for its mode's reads (g_RadSeekerCalibPositions).
#pragma once

struct ProbeRow;
// The reader's entry for the loader (N42Icd1RadSeekerEntry.cpp).
extern const ProbeRow kN42Icd1RadSeekerEntry;
