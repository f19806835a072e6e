// The reader of Symetrica ICD2 HPRDS files (SpectrumReader::ReadN42Icd2Symetrica): N42 documents
// in the ICD2 HPRDS convention of instruments that name Symetrica or Smiths.  Every DetectorData
// element after the first Measurement is a record, read through the upper-case model
// (N42UpperCaseModel.h).  An open gathers the algorithm and version texts, the location name and
// the file's threats and nuclides; a file of results without any record answers -1, one with
// neither -2.  The position of the first energy calibration is kept per open mode
// (g_SymetricaCalibPositions).
#pragma once

struct ProbeRow;
// The reader's entry for the loader (N42Icd2SymetricaEntry.cpp).
extern const ProbeRow kN42Icd2SymetricaEntry;
